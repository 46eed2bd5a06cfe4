// Another program acts on the news file at the save's own moments, with the real writer on real
// files: while the new file is synced (before the writer's last look and its rename) and just
// after the rename. And another program removes the news file, or leaves it unreadable as a
// news; a write that fails on a switch; a checkpoint that finds the same conflict twice.
#include "AppTestSupport.h"

#include "app/Faces.h"
#include "app/Modes.h"
#include "app/Shell.h"
#include "news/NewsRecord.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "support/LogCapture.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

using app_test::Window;

const QString NewsFile = QStringLiteral("MyNews/0002.txt");
const QString OutsideTitle = QStringLiteral("Правка другой программы, длиннее своей");

QByteArray outsideRecord()
{
    news::NewsFields fields;
    fields.title = OutsideTitle;
    fields.category = QStringLiteral("Видео");
    fields.shortNews = QStringLiteral("Кратко извне");
    return testing_support::cp1251(news::BuildNewsRecord(fields) + QStringLiteral("\r\n"));
}

// Three news, the second opened from the list (in the editor unless told otherwise).
struct Opened : Window {
    QByteArray outside = outsideRecord();

    explicit Opened(bool editor = true)
    {
        for (int n = 1; n <= 3; ++n)
            app_test::addNews(pf, n, QStringLiteral("Новость %1").arg(n), QStringLiteral("Игры"));
        start();
        f.List6.setListIndex(1);
        if (editor) app::PictCom_MouseDown(f, 1);
        fake().boxes.clear();
    }
    ~Opened() { platform::writeHolds() = {}; }
    QString path() const { return pf.path(NewsFile); }
    void type(const QString& text) { f.Text2.setText(f.Text2.text() + text); }
    QByteArray file() const { return pf.readBytes(NewsFile); }
    bool fileThere() const { return QFile::exists(path()); }
    void editOutside() const { editOutside(path()); }
    // Written in place, as a shell's redirection writes.
    void editOutside(const QString& file) const
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(outside), outside.size());
    }
    // A file of its own renamed over the target, as many editors save.
    void replaceOutside(const QString& file) const
    {
        const QString own = QFileInfo(file).absolutePath() + QStringLiteral("/outside.tmp");
        editOutside(own);
        ASSERT_EQ(::rename(QFile::encodeName(own).constData(), QFile::encodeName(file).constData()), 0);
    }
    void removeOutside() const { ASSERT_TRUE(QFile::remove(path())); }
    // The other program acts once, at the writer's hold, on the news file only.
    void atHold(std::function<void(const QString&)> platform::WriteHolds::*hold, std::function<void()> act)
    {
        platform::writeHolds().*hold = [this, act, done = false](const QString& written) mutable {
            if (done || written != path()) return;
            done = true;
            act();
        };
    }
    bool typedKept() const { return f.Text2.text().endsWith(QStringLiteral(" и моё")); }
};

using Hold = std::function<void(const QString&)> platform::WriteHolds::*;

void leaveForList(Form1& f) { app::PictCom_MouseDown(f, 0); }   // НОВОСТИ
// Another page of the editor: its save keeps the window in the editor.
void otherEditorTab(Form1& f) { (f.Option4.value() ? f.Option3 : f.Option4).setValue(true); }

// The ways out of the editor that save the news first.
struct Way {
    const char* name;
    std::function<void(Form1&)> act;
};
const Way WaysOutOfTheEditor[] = {
    {"НОВОСТИ", leaveForList},
    {"ШАБЛОНЫ", [](Form1& f) { app::PictCom_MouseDown(f, 2); }},
    {"ПРОГРАММЫ", [](Form1& f) { app::PictCom_MouseDown(f, 3); }},
    {"editor tab", otherEditorTab},
};

} // namespace

