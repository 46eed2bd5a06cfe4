// Another program writes or removes the news open in the real program: nothing is written over
// it unasked, and the user's answer decides.
#include "SessionTestSupport.h"



using namespace session_test;

// Another program writes the news open in the editor, in place. Nothing typed, "НОВОСТИ" takes
// its text, byte for byte, and the editor shows it. Typed then, and written again from outside:
// the next switch asks, Enter (the default) keeps both; SIGTERM then writes the typing and the
// log says what it replaced.
TEST(OutsideEdit, TheRealProgramNeverWritesOverItUnasked)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title mine"), QStringLiteral("Short mine")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short mine")));
    program.click(spots().newsTab);
    ASSERT_TRUE(waitFor([&] { return holds(install.news(), "Short mine"); }, Long));
    program.click(spots().editorTab);
    // The switch to the editor has been handled (with its save) before the other program
    // writes: the copy comes after it.
    program.click(spots().title);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Title mine")));

    auto writeInPlace = [&](const char* title) { return writeNewsInPlace(install, title); };
    const QByteArray first = writeInPlace("Title outside");
    program.click(spots().newsTab);
    program.click(spots().editorTab);
    program.click(spots().title);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Title outside")));
    EXPECT_EQ(install.news(), first);

    program.click(spots().shortNews);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    program.type(QStringLiteral(" typed"));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short outside typed")));
    const QByteArray second = writeInPlace("Title outside again");
    program.click(spots().newsTab);
    ASSERT_FALSE(answerBox(program, {program.main}, QStringLiteral("Return")).isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(waitFor([&] { return program.windows() == QStringList{program.main}; }, Long));
    EXPECT_EQ(install.news(), second);
    program.click(spots().shortNews);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short outside typed")));

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(install.news(), "Short outside typed")) << install.news().left(300).toStdString();
    EXPECT_TRUE(program.log().contains(QStringLiteral("the text typed replaces that edit"))) << program.log().toStdString();
}

// Another program writes the news open in the editor while text is typed; НОВОСТИ asks, and
// while the box is open the other program removes the file. Нет (open the news from its file)
// then finds no file: the news stays removed, as a removal leaves it, and no error box follows;
// SIGTERM has no news to save and writes none anew.
TEST(OutsideEdit, ARemovalWhileTheBoxAsksIsARemovalAfterNo)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title no"), QStringLiteral("Short no")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short no")));
    writeNewsInPlace(install, "Title outside");
    program.click(spots().newsTab);
    const QString box = newBox(program, {program.main});
    ASSERT_FALSE(box.isEmpty()) << program.log().toStdString();
    const QString file = install.pf.path(QStringLiteral("MyNews/0001.txt"));
    ASSERT_TRUE(QFile::remove(file));
    // The buttons run Да, Нет, Отмена; Отмена has the keyboard.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    program.xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return !program.windows().contains(box); }, Long)) << program.log().toStdString();

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(program.log().contains(QStringLiteral("error box"))) << program.log().toStdString();
    EXPECT_TRUE(program.log().contains(QStringLiteral("no news to save"))) << program.log().toStdString();
}

// Another program removes the news open in the editor. Nothing typed: SIGTERM leaves it removed
// (status 0, the log says so). Typed since: SIGTERM writes the typing anew and says so.
TEST(OutsideEdit, TheRealProgramLeavesARemovedNewsRemovedUnlessTyped)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed);
        Install install;
        Running program(install, display(*x));
        ASSERT_TRUE(program.started()) << program.log().toStdString();
        ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title gone"), QStringLiteral("Short gone")));
        ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short gone")));
        program.click(spots().newsTab);
        ASSERT_TRUE(waitFor([&] { return holds(install.news(), "Short gone"); }, Long));
        program.click(spots().editorTab);
        // The switch to the editor has been handled (with its save) before the other program
        // removes the file: the copy comes after it.
        program.click(spots().shortNews);
        ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short gone")));
        const QString file = install.pf.path(QStringLiteral("MyNews/0001.txt"));
        ASSERT_TRUE(QFile::remove(file));
        if (typed) {
            program.click(spots().shortNews);
            program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
            program.type(QStringLiteral(" typed"));
            ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short gone typed")));
        }
        program.signal(SIGTERM);
        EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
        EXPECT_EQ(QFile::exists(file), typed);
        if (typed) {
            EXPECT_TRUE(holds(install.news(), "Short gone typed")) << install.news().left(300).toStdString();
            EXPECT_TRUE(program.log().contains(QStringLiteral("the text typed is written anew"))) << program.log().toStdString();
        } else {
            EXPECT_TRUE(program.log().contains(QStringLiteral("it stays removed"))) << program.log().toStdString();
        }
    }
}

