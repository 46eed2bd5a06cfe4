#include "view/FormView.h"

#include "view/FacePainter.h"
#include "view/TextMapping.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace view {

namespace {

// Brings the rows of a list or drop-down widget from shown to items, touching only the run of
// rows that differs; removeRow takes one row out at an index.
template <class Widget, class RemoveRow>
void syncRows(Widget* w, QStringList& shown, const QStringList& items, RemoveRow removeRow)
{
    const ListEdit e = diffLists(shown, items);
    if (e.removed == 0 && e.inserted == 0) return;
    if (e.removed == int(shown.size()) && e.removed > 0) {
        w->clear();
        w->addItems(items);
    } else {
        for (int i = 0; i < e.removed; ++i) removeRow(e.at);
        w->insertItems(e.at, items.mid(e.at, e.inserted));
    }
    shown = items;
}

// The columns of a list view in report form: the first ones as wide as set, the last one as
// wide as its title and cells need. Where they fit the view, the last one fills the rest and
// there is nothing to scroll sideways; where they do not, it keeps the width it needs and the
// scroll bar shows the rest. Fitted again whenever the view's width changes (a vertical scroll
// bar that comes or goes, a new size of the list).
//
// The last column's cells are measured as the rows change, each row once: the width of every
// row is kept, with the number of rows at each width, so that the widest is known again when a
// row goes; a text measured once is not shaped again. Every row is measured anew only when the
// list's font or style changes. The fit lives as a child of its list.
class ColumnFit : public QObject {
    Q_OBJECT
public:
    // The list's fit, made on first use with the rows the list holds then.
    static ColumnFit& of(QTreeWidget* list)
    {
        if (ColumnFit* self = find(list)) return *self;
        return *new ColumnFit(list);
    }
    static ColumnFit* find(QTreeWidget* list)
    {
        return list->findChild<ColumnFit*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // The list's rows all went (it was cleared).
    void cleared()
    {
        widths_.clear();
        rowsAt_.clear();
    }
    // The list's row was written anew in place; text is its last cell now.
    void changed(int row, const QString& text)
    {
        const int now = cellWidth(text);
        int& was = widths_[size_t(row)];
        if (now == was) return;
        drop(was);
        add(now);
        was = now;
    }
    void removed(int at, int count)
    {
        const auto first = widths_.begin() + at;
        for (auto w = first; w != first + count; ++w) drop(*w);
        widths_.erase(first, first + count);
    }
    // Rows put in at at; textOf(i) is the last cell of the i-th of them.
    template <class TextOf>
    void inserted(int at, int count, TextOf textOf)
    {
        std::vector<int> added(size_t(count), 0);
        for (int i = 0; i < count; ++i) {
            added[size_t(i)] = cellWidth(textOf(i));
            add(added[size_t(i)]);
        }
        widths_.insert(widths_.begin() + at, added.begin(), added.end());
    }

    void fit()
    {
        QHeaderView* header = list_->header();
        const int last = header->count() - 1;
        if (last < 1) return;
        int before = 0;
        for (int i = 0; i < last; ++i) before += header->sectionSize(i);
        const int cells = rowsAt_.empty() ? 0 : rowsAt_.rbegin()->first;
        const int needs = std::max(header->sectionSizeHint(last), cells);
        // Qt's stretching of the last column keeps it no narrower than the width it had before
        // (100 pixels): set here by hand.
        const int width = std::max(needs, list_->viewport()->width() - before);
        if (header->stretchLastSection()) header->setStretchLastSection(false);
        if (header->sectionSize(last) != width) header->resizeSection(last, width);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == list_ && (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)) {
            measureAll();
            fit();
        } else if (e->type() == QEvent::Resize && o == viewport_) {
            // The viewport kept from the start: while the list is being destroyed its own
            // members may no longer be called.
            fit();
        }
        return false;
    }

private:
    explicit ColumnFit(QTreeWidget* list) : QObject(list), list_(list), viewport_(list->viewport())
    {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        measureAll();
    }

    void measureAll()
    {
        known_.clear();
        metrics_.emplace(list_->font());
        margin_ = 2 * (list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1);
        cleared();
        const int last = list_->columnCount() - 1;
        if (last < 1) return;
        inserted(0, list_->topLevelItemCount(), [&](int row) { return list_->topLevelItem(row)->text(last); });
    }

