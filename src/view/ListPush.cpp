#include "view/FormView.h"

#include "view/FacePainter.h"
#include "view/TextMapping.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>

namespace view {

// Replaces the rows of a list widget so that it shows items; shown is what it showed.
void syncListWidget(QListWidget* w, QStringList& shown, const QStringList& items)
{
    const ListEdit e = diffLists(shown, items);
    if (e.removed == 0 && e.inserted == 0) return;
    if (e.removed == int(shown.size()) && e.removed > 0) {
        w->clear();
        w->addItems(items);
    } else {
        for (int i = 0; i < e.removed; ++i) delete w->takeItem(e.at);
        if (e.at == w->count()) w->addItems(items.mid(e.at, e.inserted));
        else
            for (int i = 0; i < e.inserted; ++i) w->insertItem(e.at + i, items.at(e.at + i));
    }
    shown = items;
}

void syncComboWidget(QComboBox* w, QStringList& shown, const QStringList& items)
{
    const ListEdit e = diffLists(shown, items);
    if (e.removed == 0 && e.inserted == 0) return;
    if (e.removed == int(shown.size()) && e.removed > 0) {
        w->clear();
        w->addItems(items);
    } else {
        for (int i = 0; i < e.removed; ++i) w->removeItem(e.at);
        w->insertItems(e.at, items.mid(e.at, e.inserted));
    }
    shown = items;
}

void FormView::pushList(ControlView& cv, bool withItems)
{
    auto& l = static_cast<forms::ListControl&>(*cv.control);
    if (auto* q = qobject_cast<QComboBox*>(cv.widget)) {
        QSignalBlocker block(q);
        if (withItems) syncComboWidget(q, cv.shownItems, l.items());
        q->setCurrentIndex(l.listIndex() < q->count() ? l.listIndex() : -1);
        return;
    }
    auto* q = static_cast<QListWidget*>(cv.widget.data());
    QSignalBlocker block(q);
    if (withItems) syncListWidget(q, cv.shownItems, l.items());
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

void FormView::pushListView(ControlView& cv, bool withItems)
{
    auto& l = static_cast<forms::ListView&>(*cv.control);
    auto* q = static_cast<QTreeWidget*>(cv.widget.data());
    QSignalBlocker block(q);
    if (withItems) {
        int columns = std::max(1, int(l.columnHeaders.size()));
        for (int i = 1; i <= l.count(); ++i) columns = std::max(columns, 1 + int(l.item(i).subItems.size()));
        q->clear();
        q->setColumnCount(columns);
        if (!l.columnHeaders.isEmpty()) q->setHeaderLabels(l.columnHeaders);
        q->setHeaderHidden(l.view != 3 || l.columnHeaders.isEmpty());
        QList<QTreeWidgetItem*> rows;
        rows.reserve(l.count());
        QHash<QString, QIcon> icons;
        for (int i = 1; i <= l.count(); ++i) {
            const auto& it = l.item(i);
            auto* row = new QTreeWidgetItem(QStringList{it.text} + it.subItems);
            if (!it.smallIcon.isEmpty()) {
                auto found = l.smallIcons.find(it.smallIcon);
                if (found != l.smallIcons.end() && found->second) {
                    auto ic = icons.find(it.smallIcon);
                    if (ic == icons.end()) ic = icons.insert(it.smallIcon, QIcon(iconPixmap(*found->second, 16)));
                    row->setIcon(0, ic.value());
                }
            }
            rows.append(row);
        }
        q->addTopLevelItems(rows);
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
