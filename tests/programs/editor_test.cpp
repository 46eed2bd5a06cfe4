// The button editor page of Form3: opening it on a slot, the web address clean-up and the
// picture picked by address, the picture list, deleting a picture and applying the page.
#include "programs/ProgramsWindow.h"

#include "app/Form3.h"
#include "runtime/Runtime.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using programs_test::Window;

// Opens the editor on a slot and runs the check inside the modal dialog; the dialog is
// closed afterwards unless the check applied or closed it.
void inEditor(Window& w, int slot, const std::function<void(Form3&)>& check)
{
    bool ran = false;
    w.fake().modalScript().push_back([&](forms::Form& form) {
        auto& d = static_cast<Form3&>(form);
        ran = true;
        check(d);
        if (d.loaded() && d.visible()) d.Command2.press();
    });
    w.f().ComProgS[slot].press();
    ASSERT_TRUE(ran);
}

void touch(Window& w, const QString& picture) { w.pf.writeBytes("Pict/" + picture, "x"); }

TEST(SlotEditor, WebAddressLosesSchemeWwwAndClosingSlashes)
{
    struct Case {
        QString typed, shown, target;
    };
    const Case cases[] = {
        {"http://www.site.ru//", "site.ru", "http://site.ru"},
        {"www.a.ru/load/", "a.ru/load", "http://a.ru/load"},
        {"HTTP://Site.ru", "HTTP://Site.ru", "http://HTTP://Site.ru"},   // capitals stay
        {"", "", "http://"},
    };
    Window w;
    inEditor(w, 25, [&](Form3& d) {
        for (const Case& c : cases) {
            d.Text1.setText(c.typed);
            EXPECT_EQ(d.Text1.text(), c.shown) << c.typed.toStdString();
            EXPECT_EQ(d.Label9.toolTipText(), c.target) << c.typed.toStdString();
            EXPECT_EQ(d.Text3.text(), c.shown) << c.typed.toStdString();
        }
    });
}

TEST(SlotEditor, OpeningAWebSlotShowsItAndApplyKeepsTheStoredTarget)
{
    Window w;
    touch(w, "FO_site.jpg");
    inEditor(w, 24, [&](Form3& d) {
        EXPECT_EQ(d.caption(), "Kipora KR v 2.7.1 - Кнопка");
        EXPECT_TRUE(d.Text1.visible());
        EXPECT_EQ(d.Text1.text(), "site.ru");
        EXPECT_EQ(d.Label9.toolTipText(), "http://www.site.ru/");
        EXPECT_EQ(d.Combo7.text(), "site.jpg");
        EXPECT_EQ(d.Text2.text(), "Сайт");
        EXPECT_EQ(d.Text3.text(), "site");
        EXPECT_EQ(d.ComProg0.caption(), "Сайт");
        EXPECT_EQ(d.ComProg0.width(), 2280);
        EXPECT_FALSE(d.Pict3Com4[4].visible());
        d.Pict3Com4[0].MouseDown(1, 0, 0, 0);
        EXPECT_FALSE(d.loaded());
    });
    Form1& f = w.f();
    EXPECT_EQ(f.ComProgS[24].toolTipText(), "http://www.site.ru/");
    EXPECT_EQ(f.CheckProg[24].caption(), "FO_site.jpg");
    ASSERT_TRUE(f.ComProg[24].picture());
    EXPECT_EQ(f.ComProg[24].picture()->file, w.pf.path("Pict/FO_site.jpg"));
    EXPECT_EQ(f.ComProg[24].toolTipText(), "site");
    // Applying does not touch the shown flag and saves the file.
    EXPECT_EQ(f.CheckProg[24].value(), 0);
    EXPECT_EQ(w.programsFile(), programs_test::fixtureBytes());
    EXPECT_TRUE(w.fake().boxes.isEmpty());
}