// Another program writes the news while the save's new file is synced. Nothing typed: the edit
// stays, nothing is written, the editor shows it. Typed: the user is asked; at the session's
// end the typed text is written and the log says what it replaced, status 0.
TEST(SaveMoment, AnEditWhileTheNewFileIsSyncedIsSettledAsAnyOutsideEdit)
{
    struct Case {
        const char* name;
        bool typed, atEnd;
        int answer;
    };
    for (const Case c : {Case{"nothing typed, НОВОСТИ", false, false, 0}, Case{"nothing typed, end", false, true, 0},
                         Case{"typed, НОВОСТИ, Отмена", true, false, rt::vbCancel},
                         Case{"typed, НОВОСТИ, Да", true, false, rt::vbYes}, Case{"typed, end", true, true, 0}}) {
        SCOPED_TRACE(c.name);
        Opened w;
        Form1& f = w.f;
        if (c.typed) w.type(QStringLiteral(" и моё"));
        w.atHold(&platform::WriteHolds::afterSync, [&w] { w.editOutside(); });
        w.fake().answers = {c.answer};
        testing_support::LogCapture log;
        if (c.atEnd) {
            EXPECT_THROW(app::EndWithSession(f), platform::ProgramEnded);
            EXPECT_EQ(w.fake().exitStatus(), 0);
            EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
            if (c.typed) {
                EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")));
                EXPECT_TRUE(log.all().contains(QStringLiteral("the text typed replaces that edit"))) << log.all().toStdString();
            } else {
                EXPECT_EQ(w.file(), w.outside);
                EXPECT_TRUE(log.all().contains(QStringLiteral("nothing was typed - it stays as it is")))
                    << log.all().toStdString();
                EXPECT_FALSE(log.all().contains(QStringLiteral("the news being edited is saved")));
            }
            continue;
        }
        leaveForList(f);
        if (!c.typed) {
            EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
            EXPECT_EQ(w.file(), w.outside);
            EXPECT_EQ(f.Text1.text(), OutsideTitle);
            EXPECT_TRUE(f.Frame10.visible());
            continue;
        }
        ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        EXPECT_TRUE(w.fake().boxes[0].text.contains(QStringLiteral("изменила другая программа")));
        if (c.answer == rt::vbYes) {
            EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")));
            EXPECT_TRUE(f.Frame10.visible());
        } else {
            EXPECT_EQ(w.file(), w.outside);
            EXPECT_TRUE(f.FrameNews.visible());
            EXPECT_TRUE(w.typedKept());
        }
    }
}

// Another program writes the news just after the save's rename, before the program could look
// at the path: the stamp kept is the one of the file written, so the next save sees the edit.
// Nothing typed since: it stays (the next editor page shows it, the session's end keeps it). Typed
// since: the user is asked; at the session's end the typed text replaces it, and the log says so.
TEST(SaveMoment, AnEditJustAfterTheRenameIsSeenByTheNextSave)
{
    for (const bool atEnd : {false, true}) {
        for (const bool typedAfter : {false, true}) {
            SCOPED_TRACE(std::string(atEnd ? "end" : "editor tab") + (typedAfter ? ", typed" : ""));
            Opened w;
            Form1& f = w.f;
            w.type(QStringLiteral(" и"));
            w.atHold(&platform::WriteHolds::afterRename, [&w] { w.editOutside(); });
            otherEditorTab(f);   // the save writes; the other program writes right after
            ASSERT_EQ(w.file(), w.outside);
            ASSERT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
            if (typedAfter) w.type(QStringLiteral(" моё"));
            testing_support::LogCapture log;
            if (atEnd) {
                EXPECT_THROW(app::EndWithSession(f), platform::ProgramEnded);
                EXPECT_EQ(w.fake().exitStatus(), 0);
                if (typedAfter) {
                    EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")));
                    EXPECT_TRUE(log.all().contains(QStringLiteral("the text typed replaces that edit")));
                } else {
                    EXPECT_EQ(w.file(), w.outside);
                }
                continue;
            }
            w.fake().answers = {rt::vbCancel};
            otherEditorTab(f);   // its save sees the edit
            if (!typedAfter) {
                EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
                EXPECT_EQ(f.Text1.text(), OutsideTitle);
                leaveForList(f);
                EXPECT_EQ(w.file(), w.outside);
            } else {
                ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
                EXPECT_EQ(w.file(), w.outside);
                EXPECT_TRUE(w.typedKept());
            }
        }
    }
}

