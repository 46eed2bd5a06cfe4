#pragma once
// Model → widget for the lists: list boxes, drop-downs and list views. What each list widget
// shows is remembered per control, so that a list rebuilt whole with the same rows costs a
// comparison and not a refill.
#include "forms/Form.h"

#include <QStringList>
#include <cstddef>
#include <vector>

class QComboBox;
class QListWidget;

namespace view {

struct ControlView;

class ListPush {
public:
    // What one list widget shows; only ListPush reads or writes it.
    class Shown {
        friend class ListPush;
        QStringList items;               // list and drop-down widgets: their rows
        std::vector<size_t> rows;        // list views: a print of each row
        QStringList headers;             // list views: the column headers
    };

    // Lists whose rows and selection wait until control returns to the event loop (a list is
    // filled row by row), and for a list that does not show, until it shows.
    static bool isList(forms::Kind k)
    {
        using forms::Kind;
        return k == Kind::ListBox || k == Kind::ComboBox || k == Kind::FileList || k == Kind::DirList ||
               k == Kind::ListView;
    }
    static bool waits(forms::Kind k, forms::Prop what)
    {
        using forms::Prop;
        return isList(k) && (what == Prop::Items || what == Prop::Index || what == Prop::Selection);
    }

    // A list box, file or folder list, or drop-down: its rows (withItems) and selection.
    static void pushList(ControlView& cv, bool withItems);
    // A list view: its columns, rows (withItems) and selection.
    static void pushListView(ControlView& cv, bool withItems);
    // A drive list: its drives and the current one.
    static void pushDrives(ControlView& cv);

private:
    static void syncListWidget(QListWidget* w, Shown& shown, const QStringList& items);
    static void syncComboWidget(QComboBox* w, Shown& shown, const QStringList& items);
};

} // namespace view