// A caption or tooltip with characters Windows-1251 lacks: the file holds "?" for each, and
// the user is told once which characters Programs.kpb could not keep.
TEST(SlotEditor, CharactersTheProgramsFileCannotHoldAreToldOnce)
{
    Window w;
    touch(w, "FO_site.jpg");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");   // outside the basic plane
    auto apply = [&](const QString& caption, const QString& tip) {
        inEditor(w, 24, [&](Form3& d) {
            d.Text2.setText(caption);
            d.Text3.setText(tip);
            d.Pict3Com4[0].MouseDown(1, 0, 0, 0);
        });
    };
    auto notice = [](const QString& characters) {
        return QStringLiteral("Файл ...\\DateKP\\Programs.kpb не может сохранить эти знаки:\r\n\r\n") + characters +
               QStringLiteral("\r\n\r\nВ файле они сохранены как знак \"?\".");
    };
    apply(QStringLiteral("Сайт ") + emoji, QStringLiteral("站点"));
    ASSERT_EQ(w.fake().boxes.size(), 1);
    EXPECT_EQ(w.fake().lastBox().text, notice(emoji + QStringLiteral(" 站 点")));
    EXPECT_EQ(w.fake().lastBox().style, rt::vbOKOnly + rt::vbExclamation);
    EXPECT_EQ(w.fake().lastBox().title, "Kipora KR v 2.7.1");
    // Slot 24's record (line 121 on): its caption and tooltip with one "?" a character.
    const QList<QByteArray> lines = w.programsFile().split('\n');
    EXPECT_EQ(lines.value(122), testing_support::cp1251(QStringLiteral("Сайт ?\r")));
    EXPECT_EQ(lines.value(123), "??\r");
    // Saved again, by the editor or an edit-mode switch: nothing more is told.
    apply(QStringLiteral("站 ") + emoji, QStringLiteral("点"));
    w.toggleEditMode();
    w.toggleEditMode();
    EXPECT_EQ(w.fake().boxes.size(), 1);
    // A character not told of yet is told of alone.
    apply(QStringLiteral("한"), QStringLiteral("站"));
    ASSERT_EQ(w.fake().boxes.size(), 2);
    EXPECT_EQ(w.fake().lastBox().text, notice(QStringLiteral("한")));
}

TEST(SlotEditor, AddressPicksTheLastPictureHoldingItsStem)
{
    Window w;
    for (const char* name : {"FO_depositfiles.jpg", "FO_mydepositfiles.png", "FO_other.jpg"}) touch(w, name);
    struct Case {
        QString typed, picked;
    };
    const Case cases[] = {
        {"depositfiles.com", "mydepositfiles.png"},
        {"wm.depositfiles.com", "mydepositfiles.png"},
        {"other.ru", "(Нет)"},        // a stem of four characters picks nothing
        {"OTHER.net", "other.jpg"},   // the stem is compared in lower case
    };
    for (const Case& c : cases) {
        inEditor(w, 25, [&](Form3& d) {
            ASSERT_EQ(d.Combo7.text(), "(Нет)");
            d.Text1.setText(c.typed);
            EXPECT_EQ(d.Combo7.text(), c.picked) << c.typed.toStdString();
        });
    }
}

