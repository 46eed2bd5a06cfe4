// The file writers on the real file system with names as long as it allows: every write goes
// through a temporary file of its own beside the target, whose name must not be longer than the
// target's; a name the system refuses is a failure with the system's reason in the log.
#include "FileChecks.h"
#include "platform/QtPlatform.h"
#include "runtime/Runtime.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using platform_test::bytesOf;
using platform_test::entries;
using testing_support::LogCapture;
using testing_support::cp1251;

namespace {

// A name of exactly bytes bytes (UTF-8, as the file system stores it) ending in ".txt".
QString nameOfBytes(int bytes, QChar fill)
{
    const int each = int(QString(fill).toUtf8().size());
    QString name((bytes - 4) / each, fill);
    name += QString((bytes - 4) % each, u'0');
    return name + QStringLiteral(".txt");
}

// Runs a write that must fail as every failed write does: error 75, and one warning in the log
// naming the target and the system's reason.
void expectFailedWrite(const std::function<void()>& write, const QString& target, const QString& reason)
{
    LogCapture log;
    try {
        write();
        ADD_FAILURE() << "reported written";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::ErrPathAccess);
    }
    const QStringList warnings = log.warnings(QStringLiteral("kipora.files"));
    ASSERT_EQ(warnings.size(), 1) << log.all().toStdString();
    EXPECT_TRUE(warnings[0].contains(target)) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(reason)) << warnings[0].toStdString();
}

struct LongNames : ::testing::Test {
    QTemporaryDir dir;
    platform::QtPlatform real;
    QString path(const QString& name) const { return dir.path() + u'/' + name; }
};

TEST_F(LongNames, NamesOfTheLongestLengthAreWrittenReplacedAndMadeNew)
{
    ASSERT_TRUE(dir.isValid());
    const QString names[] = {
        nameOfBytes(255, u'7'),      // the last news number of 251 digits
        nameOfBytes(255, u'ж'),      // two bytes a character
        nameOfBytes(254, u'ж'),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_LE(name.toUtf8().size(), 255);
        ASSERT_GE(name.toUtf8().size(), 254);
        const QString target = path(name);
        LogCapture log;

        ASSERT_TRUE(real.writeNewText(target, QStringLiteral("первая запись")));
        EXPECT_EQ(bytesOf(target), cp1251("первая запись\r\n"));
        EXPECT_FALSE(real.writeNewText(target, QStringLiteral("другая"))) << "the name is taken";
        EXPECT_EQ(bytesOf(target), cp1251("первая запись\r\n"));

        real.writeText(target, QStringLiteral("вторая запись"));
        EXPECT_EQ(bytesOf(target), cp1251("вторая запись\r\n"));
        real.copyFile(target, target);
        EXPECT_EQ(bytesOf(target), cp1251("вторая запись\r\n"));

        EXPECT_EQ(entries(dir.path()), QStringList{name});
        EXPECT_TRUE(log.warnings(QStringLiteral("kipora.files")).isEmpty()) << log.all().toStdString();
        ASSERT_TRUE(QFile::remove(target));
    }
}

// A name one byte longer than the system takes: error 75, nothing left behind, and the log says
// which file and the system's reason, for a whole write, a new file and a copy.
TEST_F(LongNames, ANameTooLongFailsWithTheSystemsReasonInTheLog)
{
    ASSERT_TRUE(dir.isValid());
    const QString tooLong = path(nameOfBytes(256, u'ж'));
    real.writeText(path("source.txt"), QStringLiteral("текст"));
    const QString reason = QString::fromLocal8Bit(std::strerror(ENAMETOOLONG));
    struct Case {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"a whole write", [&] { real.writeText(tooLong, QStringLiteral("текст")); }},
        {"a new file", [&] { real.writeNewText(tooLong, QStringLiteral("текст")); }},
        {"a copy", [&] { real.copyFile(path("source.txt"), tooLong); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectFailedWrite(c.write, tooLong, reason);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(entries(dir.path()), QStringList{"source.txt"});
    }
}

// A new file that cannot be made is logged like any failed write: the path and the reason.
TEST_F(LongNames, AFailedNewFileLogsItsPathAndTheSystemsReason)
{
    ASSERT_TRUE(dir.isValid());
    const QString target = path("gone/0001.txt");
    LogCapture log;
    EXPECT_THROW(real.writeNewText(target, QStringLiteral("x")), rt::RuntimeError);
    const QStringList warnings = log.warnings(QStringLiteral("kipora.files"));
    ASSERT_EQ(warnings.size(), 1) << log.all().toStdString();
    EXPECT_TRUE(warnings[0].contains(target)) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << warnings[0].toStdString();
}

// A write is done only once its folder is synced, and the folder is opened for that before
// anything is written: a folder the user may write in but not read (so not open to sync) fails
// each write with error 75, the path and the reason in the log, and the folder as it was.
TEST_F(LongNames, AFolderThatCannotBeSyncedFailsTheWriteAndChangesNothing)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root opens any folder";
    ASSERT_TRUE(dir.isValid());
    real.writeText(path("kept.kpb"), QStringLiteral("старое"));
    const QByteArray folder = QFile::encodeName(dir.path());
    const QString reason = QString::fromLocal8Bit(std::strerror(EACCES));
    struct Case {
        const char* what;
        QString target;
        std::function<void()> write;
    } cases[] = {
        {"a whole write", path("kept.kpb"), [&] { real.writeText(path("kept.kpb"), QStringLiteral("новое")); }},
        {"a new file", path("new.kpb"), [&] { real.writeNewText(path("new.kpb"), QStringLiteral("новое")); }},
        {"a copy", path("copy.kpb"), [&] { real.copyFile(path("kept.kpb"), path("copy.kpb")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(folder.constData(), 0300), 0);
        expectFailedWrite(c.write, c.target, reason);
        ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(entries(dir.path()), QStringList{"kept.kpb"});
        EXPECT_EQ(bytesOf(path("kept.kpb")), cp1251("старое\r\n"));
    }
}

// What the whole writer keeps of the file it replaces: its permissions, and a symbolic link
// leading to it (the file it leads to is written). A new file takes the rights the umask gives.
TEST_F(LongNames, AReplacedFileKeepsItsPermissionsAndItsLink)
{
    ASSERT_TRUE(dir.isValid());
    real.writeText(path("private.kpb"), QStringLiteral("old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("private.kpb")).constData(), 0640), 0);
    real.writeText(path("private.kpb"), QStringLiteral("new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path("private.kpb")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    ASSERT_TRUE(QFile::link(path("private.kpb"), path("link.kpb")));
    real.writeText(path("link.kpb"), QStringLiteral("through the link"));
    EXPECT_TRUE(QFileInfo(path("link.kpb")).isSymLink());
    EXPECT_EQ(bytesOf(path("private.kpb")), QByteArray("through the link\r\n"));

    const mode_t mask = ::umask(022);
    real.writeText(path("whole.kpb"), QStringLiteral("x"));
    ASSERT_TRUE(real.writeNewText(path("new.kpb"), QStringLiteral("x")));
    ::umask(mask);
    for (const char* name : {"whole.kpb", "new.kpb"}) {
        ASSERT_EQ(::stat(QFile::encodeName(path(name)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u) << name;
    }
    EXPECT_EQ(entries(dir.path()), (QStringList{"link.kpb", "new.kpb", "private.kpb", "whole.kpb"}));
}

} // namespace
