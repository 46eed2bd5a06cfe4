// The file writers on a really full file system (a small tmpfs, filled up): every write is
// whole or nothing, the old file stays as it was, and the caller hears of the failure.
#include "FileChecks.h"
#include "platform/QtPlatform.h"
#include "platform/Shell.h"
#include "runtime/Runtime.h"
#include "support/LogCapture.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using testing_support::SmallDisk;
using testing_support::cp1251;
using platform_test::bytesOf;
using platform_test::entries;
using testing_support::LogCapture;

namespace {

void expectError75(const std::function<void()>& write)
{
    try {
        write();
        ADD_FAILURE() << "the write on a full disk reported success";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::ErrPathAccess);
    }
}

struct FullDisk : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<SmallDisk> disk;
    platform::QtPlatform real;
    QString path(const QString& name) const { return dir.path() + u'/' + name; }
    void SetUp() override { disk = std::make_unique<SmallDisk>(dir.path(), 256); }
    void TearDown() override { disk.reset(); }
};

TEST_F(FullDisk, TextWritesAreWholeOrNothing)
{
    KIPORA_REQUIRE_SMALL_DISK(*disk);
    // A short text only fills the write buffer (the case that once emptied the file); a long
    // one reaches the disk while it is written.
    const QString oldText = QStringLiteral("site.ru, 0, ВИД1 (Стандарт), 1, 1, 0, 2\r\n+++\r\n");
    const QString texts[] = {QStringLiteral("новый текст\r\n"), QString(300 * 1024, u'ж')};
    for (const QString& text : texts) {
        real.writeRaw(path("Baza.kpb"), oldText);
        ASSERT_GT(disk->fill(), 0);
        expectError75([&] { real.writeText(path("Baza.kpb"), text); });
        EXPECT_EQ(bytesOf(path("Baza.kpb")), cp1251(oldText));
        EXPECT_EQ(entries(dir.path()), QStringList{"Baza.kpb"});
        // A new file that cannot be written is not left behind either.
        expectError75([&] { real.writeText(path("New.kpb"), text); });
        EXPECT_EQ(entries(dir.path()), QStringList{"Baza.kpb"});
        disk->release();
    }
    // With room again the same writes go through.
    real.writeText(path("Baza.kpb"), texts[0]);
    EXPECT_EQ(bytesOf(path("Baza.kpb")), cp1251(texts[0] + rt::CrLf));
}

TEST_F(FullDisk, CopyKeepsTheOldTarget)
{
    KIPORA_REQUIRE_SMALL_DISK(*disk);
    real.writeRaw(path("Baza.kpb"), QStringLiteral("new\r\n"));
    real.writeRaw(path("Baza.kpb.bak"), QStringLiteral("old backup\r\n"));
    ASSERT_GT(disk->fill(), 0);
    expectError75([&] { real.copyFile(path("Baza.kpb"), path("Baza.kpb.bak")); });
    EXPECT_EQ(bytesOf(path("Baza.kpb.bak")), QByteArray("old backup\r\n"));
    expectError75([&] { real.copyFile(path("Baza.kpb"), path("Other.kpb")); });
    EXPECT_EQ(entries(dir.path()), QStringList({"Baza.kpb", "Baza.kpb.bak"}));
}

TEST_F(FullDisk, DesktopLauncherIsNotLeftHalfWritten)
{
    KIPORA_REQUIRE_SMALL_DISK(*disk);
    platform::Shortcut s;
    s.targetPath = QStringLiteral("/opt/Kipora KR/KiporaKR");
    platform::writeDesktopLauncher(path("Kipora KR"), s);
    const QByteArray before = bytesOf(path("Kipora KR.desktop"));
    ASSERT_GT(disk->fill(), 0);
    s.targetPath = QStringLiteral("/opt/Other/KiporaKR");
    expectError75([&] { platform::writeDesktopLauncher(path("Kipora KR"), s); });
    EXPECT_EQ(bytesOf(path("Kipora KR.desktop")), before);
    expectError75([&] { platform::writeDesktopLauncher(path("Second"), s); });
    EXPECT_EQ(entries(dir.path()), QStringList{"Kipora KR.desktop"});
}

// The box only says "75": the log keeps which file could not be written and the system's reason.
TEST_F(FullDisk, AFailedWriteLogsItsPathAndTheSystemsReason)
{
    KIPORA_REQUIRE_SMALL_DISK(*disk);
    real.writeRaw(path("Baza.kpb"), QStringLiteral("old\r\n"));
    ASSERT_GT(disk->fill(), 0);
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    struct Case {
        const char* what;
        QString file;
        std::function<void()> write;
    } cases[] = {
        {"a text", path("Baza.kpb"), [&] { real.writeText(path("Baza.kpb"), QStringLiteral("новый")); }},
        {"a copy", path("Copy.kpb"), [&] { real.copyFile(path("Baza.kpb"), path("Copy.kpb")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        expectError75(c.write);
        const QStringList warnings = log.warnings(QStringLiteral("kipora.files"));
        ASSERT_EQ(warnings.size(), 1) << log.all().toStdString();
        EXPECT_TRUE(warnings[0].contains(c.file)) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(noSpace)) << warnings[0].toStdString();
    }
}

// A folder that is not there refuses the write on any machine, a root's included.
TEST(FailedWrite, IntoAMissingFolderLogsItsPathAndTheSystemsReason)
{
    QTemporaryDir dir;
    platform::QtPlatform real;
    const QString target = dir.path() + QStringLiteral("/gone/Baza.kpb");
    LogCapture log;
    expectError75([&] { real.writeText(target, QStringLiteral("text")); });
    const QStringList warnings = log.warnings(QStringLiteral("kipora.files"));
    ASSERT_EQ(warnings.size(), 1) << log.all().toStdString();
    EXPECT_TRUE(warnings[0].contains(target)) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << warnings[0].toStdString();
}

} // namespace