    // The width the last column needs for a cell.
    int cellWidth(const QString& text)
    {
        auto it = known_.constFind(text);
        if (it != known_.cend()) return it.value();
        // Texts of a column repeat (a status, a name of a few kinds); one of all different
        // texts is not kept forever.
        if (known_.size() >= KnownAtMost) known_.clear();
        return known_.insert(text, int(std::ceil(metrics_->horizontalAdvance(text))) + margin_).value();
    }
    void add(int width) { ++rowsAt_[width]; }
    void drop(int width)
    {
        const auto at = rowsAt_.find(width);
        if (--at->second == 0) rowsAt_.erase(at);
    }

    static constexpr qsizetype KnownAtMost = 4096;
    QTreeWidget* list_;
    QObject* viewport_;
    std::optional<QFontMetricsF> metrics_;
    int margin_ = 0;
    std::vector<int> widths_;        // each row's cell, in the list's order
    std::map<int, int> rowsAt_;      // width → how many rows need it
    QHash<QString, int> known_;      // text → width, in the font measured with
};

} // namespace

void ListPush::syncListWidget(QListWidget* w, Shown& shown, const QStringList& items)
{
    syncRows(w, shown.items, items, [w](int row) { delete w->takeItem(row); });
}

void ListPush::syncComboWidget(QComboBox* w, Shown& shown, const QStringList& items)
{
    syncRows(w, shown.items, items, [w](int row) { w->removeItem(row); });
}

void ListPush::pushList(ControlView& cv, bool withItems)
{
    auto& l = static_cast<forms::ListControl&>(*cv.control);
    if (auto* q = qobject_cast<QComboBox*>(cv.widget)) {
        QSignalBlocker block(q);
        if (withItems) syncComboWidget(q, cv.shown, l.items());
        q->setCurrentIndex(l.listIndex() < q->count() ? l.listIndex() : -1);
        return;
    }
    auto* q = static_cast<QListWidget*>(cv.widget.data());
    QSignalBlocker block(q);
    if (withItems) syncListWidget(q, cv.shown, l.items());
    const int index = l.listIndex();
    const bool multi = cv.kind == Kind::ListBox && static_cast<forms::ListBox&>(l).multiSelect != 0;
    if (multi) {
        auto& lb = static_cast<forms::ListBox&>(l);
        for (int i = 0; i < q->count() && i < lb.listCount(); ++i) q->item(i)->setSelected(lb.selected(i));
        if (index >= 0 && index < q->count())
            q->selectionModel()->setCurrentIndex(q->model()->index(index, 0), QItemSelectionModel::NoUpdate);
    } else if (index >= 0 && index < q->count()) {
        q->setCurrentRow(index);
        q->scrollToItem(q->item(index));
    } else {
        q->setCurrentRow(-1);
        q->clearSelection();
    }
}

void ListPush::pushDrives(ControlView& cv)
{
    auto& d = static_cast<forms::DriveList&>(*cv.control);
    auto* q = static_cast<QComboBox*>(cv.widget.data());
    syncComboWidget(q, cv.shown, d.drives);
    q->setCurrentIndex(int(d.drives.indexOf(d.drive())));
}

namespace {

// What a row shows, folded into one number: the rows shown are remembered by these alone.
size_t rowPrint(const forms::ListView::Item& it)
{
    size_t seed = qHashMulti(0, it.text, it.smallIcon, it.subItems.size());
    for (const QString& sub : it.subItems) seed = qHashMulti(seed, sub);
    return seed;
}

// A row's icon as drawn in every state of the row: a selected row shows the picture's own
// colours, not the style's tint over them.
QIcon rowIcon(const QPixmap& picture)
{
    QIcon icon(picture);
    icon.addPixmap(picture, QIcon::Selected);
    return icon;
}

// What a model row shows in a column.
QString cellOf(const forms::ListView::Item& it, int col)
{
    if (col == 0) return it.text;
    return col - 1 < it.subItems.size() ? it.subItems[col - 1] : QString();
}

// Writes a model row into a tree item made for columns columns.
void fillRow(QTreeWidgetItem* row, const forms::ListView::Item& it, int columns, const QIcon& icon)
{
    for (int col = 0; col < columns; ++col) row->setText(col, cellOf(it, col));
    row->setIcon(0, icon);
}

} // namespace

