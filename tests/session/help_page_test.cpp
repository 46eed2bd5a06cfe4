// F1 in the real program: the help page opens in a browser, or the window comes back and names it.
#include "SessionTestSupport.h"

#include <QFile>
#include <ostream>
#include <string>

using namespace session_test;

namespace {

// How the desktop takes a page: nothing opens web pages (the desktop's opener xdg-open says so
// when it ends), there is no opener at all (the system says so at once), or a browser opens it.
enum class Browser { None, NoOpener, StandIn };

struct PageCase {
    const char* name;
    bool windowManager;
    Browser browser;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class HelpPage : public ::testing::TestWithParam<PageCase> {};

} // namespace

// F1 minimises the window and opens the help page. Where nothing can open it, the window comes
// back and a box names the page; where a browser opens it, the window stays down.
TEST_P(HelpPage, F1EitherOpensThePageOrBringsTheWindowBackNamingIt)
{
    WM_SESSION(x);
    if (GetParam().windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    Install install;
    testing_support::TestFolder desktop;
    const QString page = QStringLiteral("http://publikator-kr.net/forum/9-11-1");
    // The desktop of the test's own: no handler of web addresses, and a browser only where the
    // case has one (a script that notes the address it was given).
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_DATA_DIRS"), desktop.path());
    const QString browser = desktop.filePath(QStringLiteral("browser")), opened = desktop.filePath(QStringLiteral("opened"));
    if (GetParam().browser == Browser::StandIn) {
        QFile script(browser);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(opened) + ".part'\nmv '" +
                     QFile::encodeName(opened) + ".part' '" + QFile::encodeName(opened) + "'\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }
    env.insert(QStringLiteral("BROWSER"), browser);   // missing unless a stand-in is written
    if (GetParam().browser == Browser::NoOpener) env.insert(QStringLiteral("PATH"), desktop.path());
    spots();
    Running program(install, display(*x), env);
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    // The hot keys work once there is a news: a new one, in the editor.
    program.click(spots().newNews);
    ASSERT_TRUE(waitFor([&] { return !install.news().isEmpty(); }, Long)) << program.log().toStdString();
    program.focus(GetParam().windowManager);
    program.xdotool({QStringLiteral("key"), QStringLiteral("F1")});

    if (GetParam().browser == Browser::StandIn) {
        ASSERT_TRUE(program.logs(QStringLiteral("opened by"))) << program.log().toStdString();
        QFile noted(opened);
        ASSERT_TRUE(noted.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(noted.readAll()), page);
        // The opener has ended and the program has heard it: the window stays down, no box.
        EXPECT_TRUE(waitFor([&] { return !program.windows().contains(program.main); }, Long));
        EXPECT_EQ(program.windows(), QStringList());
        return;
    }
    const QString box = program.box(QStringLiteral("Kipora KR v 2.7.1 - Ошибка"));
    ASSERT_FALSE(box.isEmpty()) << program.log().toStdString();
    // Back on the screen, under its box.
    EXPECT_TRUE(waitFor([&] { return program.windows().contains(program.main); }, Long));
    // What the desktop said, and the page (the box's text is the model's, tested there).
    EXPECT_TRUE(program.log().contains(QStringLiteral("not opened,"))) << program.log().toStdString();
    EXPECT_TRUE(program.log().contains(page)) << program.log().toStdString();
    ASSERT_TRUE(program.answer(box)) << program.log().toStdString();
    EXPECT_TRUE(program.windows().contains(program.main));
}

INSTANTIATE_TEST_SUITE_P(Desktops, HelpPage,
                         ::testing::Values(PageCase{"NoBrowser_openbox", true, Browser::None},
                                           PageCase{"NoBrowser_bare", false, Browser::None},
                                           PageCase{"NoOpener_openbox", true, Browser::NoOpener},
                                           PageCase{"Browser_openbox", true, Browser::StandIn}),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });
