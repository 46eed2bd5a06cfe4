// The site information page " - Настройки сайта" of Form3: the site's engine, the user's
// standing on it and its state for the current news.
#include "app/Faces.h"
#include "app/Form1.h"
#include "app/Form3.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"
#include "sitebase/SiteConstants.h"
#include "sitebase/SiteTable.h"

namespace sitebase {

namespace {

// A position in this list is the engine code kept in the site's statistics line: Command40 selects
// by the stored number and Form3_Command12 writes the selected position back.
const QStringList EngineItems = {QStringLiteral("-"), QStringLiteral("DLE"), QStringLiteral("UCOZ"),
                                 QStringLiteral("Другой")};
const QStringList SiteStateItems = {QStringLiteral("-"), QStringLiteral("Работает / Новость добавлена"),
                                    QStringLiteral("Не рабтает")};
// Only the first letter of the selected item is stored, so "М - Модератор" is saved as "М".
const QStringList UserStatusItems = {
    QStringLiteral("-"), QStringLiteral("П - Пользователь"), QStringLiteral("Ж - Журналист"),
    QStringLiteral("М - Модератор"), QStringLiteral("А - Администратор"),
    QStringLiteral("З - Закрыт доступ на публикацию"), QStringLiteral("Б - заБанен")};
// Kept in the same order as UserStatusItems, so the index of a stored letter selects its item; "П"
// gives index 1.
const QStringList UserStatusLetters = {QStringLiteral("-"), QStringLiteral("П"), QStringLiteral("Ж"),
                                       QStringLiteral("М"), QStringLiteral("А"), QStringLiteral("З"),
                                       QStringLiteral("Б")};
// Site-state positions and the icons they stand for.
constexpr int StateIcons[] = {0, 2, 3};

// When chosen is past the end of the items, fill does not set a selection.
void fill(forms::ComboBox& box, const QStringList& items, int chosen)
{
    box.clear();
    for (const QString& item : items) box.addItem(item);
    if (chosen < box.listCount()) box.setListIndex(chosen);
}

// Item 0 is the name, 1 the engine code and 2 the status letter of the split current statistics
// line. An index past the end gives an empty string.
QString currentStatItem(Form1& f, int item)
{
    const forms::ListBox& stat = f.ListBAZA[ColCurrentStat];
    return item < stat.listCount() ? stat.list(item) : QString();
}

} // namespace

void LoadSitePageLists(Form3& d)
{
    fill(d.Combo8, EngineItems, 0);
    fill(d.Combo9, d.main.Combo1.items(), 0);
    fill(d.Combo10, SiteStateItems, 0);
    fill(d.Combo11, UserStatusItems, 1);
}

void Command40(Form1& f)
{
    if (!f.Command40.enabled()) return;
    Form3& d = f.form3();
    d.setCaption(f.caption() + QStringLiteral(" - Настройки сайта"));
    d.setHeight(6270);
    d.setWidth(5040);
    if (d.Pict3Com.exists(0)) d.Pict3Com[0].move(100, 5160);
    for (forms::Frame* page : {&d.Frame1, &d.Frame3, &d.Frame4, &d.Frame6, &d.Frame12, &d.Frame13})
        page->setVisible(false);
    d.Frame2.setVisible(true);

    // An engine code the list cannot show (an edited file) shows "-".
    selectStoredIndex(d.Combo8, storedNumber(currentStatItem(f, 1)));
    // A letter not in the list gives -1, and the list keeps the selection set when it was filled.
    const int letter = int(UserStatusLetters.indexOf(currentStatItem(f, 2)));
    if (letter >= 0) d.Combo11.setListIndex(letter);
    int icon = 0;
    // When the icon cannot be read, icon stays 0, which selects "-".
    try {
        icon = SiteIcon(f.ListView2, f.Text6.caption());
    } catch (const rt::RuntimeError&) {
    }
    // The icon is mapped back to a position: icon 3 selects position 2. An icon not in StateIcons
    // leaves the selection made at load.
    for (int pos = 0; pos < 3; ++pos)
        if (StateIcons[pos] == icon) d.Combo10.setListIndex(pos);
    // The main form's path is shown only when the dialog's list already has it.
    if (d.Combo9.items().contains(f.Combo1.text())) d.Combo9.setText(f.Combo1.text());

    showFace(f.PictCom6, 7, app::PressedFace(f.Command40));
    // Modal: the steps below run only after the dialog closes.
    d.showModal();

    showFace(f.PictCom6, 7, app::NormalFace(f.Command40));
    news::SaveNewsMarksOrReport(f);
    RefreshSiteLists(f);
    if (f.SiteListMode == AllSitesMode && f.List7.listCount() > 0) f.List7.setText(f.List7.text());
    if (f.SiteListMode == BlackListMode && f.List8.listCount() > 0) f.List8.setText(f.List8.text());
}

void Form3_Command12(Form3& d)
{
    Form1& f = d.main;
    tryStep([&] {
        const int r = f.List1.listIndex();
        // Builds "name, code, letter, " in the form that loadSiteStats writes and SplitSiteStat
        // splits. For example, engine position 1 and status "Ж - Журналист" give "a.ru, 1, Ж, ".
        // The row is List1's selection, not CurrentSiteIndex.
        f.ListBAZA[ColStat].setList(r, f.List1.list(r) + QStringLiteral(", ") + rt::CStr(d.Combo8.listIndex()) +
                                           QStringLiteral(", ") + rt::Left(d.Combo11.text(), 1) +
                                           QStringLiteral(", "));
    });
    tryStep([&] {
        const int pos = d.Combo10.listIndex();
        // With no selection (-1), icon 0 is stored.
        SetSiteIcon(f.ListView2, f.Text6.caption(), pos >= 0 && pos < 3 ? StateIcons[pos] : 0);
    });
    tryStep([&] { SaveSiteStats(f); });
    d.unload();
}

void wireForm3(Form3& d)
{
    d.Command12.Click = [&d] { Form3_Command12(d); };
    d.Pict3Com7.MouseDown = [&d](int i, int, int, int, int) {
        // Only element 0 of the array acts on a press.
        if (i != 0) return;
        d.Pict3Com7[0].setPicture(d.Command12.disabledPicture());
        d.Command12.press();
    };
    // The page's lists are filled each time the dialog loads, after the dialog's own load.
    d.Load = [&d, load = d.Load] {
        if (load) load();
        LoadSitePageLists(d);
    };
    d.FrameEngine.setCaption(QStringLiteral("Движок сайта:"));
    d.FramePath.setCaption(QStringLiteral("Путь добавления новостей:"));
    d.FrameSiteState.setCaption(QStringLiteral("Статус сайта:"));
    d.FrameUserState.setCaption(QStringLiteral("Ваш статус на сайте:"));
    for (forms::Frame* frame : {&d.FrameEngine, &d.FramePath, &d.FrameSiteState, &d.FrameUserState})
        frame->setContainer(&d.Frame2);
    forms::ComboBox* lists[] = {&d.Combo8, &d.Combo9, &d.Combo10, &d.Combo11};
    forms::Frame* frames[] = {&d.FrameEngine, &d.FramePath, &d.FrameSiteState, &d.FrameUserState};
    for (int k = 0; k < 4; ++k) {
        // The four frames are stacked 1050 apart: frame 2 starts at 2700.
        frames[k]->move(240, 600 + 1050 * k, 4440, 840);
        lists[k]->setContainer(frames[k]);
        lists[k]->move(150, 330, 4140, 315);
    }
}

} // namespace sitebase