// Another program removes the news open in the editor while text is typed in it; a click on
// НОВОСТИ asks. The box belongs to the main window and is answered with the keyboard, as a user
// does: Escape (Отмена) keeps the typing in the editor and writes nothing; Да writes it anew;
// Нет leaves the news removed.
class RemovedWhileTyped : public ::testing::TestWithParam<bool> {};

TEST_P(RemovedWhileTyped, TheBoxKeepsWritesAnewOrLeavesItRemoved)
{
    WM_SESSION(x);
    if (GetParam()) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title gone"), QStringLiteral("Short gone")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short gone")));
    program.click(spots().newsTab);
    ASSERT_TRUE(waitFor([&] { return holds(install.news(), "Short gone"); }, Long));
    const QString file = install.pf.path(QStringLiteral("MyNews/0001.txt"));
    // Typed, removed outside, НОВОСТИ; the box is answered with the keys given.
    // The typing has reached the program (after the switch to the editor and its save) before
    // the other program removes the file.
    auto removeTypedAndSwitch = [&](const QString& typed, const QString& shortNews, const QStringList& keys) {
        program.click(spots().editorTab);
        program.click(spots().shortNews);
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
        program.type(typed);
        ASSERT_TRUE(typedTextArrived(program, shortNews));
        ASSERT_TRUE(QFile::remove(file));
        program.click(spots().newsTab);
        ASSERT_TRUE(program.showsWindows(2)) << program.log().toStdString();
        const QString box = program.windows().last();
        const QString owner = xTool(display(*x), QStringLiteral("xprop"),
                                    {QStringLiteral("-id"), box, QStringLiteral("WM_TRANSIENT_FOR")});
        EXPECT_TRUE(owner.trimmed().endsWith(QStringLiteral("0x") + QString::number(program.main.toULongLong(), 16)))
            << owner.toStdString();
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        program.xdotool(QStringList{QStringLiteral("key")} + keys);
        ASSERT_TRUE(waitFor([&] { return program.windows().size() == 1; }, Long));
    };
    removeTypedAndSwitch(QStringLiteral(" kept"), QStringLiteral("Short gone kept"), {QStringLiteral("Escape")});
    if (HasFatalFailure()) return;
    EXPECT_FALSE(QFile::exists(file));
    program.click(spots().shortNews);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short gone kept")));
    // Да: the typing is written anew. The buttons run Да, Нет, Отмена; Отмена has the keyboard.
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    program.type(QStringLiteral(" more"));
    program.click(spots().newsTab);
    ASSERT_TRUE(program.showsWindows(2)) << program.log().toStdString();
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), program.windows().last()});
    program.xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"),
                     QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return holds(install.news(), "Short gone kept more"); }, Long))
        << install.news().left(300).toStdString();
    // Нет: the news stays removed, and the list has no row for it.
    removeTypedAndSwitch(QStringLiteral(" dropped"), QStringLiteral("Short gone kept more dropped"),
                         {QStringLiteral("shift+Tab"), QStringLiteral("Return")});
    if (HasFatalFailure()) return;
    program.click(spots().newsTab);
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_FALSE(QFile::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Desktops, RemovedWhileTyped, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "openbox" : "bare"; });