// "Новая новость" and "Клонировать" (on the list page and in the editor) make the news' file;
// another program writes it just after it got its name, before the program has looked at it
// (in place, or with a file of its own renamed onto it). The stamp kept is that of the file the
// program made, so the edit is seen as any other: nothing typed, the editor takes its text
// without a box, and it stays in the file after НОВОСТИ.
TEST(NewNewsMoment, AnEditJustAfterTheNewFileGotItsNameIsKept)
{
    struct Way {
        const char* name;
        void (*make)(Form1&);
    };
    const Way ways[] = {{"Новая новость", [](Form1& f) { news::PictCom1_MouseDown(f, 0); }},
                        {"Клонировать", [](Form1& f) { news::PictCom1_MouseDown(f, 1); }}};
    for (const Way& way : ways) {
        for (const bool inEditor : {false, true}) {
            for (const bool byRename : {false, true}) {
                SCOPED_TRACE(std::string(way.name) + (inEditor ? " in the editor" : " on the list page") +
                             (byRename ? ", renamed onto" : ", written in place"));
                Opened w(inEditor);
                Form1& f = w.f;
                const QString made = w.pf.path(QStringLiteral("MyNews/0004.txt"));
                platform::writeHolds().afterRename = [&w, byRename, made, done = false](const QString& written) mutable {
                    if (done || written != made) return;
                    done = true;
                    if (byRename) w.replaceOutside(made);
                    else w.editOutside(made);
                };
                way.make(f);
                ASSERT_EQ(f.CurrentNewsFile, QStringLiteral("0004.txt"));
                ASSERT_EQ(w.pf.readBytes(QStringLiteral("MyNews/0004.txt")), w.outside) << "written over at once";
                EXPECT_EQ(f.Text1.text(), OutsideTitle);
                leaveForList(f);
                EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
                EXPECT_TRUE(f.Frame10.visible());
                ASSERT_EQ(w.pf.readBytes(QStringLiteral("MyNews/0004.txt")), w.outside);
            }
        }
    }
}

// The program's own save, with nobody else at the file: the next saves write without a box,
// and a second click on the row reads nothing (the rename moved only the file's change time).
TEST(SaveMoment, TheProgramsOwnWriteIsNoOutsideEdit)
{
    Opened w;
    Form1& f = w.f;
    for (int i = 0; i < 3; ++i) {
        w.type(QStringLiteral(" и моё"));
        leaveForList(f);
        app::PictCom_MouseDown(f, 1);
    }
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
    EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё и моё и моё")));
    leaveForList(f);
    f.Text1.setText(QStringLiteral("не из файла"));   // what a read would replace
    f.List6.setListIndex(1);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("не из файла"));
}