TEST(SlotEditor, ProgramPicturesAreListedWithoutTheirPrefix)
{
    Window w;
    for (const char* name : {"softer.jpg", "Softy_x.bmp", "FO_x.jpg"}) touch(w, name);
    inEditor(w, 0, [&](Form3& d) {
        EXPECT_EQ(d.caption(), "Kipora KR v 2.7.1 - Кнопка для программы");
        EXPECT_FALSE(d.Text1.visible());
        EXPECT_TRUE(d.Pict3Com4[4].visible());
        EXPECT_EQ(d.Label9.caption(), "C:\\Program Files\\Edit\\edit.exe");
        EXPECT_EQ(d.Combo7.items(), QStringList({"(Нет)", "edit.jpg", "_x.bmp", "r.jpg"}));
        EXPECT_EQ(d.Combo7.text(), "edit.jpg");
        EXPECT_TRUE(d.Command17.enabled());
        ASSERT_TRUE(d.ComProg0.picture());
        EXPECT_EQ(d.ComProg0.picture()->file, w.pf.path("Pict/SOFT_edit.jpg"));

        d.Combo7.setText("(Нет)");
        EXPECT_FALSE(d.Command17.enabled());
        EXPECT_FALSE(d.ComProg0.picture());
        EXPECT_EQ(d.Pict3Com4[2].picture(), d.ComLoadSoft.picture());
        d.Pict3Com4[2].MouseDown(1, 0, 0, 0);   // no delete while "(Нет)" is selected
        EXPECT_TRUE(w.fake().boxes.isEmpty());

        d.Text2.setText("Редактор");
        EXPECT_EQ(d.ComProg0.caption(), "Редактор");
        d.Command20.press();
    });
    EXPECT_EQ(w.f().CheckProg[0].caption(), "SOFT_(Нет)");
    EXPECT_FALSE(w.f().ComProg[0].picture());
    EXPECT_EQ(w.f().ComProg[0].caption(), "Редактор");
    const QStringList lines = testing_support::fromCp1251(w.programsFile()).split("\r\n");
    EXPECT_EQ(lines[1], "SOFT_(Нет)");
    EXPECT_EQ(lines[2], "Редактор");
}

TEST(SlotEditor, WebSlotWhosePictureIsGoneIsReportedAsErrorThirty)
{
    Window w;
    inEditor(w, 24, [&](Form3& d) { EXPECT_EQ(d.Combo7.text(), "(Нет)"); });
    ASSERT_EQ(w.fake().boxes.size(), 1);
    EXPECT_EQ(w.fake().lastBox().text, "Произошла ошибка № 30");
    EXPECT_EQ(w.fake().lastBox().title, "Kipora KR v 2.7.1 - Критическая ошибка");
}

TEST(SlotEditor, DeletingAPictureAsksAndListsAgain)
{
    Window w;
    touch(w, "SOFT_other.jpg");
    w.fake().answers = {rt::vbNo, rt::vbYes};
    inEditor(w, 0, [&](Form3& d) {
        d.Combo7.setText("other.jpg");
        d.Pict3Com4[2].MouseDown(1, 0, 0, 0);
        EXPECT_TRUE(w.pf.exists("Pict/SOFT_other.jpg"));
        EXPECT_EQ(w.fake().lastBox().text, "Точно удалить выбранную картинку?");
        EXPECT_EQ(w.fake().lastBox().style, rt::vbYesNo + rt::vbInformation);
        EXPECT_EQ(d.Pict3Com4[2].picture(), d.Command17.picture());

        d.Pict3Com4[2].MouseDown(1, 0, 0, 0);
        EXPECT_FALSE(w.pf.exists("Pict/SOFT_other.jpg"));
        // Back on the slot's own picture, not the deleted one's neighbour.
        EXPECT_EQ(d.Combo7.items(), QStringList({"(Нет)", "edit.jpg"}));
        EXPECT_EQ(d.Combo7.text(), "edit.jpg");

        // A file gone behind the page's back cannot be deleted.
        w.pf.remove("Pict/SOFT_edit.jpg");
        d.Command17.press();
        EXPECT_EQ(w.fake().lastBox().text, "Произошла ошибка при удалении файла");
        EXPECT_EQ(w.fake().lastBox().title, "Kipora KR v 2.7.1 - Ошибка");
        EXPECT_EQ(d.Combo7.items(), QStringList({"(Нет)", "edit.jpg"}));
    });
}

TEST(SlotEditor, ClosingWithoutApplyingChangesNothing)
{
    Window w;
    inEditor(w, 0, [&](Form3& d) {
        d.Text2.setText("other");
        d.Combo7.setText("(Нет)");
        d.Pict3Com[0].MouseDown(1, 0, 0, 0);
        EXPECT_FALSE(d.loaded());
    });
    EXPECT_EQ(w.f().ComProg[0].caption(), " Ред, актор");
    EXPECT_EQ(w.f().CheckProg[0].caption(), "SOFT_edit.jpg");
    EXPECT_EQ(w.programsFile(), programs_test::fixtureBytes());
}

} // namespace