// Only the rows that differ from what the widget shows are written: a list rebuilt whole with
// the same rows (the site lists after every change of the site base) costs one comparison.
void ListPush::pushListView(ControlView& cv, bool withItems)
{
    auto& l = static_cast<forms::ListView&>(*cv.control);
    auto* q = static_cast<QTreeWidget*>(cv.widget.data());
    QSignalBlocker block(q);
    if (withItems) {
        int columns = std::max(1, int(l.columnHeaders.size()));
        for (int i = 1; i <= l.count(); ++i) columns = std::max(columns, 1 + int(l.item(i).subItems.size()));
        std::vector<size_t>& shown = cv.shown.rows;
        if (q->columnCount() != columns || int(shown.size()) != q->topLevelItemCount()) {
            q->clear();
            shown.clear();
            q->setColumnCount(columns);
            if (ColumnFit* cells = ColumnFit::find(q)) cells->cleared();
        }
        if (!l.columnHeaders.isEmpty() && l.columnHeaders != cv.shown.headers) {
            q->setHeaderLabels(l.columnHeaders);
            cv.shown.headers = l.columnHeaders;
        }
        q->setHeaderHidden(l.view != 3 || l.columnHeaders.isEmpty());
        // A row without a picture of the image list (icon 0) keeps the icon's room empty, so
        // that the names of a list with icons stand in one column.
        QHash<QString, QIcon> icons;
        QIcon none;
        if (!l.smallIcons.empty()) {
            QPixmap empty(16, 16);
            empty.fill(Qt::transparent);
            none = QIcon(empty);
        }
        auto iconOf = [&](const QString& key) {
            if (key.isEmpty()) return none;
            auto ic = icons.find(key);
            if (ic == icons.end()) {
                auto found = l.smallIcons.find(key);
                const bool has = found != l.smallIcons.end() && found->second;
                ic = icons.insert(key, has ? rowIcon(iconPixmap(*found->second, 16)) : none);
            }
            return ic.value();
        };
        const int n = l.count();
        std::vector<size_t> prints(size_t(n), 0);
        for (int i = 0; i < n; ++i) prints[size_t(i)] = rowPrint(l.item(i + 1));
        // The rows alike at both ends stay; those between are rewritten, removed or added.
        const int old = int(shown.size());
        int head = 0;
        while (head < n && head < old && shown[size_t(head)] == prints[size_t(head)]) ++head;
        int tail = 0;
        while (tail < n - head && tail < old - head && shown[size_t(old - 1 - tail)] == prints[size_t(n - 1 - tail)]) ++tail;
        const int common = std::min(n, old) - head - tail;
        const bool rowsChange = head < n || n != old;
        // The last column's cells are measured where the rows change.
        ColumnFit* cells = columns > 1 && rowsChange ? &ColumnFit::of(q) : nullptr;
        for (int i = head; i < head + common; ++i) {
            const auto& it = l.item(i + 1);
            if (shown[size_t(i)] == prints[size_t(i)]) continue;
            fillRow(q->topLevelItem(i), it, columns, iconOf(it.smallIcon));
            if (cells) cells->changed(i, cellOf(it, columns - 1));
        }
        if (old > n) {
            for (int i = old - tail - 1; i >= head + common; --i) delete q->takeTopLevelItem(i);
            if (cells) cells->removed(head + common, old - n);
        } else if (n > old) {
            QList<QTreeWidgetItem*> rows;
            rows.reserve(n - old);
            for (int i = head + common; i < n - tail; ++i) {
                const auto& it = l.item(i + 1);
                auto* row = new QTreeWidgetItem();
                fillRow(row, it, columns, iconOf(it.smallIcon));
                rows.append(row);
            }
            q->insertTopLevelItems(head + common, rows);
            if (cells) {
                const int at = head + common;
                cells->inserted(at, n - old, [&](int i) { return cellOf(l.item(at + i + 1), columns - 1); });
            }
        }
        // The first column (the names) is as wide as its widest row, so that every name reads
        // whole; the others follow it. Measured once per change of the rows.
        if (cells) {
            q->resizeColumnToContents(0);
            cells->fit();
        }
        shown = std::move(prints);
    }
    const int sel = l.selectedIndex();
    if (sel >= 1 && sel <= q->topLevelItemCount()) {
        q->setCurrentItem(q->topLevelItem(sel - 1));
        q->scrollToItem(q->topLevelItem(sel - 1));
    } else {
        q->setCurrentItem(nullptr);
        q->clearSelection();
    }
}

} // namespace view

#include "ListPush.moc"