// A news removed by another program, nothing typed: it stays removed after a switch, and the
// window shows the news list with no news current; at the session's end too (logged, status 0).
TEST(OutsideRemoval, NothingTypedTheNewsStaysRemoved)
{
    for (const Way& c : WaysOutOfTheEditor) {
        SCOPED_TRACE(c.name);
        Opened w;
        Form1& f = w.f;
        w.removeOutside();
        c.act(f);
        EXPECT_FALSE(w.fileThere());
        EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
        EXPECT_TRUE(f.Frame10.visible());
        EXPECT_FALSE(f.Frame7.visible());
        EXPECT_FALSE(f.FrameNews.visible());
        EXPECT_TRUE(f.CurrentNewsFile.isEmpty());
        EXPECT_EQ(f.File1.items(), (QStringList{QStringLiteral("0001.txt"), QStringLiteral("0003.txt")}));
        EXPECT_EQ(f.List6.listIndex(), -1);
        EXPECT_FALSE(f.Option1.enabled());
        // Выход then asks only whether to leave, and writes nothing.
        w.fake().answers = {rt::vbYes};
        EXPECT_THROW(app::PictCom_MouseDown(f, 7), platform::ProgramEnded);
        ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        EXPECT_EQ(w.fake().boxes[0].text, QStringLiteral("Вы точно хотите выйти?"));
        EXPECT_FALSE(w.fileThere());
    }
    Opened w;
    w.removeOutside();
    testing_support::LogCapture log;
    EXPECT_THROW(app::EndWithSession(w.f), platform::ProgramEnded);
    EXPECT_EQ(w.fake().exitStatus(), 0);
    EXPECT_FALSE(w.fileThere());
    EXPECT_TRUE(log.all().contains(QStringLiteral("was removed by another program and nothing was typed - it stays removed")))
        << log.all().toStdString();
}

// Typed too: the user is asked before either is dropped. "Да" writes the typed text anew,
// "Нет" leaves the news removed (the list shown), "Отмена" (the default and Escape) leaves both
// (the editor shown, the typing in it). At the session's end the typed text is written anew.
TEST(OutsideRemoval, TypedTheUserDecides)
{
    for (const int answer : {rt::vbYes, rt::vbNo, rt::vbCancel}) {
        SCOPED_TRACE(answer);
        Opened w;
        Form1& f = w.f;
        w.type(QStringLiteral(" и моё"));
        w.removeOutside();
        w.fake().answers = {answer};
        leaveForList(f);
        ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        const auto& box = w.fake().boxes[0];
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Файл новости удалила другая программа, пока новость была "
                                                       "открыта здесь:\r\n\r\n") + w.path()))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QStringLiteral("Нет - оставить новость удалённой; набранное пропадёт.")));
        EXPECT_EQ(box.buttons(), rt::vbYesNoCancel);
        EXPECT_EQ(box.style & rt::vbDefaultButton3, rt::vbDefaultButton3);
        EXPECT_EQ(box.title, f.caption());
        EXPECT_EQ(w.fileThere(), answer == rt::vbYes);
        if (answer == rt::vbYes) {
            EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")));
            EXPECT_TRUE(f.File1.items().contains(QStringLiteral("0002.txt")));
            EXPECT_TRUE(f.Frame10.visible());
        } else if (answer == rt::vbNo) {
            EXPECT_TRUE(f.Frame10.visible());
            EXPECT_TRUE(f.CurrentNewsFile.isEmpty());
        } else {
            EXPECT_TRUE(f.FrameNews.visible());
            EXPECT_TRUE(w.typedKept());
            // Выход asks before it drops the typing.
            w.fake().boxes.clear();
            w.fake().answers = {rt::vbCancel, rt::vbNo};
            app::PictCom_MouseDown(f, 7);
            ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
            EXPECT_EQ(w.fake().boxes[1].text, QStringLiteral("Закрыть программу без сохранения новости?"));
            EXPECT_FALSE(w.fake().programEnded());
        }
    }
    Opened w;
    w.type(QStringLiteral(" и моё"));
    w.removeOutside();
    testing_support::LogCapture log;
    EXPECT_THROW(app::EndWithSession(w.f), platform::ProgramEnded);
    EXPECT_EQ(w.fake().exitStatus(), 0);
    EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")));
    EXPECT_TRUE(log.all().contains(QStringLiteral("the text typed is written anew"))) << log.all().toStdString();
}

