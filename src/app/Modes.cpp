#include "app/Modes.h"

#include "app/Dialog.h"
#include "app/Faces.h"
#include "app/Form1.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "post/core/PostCore.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"
#include "sitebase/SiteConstants.h"
#include "texttools/Cleanup.h"
#include "texttools/TextTools.h"
#include "web/SiteOpen.h"
#include "web/UpdateCheck.h"
#include "post/constructor/Preview.h"

#include <QScopeGuard>
#include <array>
#include <utility>

namespace app {

namespace {

enum Mode { News = 0, Editor = 1, Templates = 2, Programs = 3 };

std::array<forms::OptionButton*, 4> modeOptions(Form1& f)
{
    return {&f.Option8, &f.Option1, &f.Option2, &f.Option9};
}

std::array<forms::Frame*, 4> modePages(Form1& f) { return {&f.Frame10, &f.FrameNews, &f.Frame7, &f.Frame5}; }

std::array<forms::MenuItem*, 4> modeItems(Form1& f)
{
    return {&f.Edit_MyNews, &f.Edit_News, &f.Edit_Shablon, &f.Edit_Programs};
}

void setFace(Form1& f, int tab, const forms::Picture& face)
{
    if (f.PictCom.exists(tab)) f.PictCom[tab].setPicture(face);
}

// What tabs 1 and 2 show when another tab is selected.
enum class EditorTabs {
    Normal,             // their normal faces
    NormalOrDisabled,   // normal faces while Option1 is enabled, else their disabled faces
    NormalOrKept,       // normal faces while Option1 is enabled, else left as they are
};

// The selected tab shows its option's selected face, tabs 0 and 3 their normal faces.
void showTabs(Form1& f, Mode selected, EditorTabs editorTabs)
{
    const auto options = modeOptions(f);
    for (int tab = 0; tab < 4; ++tab) {
        if (tab == selected) {
            setFace(f, tab, PressedFace(*options[tab]));
        } else if (tab == Editor || tab == Templates) {
            if (editorTabs == EditorTabs::Normal || f.Option1.enabled())
                setFace(f, tab, NormalFace(*options[tab]));
            else if (editorTabs == EditorTabs::NormalOrDisabled)
                setFace(f, tab, DisabledFace(f, f.PictCom, tab));
        } else {
            setFace(f, tab, NormalFace(*options[tab]));
        }
    }
}

void showRevertDisabled(Form1& f)
{
    if (f.PictCom2.exists(20)) f.PictCom2[20].setPicture(DisabledFace(f, f.PictCom2, 20));
}

void checkModeItem(Form1& f, Mode mode)
{
    const auto items = modeItems(f);
    for (int i = 0; i < 4; ++i) items[size_t(i)]->setChecked(i == mode);
}

// The six example items and "Очистить всё" work only in the editor.
void enableEditorItems(Form1& f, bool on)
{
    for (forms::MenuItem* m : {&f.Edit_Film, &f.Edit_Video, &f.Edit_BigGame, &f.Edit_MiniGame,
                               &f.Edit_Program, &f.Edit_music, &f.Edit_Clear})
        m->setEnabled(on);
}

void colourModes(Form1& f, Mode mode)
{
    const auto options = modeOptions(f);
    for (int i = 0; i < 4; ++i)
        options[size_t(i)]->setBackColor(i == mode ? ModeColor : f.Command1.backColor());
}

// The common end of every mode switch: the revert button greyed (the news has just been
// saved), the mode's page shown alone, its menu item checked, the editor's menu items usable
// only in the editor, the mode's option yellow. The constructor panel is hidden, except that
// "ШАБЛОНЫ" leaves it to the site selection.
void showModePage(Form1& f, Mode mode)
{
    // The revert button stays usable while the editor holds a news its save left unsaved.
    if (!f.NewsKeptInEditor) showRevertDisabled(f);
    const auto pages = modePages(f);
    for (int i = 0; i < 4; ++i) pages[size_t(i)]->setVisible(i == mode);
    if (mode != Templates) post::ShowConstructorPanel(f, false);
    checkModeItem(f, mode);
    enableEditorItems(f, mode == Editor);
    colourModes(f, mode);
}

// The save of a switch to mode: true when the switch goes on. A save that did not write (a
// news too large for its file, a write that failed, a file another program changed or removed
// while the user chose to keep both) sends the window back to the editor, where every text
// typed still is, for the user to shorten it or save it later. A news that is gone or could
// not be read back has sent the window to the news list: only a switch to that list goes on.
bool savedForSwitch(Form1& f, Mode mode)
{
    const news::NewsSaved saved = news::SaveNews(f);
    if (news::BackToList(saved)) return mode == News;
    if (!news::NotWritten(saved)) return true;
    const auto back = qScopeGuard([&f] { f.ReturningToEditor = false; });
    f.ReturningToEditor = true;
    f.Option1.setValue(true);
    return false;
}

void openSitePage(Form1& f, const QString& path)
{
    web::OpenPage(f, ProgramSitePage(path));
}

// The mode whose page shows (the news list before any is shown).
Mode shownMode(Form1& f)
{
    const auto pages = modePages(f);
    for (int i = 0; i < 4; ++i)
        if (pages[size_t(i)]->visible()) return Mode(i);
    return News;
}

// Runs a mode switch. An end called off within it (a file it reads that cannot be read, the
// user choosing to go on) leaves the mode whose page shows as it was: its option selected
// (without a switch of its own), its tab's face and the others', its page, menu item and
// colour, so that a later click on any mode switches again.
template <class Switch>
void switchOrPutBack(Form1& f, Switch&& change)
{
    const Mode shown = shownMode(f);
    try {
        change();
    } catch (const platform::EndCalledOff&) {
        forms::OptionButton& option = *modeOptions(f)[size_t(shown)];
        const forms::Handler click = std::exchange(option.Click, {});
        option.setValue(true);
        option.Click = click;
        showTabs(f, shown, EditorTabs::NormalOrDisabled);
        const auto pages = modePages(f);
        if (!pages[size_t(shown)]->visible()) {
            for (int i = 0; i < 4; ++i) pages[size_t(i)]->setVisible(i == shown);
            checkModeItem(f, shown);
            enableEditorItems(f, shown == Editor);
            colourModes(f, shown);
        }
        throw;
    }
}

} // namespace

QString ProgramSitePage(const QString& path) { return QStringLiteral("http://") + sitebase::HomeSite1 + path; }

void ReselectCurrentNews(Form1& f)
{
    const int row = int(f.File1.items().indexOf(f.CurrentNewsFile));
    if (row < 0 || row >= f.List6.listCount()) return;
    f.File1.setListIndex(row);
    f.List6.setListIndex(f.File1.listIndex());
}

void Option1_Click(Form1& f)
{
    web::ShowAnnouncement(f);
    showTabs(f, Editor, EditorTabs::Normal);
    if (!f.ReturningToEditor && news::BackToList(news::SaveNews(f))) return;
    showModePage(f, Editor);
    texttools::FocusShownEditorBox(f);
}

void Option8_Click(Form1& f)
{
    if (!savedForSwitch(f, News)) return;
    showTabs(f, News, EditorTabs::NormalOrDisabled);
    news::RebuildCategoryFilter(f);
    showModePage(f, News);
    ReselectCurrentNews(f);
    if (rt::Left(f.Combo3.text(), 11) != QStringLiteral("ВСЕ НОВОСТИ")) {
        const int row = f.CurrentFilteredRow;
        if (row >= 0 && row < f.ListFiltrNews.listCount()) f.ListFiltrNews.setListIndex(row);
    }
}

void Option9_Click(Form1& f)
{
    web::ShowAnnouncement(f);
    if (!savedForSwitch(f, Programs)) return;
    showTabs(f, Programs, EditorTabs::NormalOrDisabled);
    showModePage(f, Programs);
}

void Option2_Click(Form1& f)
{
    news::LoadNewsMarks(f);
    showTabs(f, Templates, EditorTabs::Normal);
    // Each box changed since it was last loaded or cleaned gets a clean-up run of its own;
    // the cleaned copies then take the boxes' texts.
    const std::array<std::pair<forms::TextBox*, QString Form1::CleanedTexts::*>, 3> boxes = {{
        {&f.Text2, &Form1::CleanedTexts::Text2},
        {&f.Text3, &Form1::CleanedTexts::Text3},
        {&f.Text4, &Form1::CleanedTexts::Text4},
    }};
    for (int i = 0; i < 3; ++i) {
        if (boxes[size_t(i)].first->text() == f.CleanedCopies.*boxes[size_t(i)].second) continue;
        f.CleanupBoxNumber = i + 2;
        texttools::ComText_Click(f);
    }
    for (const auto& [box, copy] : boxes) f.CleanedCopies.*copy = box->text();
    if (!savedForSwitch(f, Templates)) return;

    if (f.Combo2.text().isEmpty()) {
        f.Option1.setValue(true);
        f.Option3.setValue(true);
        f.Label3.setCaption(QString());
        f.Label3.setVisible(true);
        f.platform().msgBox(QStringLiteral("ВНИМАНИЕ!") + rt::CrLf + rt::CrLf + QStringLiteral("Не выбрана категория"),
                            rt::vbOKOnly + rt::vbCritical, f.caption() + QStringLiteral(" - Ошибка"));
        f.Label3.setVisible(false);
        return;
    }

    showModePage(f, Templates);
    post::IndexDraftLines(f);
    sitebase::Command15(f);
    // With the extended site table shown the constructor panel stays hidden under it.
    if (f.PictCom4.exists(8) && f.PictCom4[8].visible() &&
        f.PictCom4[8].picture() == PressedFace(f.Command41))
        post::ShowConstructorPanel(f, false);
    if (f.ListView1.visible()) f.ListView1.setFocus();
}

void PictCom_MouseDown(Form1& f, int index)
{
    if (!TwinEnabled(f, f.PictCom, index)) return;   // a greyed button does nothing
    switch (index) {
    case 0:
        showTabs(f, News, EditorTabs::NormalOrKept);
        f.Option8.setValue(true);
        break;
    case 1:
        showTabs(f, Editor, EditorTabs::Normal);
        f.Option1.setValue(true);
        break;
    case 2:
        showTabs(f, Templates, EditorTabs::Normal);
        f.Option2.setValue(true);
        break;
    case 3:
        showTabs(f, Programs, EditorTabs::NormalOrKept);
        f.Option9.setValue(true);
        break;
    case 5:
        f.PictCom[5].setPicture(PressedFace(f.Command4));
        f.Command4.press();
        break;
    case 6:
        f.PictCom[6].setPicture(PressedFace(f.Command32));
        f.Command32.press();
        break;
    case 7:
        f.PictCom[7].setPicture(PressedFace(f.Command1));
        f.Command1.press();
        break;
    case 8:
        // The web search: its faces are kept by ComSaveOptions.
        f.PictCom[8].setPicture(PressedFace(f.ComSaveOptions));
        web::OpenPage(f, SearchEnginePage);
        f.PictCom[8].setPicture(NormalFace(f.ComSaveOptions));
        break;
    default:
        break;
    }
}

void wireModes(Form1& f)
{
    f.Option8.Click = [&f] { switchOrPutBack(f, [&f] { Option8_Click(f); }); };
    f.Option1.Click = [&f] { switchOrPutBack(f, [&f] { Option1_Click(f); }); };
    f.Option2.Click = [&f] { switchOrPutBack(f, [&f] { Option2_Click(f); }); };
    f.Option9.Click = [&f] { switchOrPutBack(f, [&f] { Option9_Click(f); }); };
    f.PictCom.MouseDown = [&f](int index, int, int, int, int) { PictCom_MouseDown(f, index); };

    // The modes check one of their items and uncheck the others: each shows its check box
    // from the start.
    for (forms::MenuItem* item : modeItems(f)) item->checkable = true;
    f.Edit_MyNews.Click = [&f] { f.Option8.setValue(true); };
    f.Edit_News.Click = [&f] { if (f.Option1.enabled()) f.Option1.setValue(true); };
    f.Edit_Shablon.Click = [&f] { if (f.Option2.enabled()) f.Option2.setValue(true); };
    f.Edit_Programs.Click = [&f] { f.Option9.setValue(true); };
    f.Edit_Options.Click = [&f] { f.Command4.press(); };

    f.Help_O.Click = [&f] { Help_O_Click(f); };
    f.Help_Instruction.Click = [&f] { Help_Instruction_Click(f); };
    f.Help_NEW.Click = [&f] { openSitePage(f, QStringLiteral("/forum/9-7-1")); };
    f.Help_ERROR.Click = [&f] { openSitePage(f, QStringLiteral("/forum/9-8-1")); };
    f.Help_Forum.Click = [&f] { openSitePage(f, QStringLiteral("/forum/9")); };
    f.Help_Sait.Click = [&f] { openSitePage(f, QStringLiteral("/")); };
    f.Help_Help.Click = [&f] { f.Command32.press(); };
    f.Command32.Click = [&f] { web::Command32(f); };
}

} // namespace app
