// The multi-page dialog: the description and about pages rebuilt on every opening, the
// dialog's frame and buttons, and the settings page with its OK, close and help buttons.
#include "AppTestSupport.h"

#include "app/Dialog.h"
#include "app/Faces.h"
#include "app/Form3.h"
#include "app/Modes.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using app_test::Window;

// Runs action on the dialog once it is shown modal (the dialog must close itself).
void whenShown(Window& w, std::function<void(Form3&)> action)
{
    // Each call queues one action, so a test that opens the dialog twice queues two. The cast
    // assumes the modal form is the Form3 dialog.
    w.fake().modalScript().push_back([action](forms::Form& form) { action(static_cast<Form3&>(form)); });
}

// A snapshot taken while the dialog is shown, so it can still be checked after the modal call
// returns.
struct PageState {
    QString caption;
    int width = 0, height = 0, closeLeft = 0, closeTop = 0;
    QStringList visibleFrames;
    QString label4, label1;
};

PageState capture(Form3& d)
{
    PageState s;
    s.caption = d.caption();
    s.width = d.width();
    s.height = d.height();
    s.closeLeft = d.Pict3Com[0].left();
    s.closeTop = d.Pict3Com[0].top();
    // Frames are listed in this fixed order, so comparing visibleFrames checks both which frames
    // are shown and their order.
    for (forms::Frame* fr : {&d.Frame1, &d.Frame2, &d.Frame3, &d.Frame4, &d.Frame6, &d.Frame12, &d.Frame13})
        if (fr->visible()) s.visibleFrames << fr->name();
    s.label4 = d.Label4.caption();
    s.label1 = d.Label1.caption();
    return s;
}

// Opens the description twice and checks that the second build equals the first, so nothing is
// appended on reopening.
TEST(HelpPages, DescriptionIsBuiltAfreshOnEveryOpening)
{
    Window w;
    w.start();
    std::vector<PageState> seen;
    for (int i = 0; i < 2; ++i) {
        whenShown(w, [&](Form3& d) {
            seen.push_back(capture(d));
            EXPECT_FALSE(d.Pict3Com[2].visible());   // the site button belongs to the about page
            EXPECT_TRUE(d.Pict3Com1[0].visible());
            // Pressing button 0 of Pict3Com with mouse button 1 closes the dialog, which lets the
            // modal call return.
            d.Pict3Com.MouseDown(0, 1, 0, 0, 0);   // the close button
        });
        w.f.Help_Instruction.Click();
    }
    ASSERT_EQ(seen.size(), 2u);
    const PageState& s = seen[0];
    // The caption is the main window's caption plus the name of the page.
    EXPECT_EQ(s.caption, "Kipora KR v 2.7.1 - Описание");
    EXPECT_EQ(s.width, 4750);
    EXPECT_EQ(s.height, 6645);
    EXPECT_EQ(s.closeLeft, 120);
    // The expected size and close-button position of the description layout.
    EXPECT_EQ(s.closeTop, 5550);
    EXPECT_EQ(s.visibleFrames, QStringList({"Frame3"}));
    EXPECT_EQ(s.label4,
              "Kipora KR v 2.7.1\r\n\r\n"
              "Программа предназначена для облегчения РУЧНОЙ публикации новостей на варезные сайты.\r\n\r\n"
              "В связи с тем, что на разных сайтах существуют различные правила публикации, то к каждому из них "
              "необходимо составлять персональные шаблоны.\r\n\r\n"
              "Так вот, данная программа автоматически генерирует текс новости в виде BB-кода. От Вас требуется "
              "только один раз настроить шаблон для сайта и заниматься подготовкой и рассылкой новостей.\r\n\r\n"
              "ВНИМАНИЕ!!!\r\nПеред составлением новости необходимо выбрать подходящий ПРИМЕР оформления.");
    EXPECT_EQ(seen[1].label4, s.label4);
    // After closing, the dialog is unloaded rather than kept hidden.
    EXPECT_FALSE(w.f.Form3Slot.isLoaded());
}

// The about page is opened twice, and each time the site button is clicked before closing.
TEST(HelpPages, AboutShowsNoPageFrameAndItsSiteButtonOpensTheSite)
{
    Window w;
    w.start();
    std::vector<PageState> seen;
    for (int i = 0; i < 2; ++i) {
        whenShown(w, [&](Form3& d) {
            seen.push_back(capture(d));
            EXPECT_TRUE(d.Pict3Com[2].visible());
            EXPECT_TRUE(d.Image1.visible());
            EXPECT_TRUE(d.Label1.visible());
            // The forum button of the description page stands where the site button stands.
            EXPECT_EQ(d.Pict3Com1[0].left(), d.Pict3Com[2].left() + 10);
            EXPECT_EQ(d.Pict3Com1[0].top(), d.Pict3Com[2].top() + 200);
            d.Pict3Com.MouseDown(2, 1, 0, 0, 0);   // the site button: opens, stays open
            EXPECT_TRUE(d.visible());
            // After the click, the button shows Command1's normal face again.
            EXPECT_EQ(d.Pict3Com[2].picture(), app::NormalFace(d.Command1));
            d.Pict3Com.MouseDown(0, 1, 0, 0, 0);
        });
        w.f.Help_O.Click();
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, "Kipora KR v 2.7.1 - О программе");
    EXPECT_TRUE(seen[0].visibleFrames.isEmpty());
    EXPECT_TRUE(seen[0].label1.startsWith("Kipora KR v 2.7.1\r\n\r\nРазработчик:\r\n"));
    EXPECT_TRUE(seen[0].label1.contains("\r\n\r\nEmail:\r\n"));
    // The label ends with the site page address minus its first seven characters.
    EXPECT_TRUE(seen[0].label1.endsWith("\r\n\r\nОфициальный сайт:\r\n" + app::ProgramSitePage().mid(7)));
    EXPECT_EQ(seen[1].label1, seen[0].label1);
    // The dialog's web buttons do not minimise the main window.
    EXPECT_EQ(w.fake().opened, QStringList({app::ProgramSitePage("/"), app::ProgramSitePage("/")}));
    // The main window stays in its normal state.
    EXPECT_EQ(w.f.windowState(), forms::vbNormal);
}