// Removed while the writer syncs its new file: the writer's last look finds no file there.
TEST(OutsideRemoval, RemovedWhileTheNewFileIsSyncedStaysRemoved)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed);
        Opened w;
        if (typed) w.type(QStringLiteral(" и моё"));
        w.atHold(&platform::WriteHolds::afterSync, [&w] { w.removeOutside(); });
        w.fake().answers = {rt::vbCancel};
        leaveForList(w.f);
        EXPECT_FALSE(w.fileThere());
        EXPECT_EQ(w.fake().boxes.size(), typed ? 1 : 0) << app_test::boxesShown(w.fake());
        EXPECT_EQ(w.f.FrameNews.visible(), typed);
        EXPECT_EQ(w.f.Frame10.visible(), !typed);
    }
}

// The list page shown, the current news' file removed, no return to the window since: a second
// click on its row reads nothing and tells nothing.
TEST(OutsideRemoval, ASecondClickOnTheRowReadsNothing)
{
    Opened w(false);
    Form1& f = w.f;
    const QString title = f.Text1.text();
    w.removeOutside();
    f.List6.Click();
    f.List6.setListIndex(1);
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
    EXPECT_FALSE(f.NewsLoadFailed);
    EXPECT_EQ(f.Text1.text(), title);
    EXPECT_TRUE(f.Option1.enabled());
}

// Another program leaves the open news unreadable as a news, nothing typed: the next way out of
// the editor tells once (error 4), locks the news and shows the news list.
TEST(OutsideUnreadable, TheNextSwitchTellsOnceAndGoesBackToTheList)
{
    for (const Way& c : WaysOutOfTheEditor) {
        SCOPED_TRACE(c.name);
        Opened w;
        Form1& f = w.f;
        w.outside = "not a news at all, and longer than any stamp's doubt\r\n";
        w.editOutside();
        c.act(f);
        ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        EXPECT_EQ(w.fake().boxes[0].text, QStringLiteral("Произошла ошибка № 4"));
        EXPECT_TRUE(f.Frame10.visible());
        EXPECT_FALSE(f.Frame7.visible());
        EXPECT_FALSE(f.FrameNews.visible());
        EXPECT_TRUE(f.NewsLoadFailed);
        EXPECT_FALSE(f.Option1.enabled());
        EXPECT_EQ(w.file(), w.outside);
    }
}

// A write that fails for real (a full file system) on a switch away from the editor: error 19,
// and the window stays in the editor with every text typed; another news selected later does
// not drop it unasked, since the list is never shown.
TEST(FailedSwitch, AWriteThatFailsKeepsTheEditor)
{
    Opened w;
    Form1& f = w.f;
    testing_support::SmallDisk disk(w.pf.path(QStringLiteral("MyNews")), 256);
    KIPORA_REQUIRE_SMALL_DISK(disk);
    w.type(QStringLiteral(" и моё"));
    const QByteArray before = w.file();
    disk.fill();
    for (const Way& way : WaysOutOfTheEditor) {
        SCOPED_TRACE(way.name);
        w.fake().boxes.clear();
        way.act(f);
        ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        EXPECT_EQ(w.fake().boxes[0].text, QStringLiteral("Произошла ошибка № 19"));
        EXPECT_TRUE(f.FrameNews.visible());
        EXPECT_FALSE(f.Frame10.visible());
        EXPECT_TRUE(f.Option1.value());
        EXPECT_TRUE(w.typedKept());
        EXPECT_EQ(w.file(), before);
    }
    disk.release();
    w.fake().boxes.clear();
    leaveForList(f);
    EXPECT_TRUE(f.Frame10.visible()) << app_test::boxesShown(w.fake());
    EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")));
}

