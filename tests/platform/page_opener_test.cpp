// Pages handed to the desktop's opener (xdg-open): the address reaches it as one argument, and
// an opener that ends without opening the page is told, however long after it was started; one
// still running when the program's platform goes keeps running.
#include "platform/QtPlatform.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "view/ViewTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// An xdg-open of the test's own, first in PATH for the test's length: it writes the address it
// was given to "address", then runs body.
class Opener {
public:
    explicit Opener(const QByteArray& body) : oldPath_(qgetenv("PATH"))
    {
        testing_support::coreApplication();
        QFile script(folder_.filePath(QStringLiteral("xdg-open")));
        if (!script.open(QIODevice::WriteOnly)) throw std::runtime_error("no opener script");
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(folder_.path()) + "/address.tmp'\nmv '" +
                     QFile::encodeName(folder_.path()) + "/address.tmp' '" + QFile::encodeName(folder_.path()) +
                     "/address'\n" + body + "\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(folder_.path()) + ':' + oldPath_);
    }
    ~Opener() { qputenv("PATH", oldPath_); }
    QString file(const QString& name) const { return folder_.filePath(name); }
    QByteArray address() const
    {
        QFile f(file(QStringLiteral("address")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    testing_support::TestFolder folder_;
    QByteArray oldPath_;
};

struct EndCase {
    const char* name;
    const char* body;   // how the opener ends
    int failures;       // how often failedLater runs (each failure is logged as a warning)
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class OpenerEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(OpenerEnds, AFailureIsToldOnceAndAnOpenedPageNever)
{
    Opener opener(GetParam().body);
    platform::QtPlatform p;
    testing_support::LogCapture log;
    int failures = 0;
    const QString address = QStringLiteral("http://sait-a.ru/news/0-0-0-0-1");
    ASSERT_TRUE(p.openPage(address, [&failures] { ++failures; }));
    ASSERT_TRUE(view_test::waitFor([&p] { return p.openersRunning() == 0; }));
    EXPECT_EQ(opener.address(), address.toLatin1());
    EXPECT_EQ(failures, GetParam().failures);
    EXPECT_EQ(log.warnings(QStringLiteral("kipora.shell")).size(), GetParam().failures) << log.all().toStdString();
}

// xdg-open's own statuses that say it did not open the target are failures; an opener that
// runs the browser in its own place ends as the browser does, which says nothing of the page: a
// browser's error after it ran (status 1, any other, or its crash) is none.
INSTANTIATE_TEST_SUITE_P(Ends, OpenerEnds,
                         ::testing::Values(EndCase{"Opened", "exit 0", 0}, EndCase{"NoSuchFile", "exit 2", 1},
                                           EndCase{"NoMethod", "exit 3", 1},
                                           EndCase{"HandlerFailed", "exit 4", 1},
                                           EndCase{"NotReadable", "exit 5", 1},
                                           EndCase{"BrowsersError", "exit 1", 0},
                                           EndCase{"BrowsersOwnStatus", "exit 11", 0},
                                           EndCase{"BrowserKilled", "kill -9 $$", 0}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// Whatever a site's name holds, the opener gets it as one argument, as an address, and nothing
// of it is run.
TEST(PageOpener, TheAddressIsOneArgumentAndNothingOfItRuns)
{
    Opener opener("exit 0");
    platform::QtPlatform p;
    const QString address = QStringLiteral("http://a.ru/x y;touch ran $(touch ran)`touch ran`");
    ASSERT_TRUE(p.openPage(address, {}));
    ASSERT_TRUE(view_test::waitFor([&p] { return p.openersRunning() == 0; }));
    EXPECT_EQ(opener.address(), QUrl(address).toEncoded());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("ran")));
    EXPECT_FALSE(QFileInfo::exists(opener.file(QStringLiteral("ran"))));
}

// The program ends while its opener still waits (as for a browser it runs until the user closes
// it): the opener goes on, and nobody is told anything of it.
TEST(PageOpener, AnOpenerStillRunningOutlivesThePlatform)
{
    Opener opener("while [ ! -e \"$(dirname \"$0\")/go\" ]; do sleep 0.05; done\ntouch \"$(dirname \"$0\")/done\"\nexit 4");
    int failures = 0;
    {
        platform::QtPlatform p;
        ASSERT_TRUE(p.openPage(QStringLiteral("http://a.ru"), [&failures] { ++failures; }));
        ASSERT_TRUE(view_test::waitFor([&opener] { return !opener.address().isEmpty(); }));
        EXPECT_EQ(p.openersRunning(), 1);
    }
    QFile(opener.file(QStringLiteral("go"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(view_test::waitFor([&opener] { return QFileInfo::exists(opener.file(QStringLiteral("done"))); }));
    view_test::settle();
    EXPECT_EQ(failures, 0);
}

// No opener at all, and nothing else that opens pages: the system says so at once.
TEST(PageOpener, WithNothingToOpenPagesTheAnswerIsFalseAtOnce)
{
    testing_support::coreApplication();
    testing_support::TestFolder empty;
    const QByteArray oldPath = qgetenv("PATH"), oldBrowser = qgetenv("BROWSER");
    qputenv("PATH", QFile::encodeName(empty.path()));
    qunsetenv("BROWSER");
    platform::QtPlatform p;
    testing_support::LogCapture log;
    int failures = 0;
    const bool opened = p.openPage(QStringLiteral("http://a.ru"), [&failures] { ++failures; });
    qputenv("PATH", oldPath);
    if (!oldBrowser.isEmpty()) qputenv("BROWSER", oldBrowser);
    EXPECT_FALSE(opened);
    EXPECT_EQ(p.openersRunning(), 0);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(log.warnings(QStringLiteral("kipora.shell")), QStringList{QStringLiteral("not opened, nothing here opens http://a.ru")})
        << log.all().toStdString();
}

} // namespace