// The dialog is used here without a modal call, so the test unloads it itself at the end.
TEST(HelpPages, LoadPlacesEveryPagesPictureButtons)
{
    Window w;
    w.start();
    Form3& d = w.f.form3();
    // The site button stands 100 to the right of the close button's right edge.
    EXPECT_EQ(d.Pict3Com[2].left(), d.Pict3Com[0].left() + d.Pict3Com[0].width() + 100);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(d.Pict3Com2.exists(i));
        EXPECT_TRUE(d.Pict3Com2[i].visible());
    }
    EXPECT_EQ(d.Pict3Com2[0].left(), 130);
    // Pict3Com2 buttons are spaced 130 apart, both across and down.
    EXPECT_EQ(d.Pict3Com2[1].left(), d.Pict3Com2[0].left() + d.Pict3Com2[0].width() + 130);
    EXPECT_EQ(d.Pict3Com2[2].top(), d.Pict3Com2[1].top() + d.Pict3Com2[1].height() + 130);
    EXPECT_EQ(d.Pict3Com2[3].picture(), app::NormalFace(d.Command9));
    // The settings page's two help buttons show the faces of Command15.
    EXPECT_EQ(d.Pict3Com3[1].picture(), app::NormalFace(d.Command15));
    EXPECT_EQ(d.Pict3Com3[2].picture(), app::NormalFace(d.Command15));
    // Button 3 uses the picture of Picture1 rather than a command face.
    EXPECT_EQ(d.Pict3Com3[3].picture(), d.Picture1.picture());
    // Button editor: program page over the web page, the first hidden.
    EXPECT_FALSE(d.Pict3Com4[4].visible());
    EXPECT_TRUE(d.Pict3Com4[5].visible());
    EXPECT_EQ(d.Pict3Com4[5].picture(), app::NormalFace(d.ComLoadFO));
    EXPECT_EQ(d.Pict3Com4[0].picture(), app::NormalFace(d.Command20));
    // The picture-load button carries its tooltip.
    EXPECT_EQ(d.Pict3Com4[3].toolTipText(), "Загрузить картинку");
    // The address box lies where the program page's picture shows the program path.
    EXPECT_EQ(d.Label9.container(), &d.Pict3Com4[4]);
    // Text1 takes Label9's position inside Pict3Com4[4], moved into dialog coordinates by adding
    // the container's left and top.
    EXPECT_EQ(d.Text1.left(), d.Pict3Com4[4].left() + d.Label9.left());
    EXPECT_EQ(d.Text1.top(), d.Pict3Com4[4].top() + d.Label9.top());
    // As wide as the path box and the picture list: it ends before the "Обзор" button.
    EXPECT_EQ(d.Text1.width(), d.Combo7.width());
    EXPECT_LT(d.Text1.left() + d.Text1.width(), d.Pict3Com4[1].left());
    for (forms::Frame* fr : {&d.Frame1, &d.Frame2, &d.Frame3, &d.Frame4, &d.Frame6, &d.Frame12, &d.Frame13}) {
        // Every page frame sits at -10, -200.
        EXPECT_EQ(fr->left(), -10);
        EXPECT_EQ(fr->top(), -200);
    }
    d.unload();
}

// ---- Settings page ---------------------------------------------------------------------------

struct SettingsPage {
    // The texts of the six key combos, in Combo1 to Combo6 order.
    QStringList keys;
    QList<int> checks;
    QString caption;
    int okLeft = 0, okTop = 0;
    QStringList visibleFrames;
    int itemsPerList = 0;
};

SettingsPage readPage(Form3& d)
{
    SettingsPage p;
    for (forms::ComboBox* c : {&d.Combo1, &d.Combo2, &d.Combo3, &d.Combo4, &d.Combo5, &d.Combo6}) p.keys << c->text();
    p.checks = {d.Check1.value(), d.Check2.value(), d.Check3.value()};
    p.caption = d.caption();
    p.okLeft = d.Pict3Com3[0].left();
    p.okTop = d.Pict3Com3[0].top();
    p.visibleFrames = capture(d).visibleFrames;
    // Only Combo6 is counted, and the test expects it to hold 33 items.
    p.itemsPerList = d.Combo6.listCount();
    return p;
}

TEST(SettingsPage, OpensWithTheCurrentKeysAndOptions)
{
    Window w;
    w.start();
    SettingsPage page;
    whenShown(w, [&](Form3& d) {
        page = readPage(d);
        EXPECT_EQ(d.Combo1.list(0), "F1");
        // Index 24 holds the space key's name, and index 32 is the last of the 33 entries.
        EXPECT_EQ(d.Combo1.list(24), "Пробел");
        EXPECT_EQ(d.Combo5.list(32), "W");
        d.Pict3Com.MouseDown(0, 1, 0, 0, 0);
    });
    w.f.Edit_Options.Click();
    EXPECT_EQ(page.caption, "Kipora KR v 2.7.1 - Настройки");
    // The keys come from the started program's options: F5 to F9 for the first five, and F1 for
    // the sixth, the help key.
    EXPECT_EQ(page.keys, QStringList({"F5", "F6", "F7", "F8", "F9", "F1"}));
    EXPECT_EQ(page.checks, QList<int>({1, 0, 1}));
    EXPECT_EQ(page.visibleFrames, QStringList({"Frame1"}));
    EXPECT_EQ(page.okLeft, 3450);
    EXPECT_EQ(page.okTop, 5160 + 200);
    EXPECT_EQ(page.itemsPerList, 33);
}