// Checkpoints that find the same conflict: one question, asked once the first checkpoint is
// answered; a second checkpoint while it is open, or before it is asked, asks nothing again
// after Отмена.
TEST(OutsideEditCheckpoints, OneQuestionPerConflict)
{
    for (const bool whileOpen : {false, true}) {
        SCOPED_TRACE(whileOpen);
        Opened w;
        Form1& f = w.f;
        w.type(QStringLiteral(" и моё"));
        w.editOutside();
        EXPECT_EQ(app::SaveForSession(f), news::NewsSaved::Kept);
        if (!whileOpen) {
            EXPECT_EQ(app::SaveForSession(f), news::NewsSaved::Kept);
        }
        int nested = 0;
        if (whileOpen) {
            w.fake().duringBox = [&](const platform::RecordedBox&) {
                if (nested++) return;
                EXPECT_EQ(app::SaveForSession(f), news::NewsSaved::Kept);
                app::SettleAfterSessionSave(f);   // as the idle call queued for it would
            };
        }
        w.fake().answers = {rt::vbCancel, rt::vbCancel};
        app::SettleAfterSessionSave(f);
        app::SettleAfterSessionSave(f);   // the second checkpoint's queued settling
        EXPECT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        EXPECT_EQ(w.file(), w.outside);
        EXPECT_TRUE(w.typedKept());
        w.fake().duringBox = nullptr;
        // A later checkpoint is a conflict settled anew.
        EXPECT_EQ(app::SaveForSession(f), news::NewsSaved::Kept);
        w.fake().answers = {rt::vbYes};
        app::SettleAfterSessionSave(f);
        EXPECT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
        EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")));
    }
}

namespace {

// The boxes that ask about another program's edit or removal of the news file.
int outsideEditQuestions(const platform::FakePlatform& fake)
{
    int n = 0;
    for (const auto& box : fake.boxes)
        n += box.text.contains(QStringLiteral("другая программа, пока новость была открыта здесь")) ? 1 : 0;
    return n;
}

void exitButton(Form1& f) { app::PictCom_MouseDown(f, 7); }   // Выход

} // namespace

// The user's own save asks about another program's edit (or removal) of the news; a checkpoint
// comes while that box is open and finds the same conflict. It writes nothing, and its settling,
// run once the user's handler is done (as the idle call runs it), asks nothing more: one question
// per conflict, whoever asked it first.
TEST(OutsideEditCheckpoints, ACheckpointWhileTheUsersSaveAsksAddsNoQuestion)
{
    struct Case {
        const char* name;
        void (*act)(Form1&);
        bool removed;
        int answer;
    };
    for (const Case c : {Case{"НОВОСТИ, Отмена", leaveForList, false, rt::vbCancel},
                         Case{"Выход, Отмена", exitButton, false, rt::vbCancel},
                         Case{"editor tab, Отмена", otherEditorTab, false, rt::vbCancel},
                         Case{"НОВОСТИ, Да", leaveForList, false, rt::vbYes},
                         Case{"НОВОСТИ, Нет", leaveForList, false, rt::vbNo},
                         Case{"removed, НОВОСТИ, Отмена", leaveForList, true, rt::vbCancel},
                         Case{"removed, Выход, Отмена", exitButton, true, rt::vbCancel}}) {
        SCOPED_TRACE(c.name);
        Opened w;
        Form1& f = w.f;
        w.type(QStringLiteral(" и моё"));
        if (c.removed) w.removeOutside();
        else w.editOutside();
        int checkpoints = 0;
        w.fake().duringBox = [&](const platform::RecordedBox&) {
            if (checkpoints++) return;
            EXPECT_EQ(app::SaveForSession(f), c.removed ? news::NewsSaved::KeptRemoved : news::NewsSaved::Kept);
        };
        // The answer to the question; Выход then asks whether to leave: Нет.
        w.fake().answers = {c.answer, rt::vbNo, rt::vbNo, rt::vbNo};
        c.act(f);
        w.fake().duringBox = nullptr;
        app::SettleAfterSessionSave(f);
        EXPECT_GT(checkpoints, 0);
        EXPECT_EQ(outsideEditQuestions(w.fake()), 1) << app_test::boxesShown(w.fake());
        EXPECT_FALSE(w.fake().programEnded());
        switch (c.answer) {
        case rt::vbCancel:
            EXPECT_TRUE(w.typedKept());
            EXPECT_TRUE(f.FrameNews.visible());
            EXPECT_EQ(w.fileThere(), !c.removed);
            if (!c.removed) {
                EXPECT_EQ(w.file(), w.outside);
            }
            break;
        case rt::vbYes:
            EXPECT_TRUE(w.pf.readText(NewsFile).contains(QStringLiteral("Новость 2 и моё")));
            break;
        default:
            EXPECT_EQ(f.Text1.text(), OutsideTitle);
            EXPECT_EQ(w.file(), w.outside);
        }
    }
}

// A checkpoint finds another program's edit with nothing typed; once it is answered its settling
// takes the file into the editor. The window stays as the user left it: the lists keep their
// selection, by the file it names (a news added before it meanwhile moves its row), the row
// shows the file's new title, and the folder is listed once.
TEST(OutsideEditCheckpoints, ASettleThatTakesTheFileKeepsTheSelectionAndListsOnce)
{
    struct Case {
        const char* name;
        bool editor, newsAddedBefore;
    };
    for (const Case c : {Case{"list page", false, false}, Case{"list page, a news added before", false, true},
                         Case{"editor", true, false}}) {
        SCOPED_TRACE(c.name);
        Opened w(c.editor);
        Form1& f = w.f;
        // The files the lists' selected rows name ("" for none).
        const auto named = [&f](int row) { return row >= 0 ? f.File1.list(row) : QString(); };
        const QString inList = named(f.List6.listIndex()), inFiles = named(f.File1.listIndex());
        if (!c.editor) {
            ASSERT_EQ(inList, QStringLiteral("0002.txt"));
        }
        w.editOutside();
        if (c.newsAddedBefore) app_test::addNews(w.pf, 0, QStringLiteral("Новость 0"), QStringLiteral("Игры"));
        EXPECT_EQ(app::SaveForSession(f), news::NewsSaved::Kept);
        const int listings = w.fake().listings;
        app::SettleAfterSessionSave(f);
        EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
        EXPECT_EQ(f.Text1.text(), OutsideTitle);
        EXPECT_EQ(w.file(), w.outside);
        EXPECT_EQ(named(f.List6.listIndex()), inList);
        EXPECT_EQ(named(f.File1.listIndex()), inFiles);
        const int row = c.newsAddedBefore ? 2 : 1;
        EXPECT_TRUE(f.List6.list(row).endsWith(OutsideTitle)) << f.List6.list(row).toStdString();
        EXPECT_EQ(w.fake().listings - listings, 1);
        EXPECT_EQ(f.FrameNews.visible(), c.editor);
        EXPECT_EQ(f.Frame10.visible(), !c.editor);
    }
}

// Another program changes the news while text is typed; the user is asked, and while the box is
// open the other program removes the file. "Нет" (open the news from its file) finds no file: the
// news stays removed, as a removal leaves it (the list, no current news), and no error is shown.
// Asked by the user's save or by a checkpoint's settling alike.
TEST(OutsideRemoval, RemovedWhileTheChangedBoxIsOpenAnsweredNo)
{
    for (const bool atCheckpoint : {false, true}) {
        SCOPED_TRACE(atCheckpoint ? "checkpoint's settling" : "НОВОСТИ");
        Opened w;
        Form1& f = w.f;
        w.type(QStringLiteral(" и моё"));
        w.editOutside();
        w.fake().duringBox = [&w](const platform::RecordedBox&) {
            if (w.fileThere()) w.removeOutside();
        };
        w.fake().answers = {rt::vbNo};
        if (atCheckpoint) {
            EXPECT_EQ(app::SaveForSession(f), news::NewsSaved::Kept);
            app::SettleAfterSessionSave(f);
        } else {
            leaveForList(f);
        }
        ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        EXPECT_TRUE(w.fake().boxes[0].text.contains(QStringLiteral("изменила другая программа")));
        EXPECT_FALSE(w.fileThere());
        EXPECT_FALSE(f.NewsLoadFailed);
        EXPECT_TRUE(f.CurrentNewsFile.isEmpty());
        EXPECT_TRUE(f.Frame10.visible());
        EXPECT_EQ(f.File1.items(), (QStringList{QStringLiteral("0001.txt"), QStringLiteral("0003.txt")}));
        EXPECT_EQ(f.List6.listIndex(), -1);
    }
}

