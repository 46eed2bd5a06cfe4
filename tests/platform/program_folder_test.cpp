// Where the running program's file is, also where the system cannot say (no /proc: a chroot, a
// sandbox): found by the name the program was started as, as the shell found it. And a folder
// that is not known locks nothing.
#include "platform/ProgramLock.h"
#include "platform/QtPlatform.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct StartedCase {
    const char* startedAs;   // "%1" stands for the test's folder
    const char* file;        // what is found, in the test's folder ("" for nothing)
};

void PrintTo(const StartedCase& c, std::ostream* os) { *os << '"' << c.startedAs << '"'; }

class StartedAs : public ::testing::TestWithParam<StartedCase> {};

// The folder holds bin/KiporaKR (a program), links/kp (a symbolic link to it), and a folder
// named as a program; the current folder is the test's folder and PATH holds links and bin.
TEST_P(StartedAs, WithoutTheSystemsLinkTheNameIsFoundAsTheShellFindsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("bin/folder")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("links")));
    QFile program(root + QStringLiteral("/bin/KiporaKR"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    ASSERT_TRUE(program.setPermissions(program.permissions() | QFileDevice::ExeOwner));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/bin/KiporaKR"), root + QStringLiteral("/links/kp")));

    const QString oldCurrent = QDir::currentPath();
    const QByteArray oldPath = qgetenv("PATH");
    ASSERT_TRUE(QDir::setCurrent(root));
    qputenv("PATH", QFile::encodeName(root + QStringLiteral("/links:") + root + QStringLiteral("/bin")));
    const QString noLink = root + QStringLiteral("/proc/self/exe");   // as where /proc is missing
    const QString found = platform::QtPlatform::runningProgramFile(noLink, QString::fromUtf8(GetParam().startedAs).arg(root));
    // Through the system's link, the name does not matter.
    const QString linked =
        platform::QtPlatform::runningProgramFile(root + QStringLiteral("/links/kp"), QStringLiteral("elsewhere"));
    QDir::setCurrent(oldCurrent);
    qputenv("PATH", oldPath);

    const QString file = QString::fromUtf8(GetParam().file);
    EXPECT_EQ(found, file.isEmpty() ? QString() : root + u'/' + file);
    EXPECT_EQ(linked, root + QStringLiteral("/bin/KiporaKR"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, StartedAs,
    ::testing::Values(StartedCase{"%1/bin/KiporaKR", "bin/KiporaKR"}, StartedCase{"./bin/KiporaKR", "bin/KiporaKR"},
                      StartedCase{"bin/../bin/KiporaKR", "bin/KiporaKR"}, StartedCase{"KiporaKR", "bin/KiporaKR"},
                      StartedCase{"kp", "bin/KiporaKR"}, StartedCase{"links/kp", "bin/KiporaKR"},
                      StartedCase{"%1/links/kp", "bin/KiporaKR"}, StartedCase{"Nowhere", ""},
                      StartedCase{"./Nowhere", ""}, StartedCase{"folder", ""}, StartedCase{"bin/folder", ""}),
    [](const ::testing::TestParamInfo<StartedCase>& info) { return "Case" + std::to_string(info.index); });

// The shell takes an empty entry of PATH (a leading or trailing ":", or "::") and "." for the
// current folder: a program started by its bare name from there is found the same way. A name
// that finds nothing says why, naming the name and the folders looked in.
TEST(StartedAs, AnEmptyPathEntryIsTheCurrentFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("elsewhere")));
    QFile program(root + QStringLiteral("/KiporaKR"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    ASSERT_TRUE(program.setPermissions(program.permissions() | QFileDevice::ExeOwner));

    const QString oldCurrent = QDir::currentPath();
    const QByteArray oldPath = qgetenv("PATH");
    ASSERT_TRUE(QDir::setCurrent(root));
    const QString noLink = root + QStringLiteral("/proc/self/exe");
    const QString other = root + QStringLiteral("/elsewhere");
    struct Case { QString path; QString found; };
    const Case cases[] = {
        {u':' + other, root + QStringLiteral("/KiporaKR")},
        {other + u':', root + QStringLiteral("/KiporaKR")},
        {other + QStringLiteral("::/nowhere"), root + QStringLiteral("/KiporaKR")},
        {other + QStringLiteral(":."), root + QStringLiteral("/KiporaKR")},
        {other + QStringLiteral(":/nowhere"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        qputenv("PATH", QFile::encodeName(c.path));
        QString why, told;
        EXPECT_EQ(platform::QtPlatform::runningProgramFile(noLink, QStringLiteral("KiporaKR"), &why, &told), c.found);
        if (c.found.isEmpty()) {
            EXPECT_EQ(why, noLink + QStringLiteral(" cannot be read, and the name it was started as, \"KiporaKR\", "
                                                   "names no program in the folders of PATH (") + c.path + u')');
            EXPECT_EQ(told, QStringLiteral("система не сообщает, какой файл запущен (") + noLink +
                                QStringLiteral(" не читается), а по имени запуска «KiporaKR» программы нет ни в одном "
                                               "из каталогов PATH (") + c.path + QStringLiteral(")."));
        }
    }
    // Not from a folder of PATH: a name with a "/" is taken from the current folder only.
    qputenv("PATH", QFile::encodeName(u':' + other));
    QString why;
    EXPECT_EQ(platform::QtPlatform::runningProgramFile(noLink, QStringLiteral("elsewhere/KiporaKR"), &why), QString());
    EXPECT_TRUE(why.contains(QStringLiteral("\"elsewhere/KiporaKR\", is no file from the current folder ") + root))
        << why.toStdString();
    QDir::setCurrent(oldCurrent);
    qputenv("PATH", oldPath);
}

// A folder that is not known (nothing found the program's file) or not absolute: no lock is
// taken anywhere, neither at the root (where every such copy would share one, or, as a user,
// none could be made) nor in the current folder; the program runs unguarded and the log says so.
TEST(ProgramLock, AFolderNotKnownLocksNothingAndSaysSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const bool atRootBefore = QFileInfo::exists(QStringLiteral("/.KiporaKR.lock"));
    for (const QString& folder : {QString(), QStringLiteral("relative")}) {
        SCOPED_TRACE(folder.toStdString());
        testing_support::LogCapture log;
        platform::ProgramLock first(folder, {}, QStringLiteral("the reason"));
        platform::ProgramLock second(folder);
        EXPECT_TRUE(first.held());
        EXPECT_FALSE(first.sole());
        EXPECT_TRUE(second.held());
        // The log line ends in why.
        const QString why = folder.isEmpty() ? QStringLiteral("the reason") : QStringLiteral("\"relative\" is no absolute path");
        EXPECT_TRUE(log.all().contains(QStringLiteral("the program folder is not known, a second copy would not be "
                                                      "noticed: ") + why))
            << log.all().toStdString();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    QDir::setCurrent(oldCurrent);
    if (!atRootBefore) {
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/.KiporaKR.lock")));
    }
}

} // namespace