// Changes two keys and two options, confirms with OK, then checks both the window's state and the
// rewritten file.
TEST(SettingsPage, OkStoresTheChoicesAndRewritesTheOptionsFile)
{
    Window w;
    w.start();
    Form1& f = w.f;
    // A fixed today makes the file's first line predictable; the date is written month first.
    w.fake().fakeToday = QDate(2026, 12, 13);
    f.Check20.Click = nullptr;   // the settings mode stays off; only the face matters here
    whenShown(w, [&](Form3& d) {
        d.Combo1.setText("CapsLock");
        d.Combo6.setText("F2");
        d.Check1.setValue(0);
        d.Check2.setValue(1);
        // Button 0 of Pict3Com3 is the OK button.
        d.Pict3Com3.MouseDown(0, 1, 0, 0, 0);
    });
    // PictCom button 5 opens the settings page, and its face is back to Command4's afterwards.
    f.PictCom.MouseDown(5, 1, 0, 0, 0);

    EXPECT_EQ(f.HotKeys1.caption(), "Копировать НАЗВАНИЕ  (CapsLock)");
    // Both the stored code and the menu caption follow the new key.
    EXPECT_EQ(f.vHotKeys1, 20);
    EXPECT_EQ(f.Help_Help.caption(), "Инструкция по работе с программой Kipora KR  (F2)");
    EXPECT_EQ(f.vHotKeysHELP, "113");
    // The unchecked Check1 stores "NO" and the checked Check2 stores "YES".
    EXPECT_EQ(f.sDopOption1, "NO");
    EXPECT_EQ(f.sDopOption2, "YES");
    EXPECT_EQ(f.PictCom4[0].picture(), app::NormalFace(f.ComLOADnews));   // the narrow face at once
    EXPECT_EQ(f.PictCom[5].picture(), app::NormalFace(f.Command4));
    const QStringList lines = rt::ReadLines(w.pf.readText("DateKP/Options.kpb"));
    // The file holds the date, then the six keys in combo order, then the option values. Only the
    // first key, the sixth key and the first two options changed.
    EXPECT_EQ(lines, QStringList({"12-13-2026", "CapsLock", "F6", "F7", "F8", "F9", "F2", "NO", "YES", "", "NO",
                                  "YES", "YES", "0"}));
}

TEST(SettingsPage, OkWithoutChangesRewritesTheFileWithTodaysDate)
{
    Window w;
    w.start();
    w.fake().fakeToday = QDate(2027, 1, 2);
    // Command14 confirms without any change.
    whenShown(w, [&](Form3& d) { d.Command14.press(); });
    w.f.Command4.press();
    EXPECT_EQ(rt::ReadLines(w.pf.readText("DateKP/Options.kpb")).value(0), "01-02-2027");
}

TEST(SettingsPage, CloseButtonStoresNothingAndTheNextOpeningShowsTheStoredValues)
{
    Window w;
    w.start();
    // The raw bytes are kept to show that closing leaves the file exactly as it was.
    const QByteArray before = w.pf.readBytes("DateKP/Options.kpb");
    whenShown(w, [&](Form3& d) {
        d.Combo2.setText("Enter");
        d.Check3.setValue(0);
        // Closing with the close button discards the changed key and check.
        d.Pict3Com.MouseDown(0, 1, 0, 0, 0);
    });
    w.f.Command4.press();
    SettingsPage again;
    whenShown(w, [&](Form3& d) {
        again = readPage(d);
        // Command2 closes the second opening.
        d.Command2.press();
    });
    w.f.Command4.press();
    EXPECT_EQ(w.f.sHotKeys2, "F6");
    EXPECT_EQ(w.f.sDopOption3, "YES");
    EXPECT_EQ(w.pf.readBytes("DateKP/Options.kpb"), before);
    EXPECT_EQ(again.keys.value(1), "F6");
    // The second opening shows the stored "F6" and the checked Check3, not the discarded edits.
    EXPECT_EQ(again.checks.value(2), 1);
}

