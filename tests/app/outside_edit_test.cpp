// Another program writes the news file that the editor holds: no save writes over that edit
// without the user's word. Nothing typed, the file's text is taken; typed, the user decides;
// at the end of the session the typed text is kept and the log says what it replaced; a
// checkpoint writes nothing over it and asks afterwards. And an exit after any save that did
// not write asks before it drops the text.
#include "AppTestSupport.h"

#include "app/Modes.h"
#include "app/Shell.h"
#include "news/NewsRecord.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using app_test::Window;

const QString NewsFile = QStringLiteral("MyNews/0002.txt");
const QString OutsideTitle = QStringLiteral("Правка другой программы");

// The bytes of a news file as another program writes it: a news record of its own, with a
// title of its own.
QByteArray outsideRecord(const QString& title)
{
    news::NewsFields fields;
    fields.title = title;
    fields.category = QStringLiteral("Видео");
    fields.shortNews = QStringLiteral("Кратко извне");
    return testing_support::cp1251(news::BuildNewsRecord(fields) + QStringLiteral("\r\n"));
}

void writeInPlace(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(out.write(bytes), bytes.size());
}

// How another program reaches the news file. prepare runs before the start, edit after it.
struct Writer {
    const char* name;
    std::function<void(Window&, const QString& elsewhere)> prepare;
    std::function<void(Window&, const QString& elsewhere, const QByteArray&)> edit;
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

const Writer Writers[] = {
    {"in place through its own name", nullptr,
     [](Window& w, const QString&, const QByteArray& bytes) { writeInPlace(w.pf.path(NewsFile), bytes); }},
    {"replaced through its own name, as an editor saves", nullptr,
     [](Window& w, const QString& elsewhere, const QByteArray& bytes) {
         writeInPlace(elsewhere + QStringLiteral("/new"), bytes);
         testing_support::runShellIn(elsewhere, QStringLiteral("mv new '%1'").arg(w.pf.path(NewsFile)));
     }},
    {"through a symbolic link's target",
     [](Window& w, const QString& elsewhere) {
         testing_support::runShellIn(elsewhere, QStringLiteral("mv '%1' target.txt && ln -s \"$PWD/target.txt\" '%1'")
                                                    .arg(w.pf.path(NewsFile)));
     },
     [](Window&, const QString& elsewhere, const QByteArray& bytes) {
         writeInPlace(elsewhere + QStringLiteral("/target.txt"), bytes);
     }},
    {"through a second name made after the start", nullptr,
     [](Window& w, const QString& elsewhere, const QByteArray& bytes) {
         testing_support::runShellIn(elsewhere, QStringLiteral("ln '%1' second.txt").arg(w.pf.path(NewsFile)));
         writeInPlace(elsewhere + QStringLiteral("/second.txt"), bytes);
     }},
};

// Three news, the second opened from the list in the editor; another program then writes it.
struct Opened : Window {
    QTemporaryDir elsewhere;
    QByteArray outside = outsideRecord(OutsideTitle);

    explicit Opened(const Writer& writer, bool editor = true) : writer_(writer)
    {
        for (int n = 1; n <= 3; ++n)
            app_test::addNews(pf, n, QStringLiteral("Новость %1").arg(n), QStringLiteral("Игры"));
        if (writer.prepare) writer.prepare(*this, elsewhere.path());
        start();
        f.List6.setListIndex(1);
        if (editor) app::PictCom_MouseDown(f, 1);
        fake().boxes.clear();
    }
    void editOutside() { writer_.edit(*this, elsewhere.path(), outside); }
    void type(const QString& text) { f.Text2.setText(f.Text2.text() + text); }
    QByteArray file() const { return pf.readBytes(NewsFile); }
    QString row() const { return f.List6.list(1); }

private:
    const Writer& writer_;
};

// The two ways the user leaves the program: the exit command and the title bar's close.
struct Way {
    const char* name;
    std::function<void(Form1&)> act;
};
const Way WaysToLeave[] = {{"Выход", [](Form1& f) { app::PictCom_MouseDown(f, 7); }},
                           {"title bar", [](Form1& f) { f.userClosed(); }}};

class OutsideEdit : public testing::TestWithParam<Writer> {};

} // namespace

