// Moving the current site up or down, removing it, and moving it into the black list or out
// of it. Each command saves what it changed at once.
#include "app/Faces.h"
#include "app/Form1.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"
#include "sitebase/SiteConstants.h"
#include "sitebase/SiteTable.h"
#include "post/constructor/Preview.h"

#include <algorithm>

namespace sitebase {

namespace {

// The last row of the table bearing the name, -1 when none does.
int lastRowNamed(Form1& f, const QString& name) { return int(f.List1.items().lastIndexOf(name)); }

void swapItems(forms::ListBox& list, int a, int b)
{
    const QString t = list.list(a);
    list.setList(a, list.list(b));
    list.setList(b, t);
}

// Runs the saves of a move, then highlights the moved site at row of list (when the list still
// has it): also when an end called off within the saves unwinds them, the highlight goes with
// the rows swapped on screen.
template <class Saves>
void savedThenSelected(forms::ListBox& list, int row, Saves saves)
{
    const auto select = [&] {
        if (row < list.listCount()) list.setListIndex(row);
    };
    try {
        saves();
    } catch (const platform::EndCalledOff&) {
        select();
        throw;
    }
    select();
}

void moveSite(Form1& f, int d)
{
    // The arrow moves the row selected in the list shown, and only where that list offers it.
    if (!moveOffered(f, d)) return;
    f.LastSelectedSite.clear();
    if (f.List7.visible()) {
        const int p = f.List7.listIndex();
        if (p >= 0 && p + d >= 0 && p + d < f.List7.listCount()) {
            const int neighbour = lastRowNamed(f, f.List7.list(p + d));
            const int current = lastRowNamed(f, f.List7.list(p));
            if (neighbour >= 0 && current >= 0) swapRows(f, neighbour, current);
            swapItems(f.List7, p, p + d);
            savedThenSelected(f.List7, p + d, [&f] {
                writtenTogether(f, [&f] {
                    f.Command29.press();
                    SaveForbiddenHosts(f);
                    SaveSiteStats(f);
                });
            });
        }
    }
    if (f.List8.visible()) {
        const int p = f.List8.listIndex();
        if (p >= 0 && p + d >= 0 && p + d < f.List8.listCount()) {
            swapItems(f.List8, p, p + d);
            savedThenSelected(f.List8, p + d, [&f] {
                f.Command26.press();
                f.Command22.press();
            });
        }
    }
}

// No site is current: the panels, the preview and the post go, the site tools are disabled.
void leaveSite(Form1& f)
{
    f.Frame16.setVisible(false);
    f.Frame17.setVisible(false);
    post::ShowConstructorPanel(f, false);
    disableSiteTools(f);
}

// The site removed leaves both lists, whichever shows and whichever it was picked in (the lists
// may have been switched since): List7 loses the item of its row; the black list loses its name
// once no row of that name is left, so that every name in it is a site of the base.
void forgetRemovedSite(Form1& f, const QString& removed, int sameNameBefore)
{
    const bool shownInAll = f.Option10.value() && f.List7.listIndex() >= 0 && f.List7.text() == removed;
    int row = shownInAll ? f.List7.listIndex() : -1;
    for (int i = 0, seen = 0; row < 0 && i < f.List7.listCount(); ++i)
        if (f.List7.list(i) == removed && seen++ == sameNameBefore) row = i;
    if (row >= 0) f.List7.removeItem(row);
    if (!f.List1.items().contains(removed)) {
        for (int i = f.List8.listCount() - 1; i >= 0; --i)
            if (f.List8.list(i) == removed) f.List8.removeItem(i);
    }
}

} // namespace

void Command10(Form1& f) { moveSite(f, -1); }
void Command37(Form1& f) { moveSite(f, +1); }

void Command28(Form1& f)
{
    const int i = f.CurrentSiteIndex;
    const QString name = i >= 0 && i < f.List1.listCount() ? f.List1.list(i) : QString();
    const int answer = f.platform().msgBox(QStringLiteral("Точно удалить сайт из базы"),
                                           rt::vbYesNo + rt::vbInformation,
                                           f.caption() + QStringLiteral(" [") + name + QStringLiteral("]"));
    if (answer != rt::vbYes) {
        showFace(f.PictCom6, 5, app::NormalFace(f.Command28));
        return;
    }
    f.CurrentSiteIndex = f.List1.listIndex();
    f.Label1.setCaption(QStringLiteral("САЙТ УДАЛЁН"));
    leaveSite(f);
    f.Text7.setVisible(false);
    const QString removed = f.CurrentSiteIndex >= 0 ? f.List1.list(f.CurrentSiteIndex) : QString();
    if (f.CurrentSiteIndex >= 0) {
        // Rows of one name (only an edited file has them) stand in List7 in row order.
        const QStringList& rows = f.List1.items();
        const int sameNameBefore = int(std::count(rows.cbegin(), rows.cbegin() + f.CurrentSiteIndex, removed));
        removeRow(f, f.CurrentSiteIndex);
        forgetRemovedSite(f, removed, sameNameBefore);
    }
    writtenTogether(f, [&f] {
        f.Command29.press();
        SaveForbiddenHosts(f);
        SaveSiteStats(f);
    });
    setSiteTool(f, 5, false);
    f.Text6.setCaption(QString());
    f.LabS.setCaption(QString());
    RefreshSiteLists(f);
}

void Command21(Form1& f)
{
    leaveSite(f);
    if (f.Check20.value() == 1) f.Text7.setVisible(false);
    const QString name = f.Text6.caption();
    const bool toBlackList = f.SiteListMode != BlackListMode;
    if (toBlackList) {
        f.List7.setText(name);
        f.List8.addItem(name);
        setBlackListFace(f, true, Look::Greyed);
    } else {
        f.List8.setText(name);
        if (f.List8.listIndex() >= 0 && f.List8.text() == name) f.List8.removeItem(f.List8.listIndex());
        setBlackListFace(f, false, Look::Greyed);
    }
    // Outside the site-settings mode the list view shows the lists: the site leaves it at once.
    if (!(f.PictCom4.exists(8) && f.PictCom4[8].visible())) {
        for (int row = 1; row <= f.ListView1.count(); ++row) {
            if (f.ListView1.item(row).key == name) {
                f.ListView1.remove(row);
                break;
            }
        }
    }
    f.Command29.press();
    f.Command22.press();
    f.Text7.setText(QString());
    f.Text6.setCaption(QString());
    f.LabS.setCaption(QString());
    f.Label1.setCaption(QString());
    f.Command21.setEnabled(false);
    setOpenSiteFace(f, true);
    // The site picked in the list above to move it made it current again: now no site is.
    leaveSite(f);
}

} // namespace sitebase
