// The desktop session and the news being edited: a save of the session (a checkpoint) writes
// what the exit's save writes and leaves the window as the user left it; the end of the session
// saves and ends, with a failure status when the news could not be kept.
#include "AppTestSupport.h"

#include "app/Modes.h"
#include "app/Shell.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using app_test::Window;

const QStringList DataFiles = {QStringLiteral("MyNews/0001.txt"), QStringLiteral("MyNews/0002.txt"),
                               QStringLiteral("MyNews/0003.txt"), QStringLiteral("MyNews/NewsCategory.kph"),
                               QStringLiteral("DateKP/Programs.kpb")};

// Three news; the second opened from the list and edited in the editor, the cursor inside the
// short news, the programs panel in its edit mode.
struct Editing : Window {
    Editing()
    {
        for (int n = 1; n <= 3; ++n)
            app_test::addNews(pf, n, QStringLiteral("Новость %1").arg(n), QStringLiteral("Игры"));
        start();
        f.List6.setListIndex(1);
        app::PictCom_MouseDown(f, 1);
        f.Text2.setText(f.Text2.text() + QStringLiteral(" и ещё"));
        f.Text2.setSelStart(3);
        f.Text2.setSelLength(4);
        f.Check21.setValue(1);
        fake().boxes.clear();
    }
    std::map<QString, QByteArray> data() const
    {
        std::map<QString, QByteArray> all;
        for (const QString& file : DataFiles) all[file] = pf.exists(file) ? pf.readBytes(file) : QByteArray();
        return all;
    }
};

TEST(SessionSave, WritesWhatTheExitsSaveWritesAndLeavesTheWindowAsItWas)
{
    Editing w;
    Form1& f = w.f;
    const int listRow = f.List6.listIndex(), fileRow = f.File1.listIndex();
    ASSERT_EQ(f.CurrentNewsFile, QStringLiteral("0002.txt"));

    app::SaveForSession(f);

    EXPECT_TRUE(w.pf.readText(QStringLiteral("MyNews/0002.txt")).contains(QStringLiteral("Новость 2 и ещё")));
    EXPECT_EQ(f.Check21.value(), 1);   // the programs panel stays in its edit mode
    EXPECT_EQ(f.List6.listIndex(), listRow);
    EXPECT_EQ(f.File1.listIndex(), fileRow);
    EXPECT_EQ(f.List6.listCount(), 3);
    EXPECT_TRUE(f.FrameNews.visible());
    EXPECT_EQ(f.Text2.selStart(), 3);
    EXPECT_EQ(f.Text2.selLength(), 4);
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());

    // The same edits saved by the save the exit makes: the same files, byte for byte.
    Editing exit;
    news::SaveNews(exit.f);
    EXPECT_EQ(exit.f.Check21.value(), 0);
    EXPECT_EQ(w.data(), exit.data());
}

// On the news list, the news selected stays selected, also when a news added by another
// program since the list was made moves the rows; nothing is loaded anew.
TEST(SessionSave, TheNewsSelectedInTheListStaysSelected)
{
    Window w;
    for (int n = 1; n <= 3; ++n)
        app_test::addNews(w.pf, n, QStringLiteral("Новость %1").arg(n), QStringLiteral("Игры"));
    w.start();
    Form1& f = w.f;
    f.List6.setListIndex(1);
    ASSERT_TRUE(f.Frame10.visible());
    ASSERT_EQ(f.CurrentNewsFile, QStringLiteral("0002.txt"));
    f.Text2.setSelStart(2);
    app_test::addNews(w.pf, 4, QStringLiteral("Новость 4"), QStringLiteral("Игры"));
    app::SaveForSession(f);
    EXPECT_EQ(f.List6.listIndex(), 1);
    EXPECT_EQ(f.List6.listCount(), 4);
    app_test::addNews(w.pf, 0, QStringLiteral("Новость 0"), QStringLiteral("Игры"));   // listed first
    app::SaveForSession(f);
    ASSERT_EQ(f.List6.listCount(), 5);
    EXPECT_EQ(f.List6.listIndex(), 2);
    EXPECT_EQ(f.CurrentNewsFile, QStringLiteral("0002.txt"));
    EXPECT_EQ(f.Text2.selStart(), 2);
    EXPECT_TRUE(f.Frame10.visible());
}

struct EndCase {
    const char* name;
    bool failWrite;
    int status;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class SessionsEnd : public testing::TestWithParam<EndCase> {};

// The exit status tells whoever ended the session whether the news being edited was kept.
TEST_P(SessionsEnd, SavesThenEndsWithAStatusThatSaysWhetherTheNewsWasKept)
{
    Editing w;
    if (GetParam().failWrite) w.fake().failingWrites.insert(w.pf.path(QStringLiteral("MyNews/0002.txt")));
    const QByteArray before = w.pf.readBytes(QStringLiteral("MyNews/0002.txt"));
    EXPECT_THROW(app::EndWithSession(w.f), platform::ProgramEnded);
    EXPECT_TRUE(w.fake().programEnded());
    EXPECT_EQ(w.fake().exitStatus(), GetParam().status);
    const QByteArray after = w.pf.readBytes(QStringLiteral("MyNews/0002.txt"));
    EXPECT_EQ(after == before, GetParam().failWrite);
}

INSTANTIATE_TEST_SUITE_P(Saves, SessionsEnd,
                         testing::Values(EndCase{"Written", false, 0}, EndCase{"Failed", true, 1}),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

} // namespace
