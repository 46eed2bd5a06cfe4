// Handing the post to the text editor through DateKP/News.txt.
#include "post/core/BuildRig.h"

#include <gtest/gtest.h>

using namespace post_test;

namespace {

// Each test gets a fresh BuildRig. f and p are references into it, declared after rig, so they are
// bound only once the rig is built.
class ExportToEditor : public ::testing::Test {
protected:
    BuildRig rig;
    Form1& f = rig.f();
    platform::FakePlatform& p = rig.platform();
    // The path is plain concatenation, so sAdress must already end with a separator. The test with
    // a blank in the folder sets its own sAdress with a trailing slash, and this path follows it.
    QString newsPath() const { return f.sAdress + QStringLiteral("DateKP/News.txt"); }
};

TEST_F(ExportToEditor, WritesThePostAsShownOpensTheFileAndMinimises)
{
    const forms::Picture normal = forms::makeFace(QStringLiteral("В блокноте"), 94, 74, forms::FaceKind::Normal);
    const forms::Picture pressed = forms::makeFace(QStringLiteral("В блокноте"), 94, 74, forms::FaceKind::Pressed);
    f.Command17.setPicture(normal);
    // Control index 1 of PictCom4 is loaded only when it is missing. It then gets the pressed
    // face, so the test can see that the press puts the normal face back there.
    if (!f.PictCom4.exists(1)) f.PictCom4.load(1);
    f.PictCom4[1].setPicture(pressed);
    f.Text7.setText(QStringLiteral("Пост\r\nс правкой"));
    // sLastPost differs from Text7 on purpose: the file must get the text as shown, not the post
    // as built before the edit.
    f.sLastPost = QStringLiteral("built before the edit");
    f.Command17.press();

    // The expected bytes are the cp1251 form of the text, with one CRLF appended after the last
    // line.
    EXPECT_EQ(rig.folder().readBytes(QStringLiteral("DateKP/News.txt")),
              testing_support::cp1251(QStringLiteral("Пост\r\nс правкой\r\n")));
    // The file is handed over as one document, never inside a command line.
    EXPECT_EQ(p.opened, QStringList{newsPath()});
    EXPECT_TRUE(p.started.isEmpty());
    // A successful open minimises the main window and shows no box.
    EXPECT_EQ(f.windowState(), forms::vbMinimized);
    EXPECT_EQ(f.PictCom4[1].picture(), normal);
    EXPECT_TRUE(p.boxes.isEmpty());
}

TEST_F(ExportToEditor, EmptyPostGivesALineBreakAndASecondExportReplacesTheFirst)
{
    f.Text7.setText(QStringLiteral("первый"));
    post::Command17(f);
    f.Text7.setText(QString());
    post::Command17(f);
    // The second export replaces the file: nothing of the first post remains, and an empty post
    // still writes one CRLF.
    EXPECT_EQ(rig.folder().readBytes(QStringLiteral("DateKP/News.txt")), QByteArray("\r\n"));
    // Each export opens the file again, so the list holds two entries.
    EXPECT_EQ(p.opened.size(), 2);
}

TEST_F(ExportToEditor, AFolderWithBlanksStaysOneArgument)
{
    // Writing .keep creates My Program/DateKP, a folder path with a blank in it.
    rig.folder().writeText(QStringLiteral("My Program/DateKP/.keep"), QString());
    f.sAdress = rig.folder().path(QStringLiteral("My Program")) + u'/';
    f.Text7.setText(QStringLiteral("x"));
    post::Command17(f);
    EXPECT_EQ(p.opened, QStringList{newsPath()});
    EXPECT_TRUE(rig.folder().exists(QStringLiteral("My Program/DateKP/News.txt")));
}

TEST_F(ExportToEditor, AFileThatCannotBeWrittenShowsError10AndStopsThere)
{
    const forms::Picture pressed = forms::makeFace(QStringLiteral("В блокноте"), 94, 74, forms::FaceKind::Pressed);
    if (!f.PictCom4.exists(1)) f.PictCom4.load(1);
    f.PictCom4[1].setPicture(pressed);
    f.Text7.setText(QStringLiteral("пост"));
    // The fake platform refuses any write to this path.
    p.failingWrites.insert(newsPath());
    post::Command17(f);

    // ASSERT keeps lastBox from being read when no box was shown.
    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_EQ(p.lastBox().text, QStringLiteral("Произошла ошибка № 10"));
    EXPECT_EQ(p.lastBox().icon(), int(rt::vbCritical));
    EXPECT_EQ(p.lastBox().title, f.caption() + QStringLiteral(" - Критическая ошибка"));
    // After error 10 nothing is opened, the window keeps its state, the button face stays pressed
    // and no file is left behind.
    EXPECT_TRUE(p.opened.isEmpty());
    EXPECT_NE(f.windowState(), forms::vbMinimized);
    EXPECT_EQ(f.PictCom4[1].picture(), pressed);
    EXPECT_FALSE(rig.folder().exists(QStringLiteral("DateKP/News.txt")));
}

// Nothing on the desktop opens a text file: the file stays written, the window comes back as it
// was (a maximised one maximised), and one box names the file, whether the system says so at
// once (the window is then never minimised) or its opener says so when it ends.
TEST_F(ExportToEditor, AFileNothingOpensIsNamedInABoxAndTheWindowStaysAsItWas)
{
    // Both failure modes run on one fixture, so the boxes and the queued failures are cleared at
    // the top of each pass.
    for (const auto opening : {platform::FakePlatform::Opening::FailsAtOnce, platform::FakePlatform::Opening::FailsLater}) {
        SCOPED_TRACE(opening == platform::FakePlatform::Opening::FailsAtOnce ? "at once" : "later");
        p.opening = opening;
        p.boxes.clear();
        p.failingLater.clear();
        // Starting maximised shows that the window goes back to its earlier state, not to normal.
        f.setWindowState(forms::vbMaximized);
        f.Text7.setText(QStringLiteral("пост"));
        f.Command17.press();
        EXPECT_EQ(rig.folder().readBytes(QStringLiteral("DateKP/News.txt")), testing_support::cp1251(QStringLiteral("пост\r\n")));
        // failingLater holds callbacks queued by the fake opener. Until each one runs, the window
        // stays minimised with no box; running it reports the failure.
        for (const auto& failed : p.failingLater) {
            EXPECT_EQ(f.windowState(), forms::vbMinimized);
            EXPECT_TRUE(p.boxes.isEmpty());
            failed();
        }
        EXPECT_EQ(f.windowState(), forms::vbMaximized);
        ASSERT_EQ(p.boxes.size(), 1);
        EXPECT_EQ(p.boxes[0].text, QStringLiteral("Не удалось открыть файл в блокноте:\r\n") + newsPath());
        EXPECT_EQ(p.boxes[0].title, f.caption() + QStringLiteral(" - Ошибка"));
        EXPECT_EQ(p.boxes[0].style, rt::vbOKOnly + rt::vbExclamation);
    }
}

} // namespace