// ШАБЛОНЫ on a news that another program removed, with its marks file: the marks file is not
// made anew beside no news, whatever the user answers about the typing.
TEST(OutsideRemoval, TemplatesMakeNoMarksFileForARemovedNews)
{
    const QString marks = QStringLiteral("MyNews/0002_Stat.kpb");
    for (const int answer : {0, int(rt::vbNo), int(rt::vbCancel)}) {
        SCOPED_TRACE(answer);
        Opened w;
        Form1& f = w.f;
        if (answer) w.type(QStringLiteral(" и моё"));
        w.removeOutside();
        QFile::remove(w.pf.path(marks));
        w.fake().answers = {answer};
        app::PictCom_MouseDown(f, 2);
        EXPECT_FALSE(w.fileThere());
        EXPECT_FALSE(QFile::exists(w.pf.path(marks)));
        EXPECT_EQ(w.fake().boxes.size(), answer ? 1 : 0) << app_test::boxesShown(w.fake());
    }
}

// What a save for the desktop session logs, in each case where another program acted on the
// news file: each line says what happened, and no line says what did not.
TEST(SessionLog, EachLineSaysWhatHappened)
{
    struct Case {
        const char* name;
        std::function<void(Opened&)> act;   // before the logged save
        bool atEnd;
        const char* says;
        const char* saysNot;
    };
    const auto mkFolder = [](Opened& w) {
        w.removeOutside();
        ASSERT_TRUE(QDir().mkdir(w.path()));
    };
    const Case cases[] = {
        {"removed, checkpoint", [](Opened& w) { w.removeOutside(); }, false,
         "the news being edited is not saved - another program removed its file", "changed its file"},
        {"removed, typed, checkpoint", [](Opened& w) { w.type(QStringLiteral(" и моё")); w.removeOutside(); }, false,
         "the news being edited is not saved - another program removed its file", "changed its file"},
        {"changed, checkpoint", [](Opened& w) { w.editOutside(); }, false,
         "the news being edited is not saved - another program changed its file", "removed"},
        {"a folder in its place, end", mkFolder, true,
         "a folder that another program put in place of the news file stays there - nothing is written: 0002.txt",
         "keeps the text"},
        {"taken at a checkpoint with nothing typed, end",
         [](Opened& w) {
             w.editOutside();
             ASSERT_EQ(app::SaveForSession(w.f), news::NewsSaved::Kept);
             app::SettleAfterSessionSave(w.f);
             ASSERT_EQ(w.f.Text1.text(), OutsideTitle);
         },
         true,
         "the news being edited is saved as it was taken from another program's edit, nothing typed since: 0002.txt",
         "another program changed its file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened w;
        c.act(w);
        if (HasFatalFailure()) return;
        testing_support::LogCapture log;
        if (c.atEnd) {
            EXPECT_THROW(app::EndWithSession(w.f), platform::ProgramEnded);
            EXPECT_EQ(w.fake().exitStatus(), 0);
        } else {
            app::SaveForSession(w.f);
        }
        EXPECT_TRUE(log.all().contains(QString::fromUtf8(c.says))) << log.all().toStdString();
        EXPECT_FALSE(log.all().contains(QString::fromUtf8(c.saysNot))) << log.all().toStdString();
        EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
    }
}