TEST(SettingsPage, ForeignKeyNameOpensAndIsKeptByOk)
{
    Window w;
    w.start();
    // A key name that the combo list does not contain.
    w.f.sHotKeys3 = "Tab";
    SettingsPage page;
    whenShown(w, [&](Form3& d) {
        page = readPage(d);
        d.Pict3Com3.MouseDown(0, 1, 0, 0, 0);
    });
    w.f.Command4.press();
    // The combo shows nothing for it.
    EXPECT_EQ(page.keys.value(2), "");
    EXPECT_EQ(w.f.sHotKeys3, "Tab");
    // OK keeps "Tab" and writes it to the third key line, rather than the empty combo text.
    EXPECT_EQ(rt::ReadLines(w.pf.readText("DateKP/Options.kpb")).value(3), "Tab");
}

TEST(SettingsPage, HelpButtonsExplainAndLeaveTheChoices)
{
    Window w;
    w.start();
    QStringList faces;
    whenShown(w, [&](Form3& d) {
        d.Combo1.setText("A");
        // Help buttons 1 and 2 each show one box; each keeps its face, and the choices and the
        // dialog stay as they were.
        d.Pict3Com3.MouseDown(1, 1, 0, 0, 0);
        d.Pict3Com3.MouseDown(2, 1, 0, 0, 0);
        EXPECT_EQ(d.Pict3Com3[1].picture(), app::NormalFace(d.Command15));
        EXPECT_EQ(d.Pict3Com3[2].picture(), app::NormalFace(d.Command15));
        EXPECT_EQ(d.Combo1.text(), "A");
        EXPECT_TRUE(d.visible());
        d.Command2.press();
    });
    w.f.Command4.press();
    // Exactly the two help boxes were shown.
    ASSERT_EQ(w.fake().boxes.size(), 2);
    // The boxes follow the order of the clicks, so button 1's box comes first.
    const auto& first = w.fake().boxes[0];
    EXPECT_EQ(first.title, "Зачем нужна кнопка <Открыть в Блокноте>?");
    EXPECT_EQ(first.style, rt::vbOKOnly + rt::vbInformation);
    EXPECT_EQ(first.text,
              "Эту кнопку нужно использовать в том случае, если при копировании новости из программы на сайт, "
              "текст отображается в некорректной кодировке.\r\n\r\n"
              "Шаблон новости откроется в текстовом блокноте.\r\n\r\n"
              "Если включить данную опцию, то кнопка <В БЛОКНОТЕ> будет находиться во вкладке <ШАБЛОНЫ> рядом "
              "с кнопкой <КОНСТРУКТОР>.");
    const auto& second = w.fake().boxes[1];
    EXPECT_EQ(second.title, "Для чего нужна автоматическая расстановка пробелов?");
    EXPECT_EQ(second.style, rt::vbOKOnly + rt::vbInformation);
    EXPECT_EQ(second.text,
              "Для чего нужна автоматическая расстановка пробелов? \r\n\r\n"
              "90 процентов пользователей во время подготовки новости не проверяют ошибки в описании.\r\n\r\n"
              "Одной из самых распространенных ошибок, помимо орфографии, является отсутствие ПРОБЕЛОВ между "
              "словами.\r\n\r\n"
              "Чаще всего люди забывают ставить пробел после точки в конце предложения и сразу начитают писать "
              "новое. \r\n\r\n"
              "Так вот, теперь в разделе редактирования новости будут автоматически расстанавливаться "
              "недостающие пробелы после знаков препинания, до и после скобок. \r\n\r\n"
              "Это способствует увеличению качества новости!!!");
    // The "A" typed before the help clicks was discarded when the dialog closed with Command2.
    EXPECT_EQ(w.f.sHotKeys1, "F5");
}

} // namespace