// Nothing typed since the news was opened: switching to the news list keeps the other
// program's edit byte for byte and shows it, in the editor and in the list, without a box.
TEST_P(OutsideEdit, NothingTypedTheFilesTextIsTakenAndShown)
{
    Opened w(GetParam());
    Form1& f = w.f;
    ASSERT_EQ(f.CurrentNewsFile, QStringLiteral("0002.txt"));
    w.editOutside();
    app::PictCom_MouseDown(f, 0);   // НОВОСТИ
    EXPECT_EQ(w.file(), w.outside);
    EXPECT_TRUE(f.Frame10.visible());
    EXPECT_EQ(f.Text1.text(), OutsideTitle);
    EXPECT_EQ(f.Combo2.text(), QStringLiteral("Видео"));
    EXPECT_TRUE(w.row().endsWith(QStringLiteral(" - ") + OutsideTitle)) << w.row().toStdString();
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
    // Typed from then on, the next save writes it: the edit taken is no conflict any more.
    app::PictCom_MouseDown(f, 1);
    w.type(QStringLiteral(" и моё"));
    app::PictCom_MouseDown(f, 0);
    EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Кратко извне и моё")));
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
}

// Typed too: the user is asked, in one box, before either text is dropped. "Да" writes the
// typed text, "Нет" takes the file's, "Отмена" (and Escape, the default) keeps both: the file
// as the other program left it, the news typed in the editor, which stays shown.
TEST_P(OutsideEdit, TypedTooTheUserDecides)
{
    struct Answer {
        int button;
        bool typedWritten, typedKept;
    };
    for (const Answer a : {Answer{rt::vbYes, true, false}, Answer{rt::vbNo, false, false},
                           Answer{rt::vbCancel, false, true}}) {
        SCOPED_TRACE(a.button);
        Opened w(GetParam());
        Form1& f = w.f;
        w.type(QStringLiteral(" и моё"));
        w.editOutside();
        w.fake().answers = {a.button};
        app::PictCom_MouseDown(f, 0);   // НОВОСТИ
        ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        const auto& box = w.fake().boxes[0];
        EXPECT_TRUE(box.text.contains(w.pf.path(NewsFile))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QStringLiteral("изменила другая программа")));
        EXPECT_EQ(box.buttons(), rt::vbYesNoCancel);
        EXPECT_EQ(box.style & rt::vbDefaultButton3, rt::vbDefaultButton3);
        EXPECT_EQ(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")), a.typedWritten);
        if (!a.typedWritten) {
            EXPECT_EQ(w.file(), w.outside);
        }
        EXPECT_EQ(f.Text2.text().endsWith(QStringLiteral(" и моё")), a.typedWritten || a.typedKept);
        EXPECT_EQ(f.FrameNews.visible(), a.typedKept);
        EXPECT_EQ(f.Frame10.visible(), !a.typedKept);
        if (a.button == rt::vbNo) {
            EXPECT_EQ(f.Text1.text(), OutsideTitle);
        }
        if (!a.typedKept) continue;
        // Kept: the next way out asks again; the revert button still offers the file's text.
        w.fake().boxes.clear();
        w.fake().answers = {rt::vbYes};
        (f.Option4.value() ? f.Option3 : f.Option4).setValue(true);   // another editor tab
        EXPECT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")));
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, OutsideEdit, testing::ValuesIn(Writers),
                         [](const testing::TestParamInfo<Writer>& info) { return std::to_string(info.index); });

// The list page shown while another program writes the current news, then a switch to the
// editor before any return to the window: the editor shows the file's text, which stays.
TEST(OutsideEdits, OnTheListPageTheNextSwitchTakesTheFilesText)
{
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.name);
        Opened w(writer, false);
        Form1& f = w.f;
        ASSERT_TRUE(f.Frame10.visible());
        w.editOutside();
        app::PictCom_MouseDown(f, 1);   // РЕДАКТОР
        EXPECT_TRUE(f.FrameNews.visible());
        EXPECT_EQ(f.Text1.text(), OutsideTitle);
        EXPECT_EQ(w.file(), w.outside);
        EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
    }
}

// A file another program only touched, or gave a second name, still holds what the editor
// took: the save writes the typed text without asking.
TEST(OutsideEdits, AFileOnlyTouchedOrLinkedIsNoEdit)
{
    Opened w(Writers[0]);
    Form1& f = w.f;
    testing_support::runShellIn(w.elsewhere.path(), QStringLiteral("touch -d '2001-01-01' '%1' && ln '%1' second.txt")
                                                        .arg(w.pf.path(NewsFile)));
    w.type(QStringLiteral(" и моё"));
    app::PictCom_MouseDown(f, 0);
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
    EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")));
}

// Выход and the title bar's close with another program's edit and typed text: the conflict's
// question first; kept both, the program asks before it drops the typing ("Нет" the default).
TEST(OutsideEdits, ExitAndCloseAskBeforeDroppingAKeptNews)
{
    for (const Way& way : WaysToLeave) {
        SCOPED_TRACE(way.name);
        Opened w(Writers[0]);
        Form1& f = w.f;
        w.type(QStringLiteral(" и моё"));
        w.editOutside();
        w.fake().answers = {rt::vbCancel, rt::vbNo};
        way.act(f);
        ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
        EXPECT_EQ(w.fake().boxes[1].text, QStringLiteral("Закрыть программу без сохранения новости?"));
        EXPECT_EQ(w.fake().boxes[1].style & rt::vbDefaultButton2, rt::vbDefaultButton2);
        EXPECT_FALSE(w.fake().programEnded());
        EXPECT_TRUE(f.Text2.text().endsWith(QStringLiteral(" и моё")));
        EXPECT_EQ(w.file(), w.outside);
        // "Да" to the conflict writes the typed text and leaves as before.
        w.fake().boxes.clear();
        w.fake().answers = {rt::vbYes, rt::vbYes};
        EXPECT_THROW(way.act(f), platform::ProgramEnded);
        EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")));
    }
}

// The end of the session: nobody can answer. Typed, the typed text is written and the log says
// that it replaced another program's edit; nothing typed, the file keeps that edit. The news
// was kept either way: the status is a success.
TEST(OutsideEdits, TheSessionsEndKeepsTheTypingAndSaysWhatItReplaced)
{
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed);
        Opened w(Writers[3]);
        if (typed) w.type(QStringLiteral(" и моё"));
        w.editOutside();
        testing_support::LogCapture log;
        EXPECT_THROW(app::EndWithSession(w.f), platform::ProgramEnded);
        EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
        EXPECT_EQ(w.fake().exitStatus(), 0);
        if (typed) {
            EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")));
            EXPECT_TRUE(log.all().contains(QStringLiteral("the text typed replaces that edit"))) << log.all().toStdString();
        } else {
            EXPECT_EQ(w.file(), w.outside);
            EXPECT_TRUE(log.all().contains(QStringLiteral("nothing was typed"))) << log.all().toStdString();
        }
    }
}

// A checkpoint writes nothing over another program's edit and leaves the window as it was;
// once it is answered, the user is asked (typed) or the file's text is taken (nothing typed).
TEST(OutsideEdits, ACheckpointWritesNothingOverItAndSettlesOnceAnswered)
{
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed);
        Opened w(Writers[0]);
        Form1& f = w.f;
        if (typed) w.type(QStringLiteral(" и моё"));
        const QString shortNews = f.Text2.text();
        w.editOutside();
        EXPECT_EQ(app::SaveForSession(f), news::NewsSaved::Kept);
        EXPECT_EQ(w.file(), w.outside);
        EXPECT_EQ(f.Text2.text(), shortNews);
        EXPECT_TRUE(f.FrameNews.visible());
        EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());

        w.fake().answers = {rt::vbYes};
        app::SettleAfterSessionSave(f);
        EXPECT_EQ(w.fake().boxes.size(), typed ? 1 : 0) << app_test::boxesShown(w.fake());
        if (typed) {
            EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")));
        } else {
            EXPECT_EQ(w.file(), w.outside);
            EXPECT_EQ(f.Text1.text(), OutsideTitle);
        }
    }
}

// A save that failed to write (error 19): Выход and the title bar's close say that the news is
// not saved and ask, "Нет" the default; "Нет" keeps the program and every letter typed, and
// once the file can be written the next way out saves it.
TEST(FailedSave, ExitAndCloseSayTheNewsIsNotSavedAndAsk)
{
    for (const Way& way : WaysToLeave) {
        SCOPED_TRACE(way.name);
        Opened w(Writers[0]);
        Form1& f = w.f;
        w.type(QStringLiteral(" и моё"));
        const QByteArray before = w.file();
        w.fake().failingWrites.insert(w.pf.path(NewsFile));
        w.fake().answers = {rt::vbOK, rt::vbNo};
        way.act(f);
        ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
        EXPECT_EQ(w.fake().boxes[0].text, QStringLiteral("Произошла ошибка № 19"));
        const auto& question = w.fake().boxes[1];
        EXPECT_TRUE(question.text.startsWith(QStringLiteral("Новость не сохранена"))) << question.text.toStdString();
        EXPECT_TRUE(question.text.endsWith(QStringLiteral("\r\n\r\nЗакрыть программу без сохранения новости?")));
        EXPECT_EQ(question.buttons(), rt::vbYesNo);
        EXPECT_EQ(question.style & rt::vbDefaultButton2, rt::vbDefaultButton2);
        EXPECT_FALSE(w.fake().programEnded());
        EXPECT_TRUE(f.loaded());
        EXPECT_TRUE(f.Text2.text().endsWith(QStringLiteral(" и моё")));
        EXPECT_EQ(w.file(), before);

        w.fake().failingWrites.clear();
        w.fake().boxes.clear();
        w.fake().answers = {rt::vbYes};
        EXPECT_THROW(way.act(f), platform::ProgramEnded);
        EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")));
    }
}
