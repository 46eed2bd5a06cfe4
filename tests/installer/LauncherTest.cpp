// The launchers an install leaves on this system, written by the real shell into a home of
// their own: the applications menu always, the desktop only where the home has one. The
// desktop tools of the system must accept them and start the installed program from them,
// also from a folder whose name has a blank and a "%".
#include "InstallerFixture.h"
#include "support/Waits.h"

#include <QProcess>
#include <QTest>
#include <QStandardPaths>
#include <QThread>

using namespace installer_tests;

#ifndef Q_OS_WIN
namespace {

// Points the user's folders at a home of the test's own for as long as it lives.
class OwnHome {
public:
    explicit OwnHome(const QString& home)
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) saved_.push_back({name, qgetenv(name)});
        QDir().mkpath(home);
        qputenv("HOME", home.toLocal8Bit());
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~OwnHome()
    {
        for (const auto& [name, value] : saved_) {
            if (value.isNull()) qunsetenv(name);
            else qputenv(name, value);
        }
    }
private:
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

struct Outcome {
    int status = -1;
    QString output;
};

Outcome run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    Outcome r;
    if (!p.waitForFinished(testing_support::OutsideWaitMs)) return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

} // namespace

TEST(Launchers, TheMenuAlwaysGetsOneThatTheDesktopToolsAcceptAndStart)
{
    InstallerRig t;
    platform::QtShell qtShell;
    t.shellInUse = &qtShell;
    const QString home = t.pf.path("home");
    OwnHome own(home);
    const QString mark = t.pf.path("started.txt");
    // The program records the folder it was started in.
    t.package({{exe("KiporaKR"), "#!/bin/sh\necho \"$PWD\" > '" + mark.toUtf8() + "'\n"}, {"KiporaKR.png", "icon"}});
    t.executable("Setup/" + exe("KiporaKR"));
    const QString target = t.pf.path("my 100% programs/Kipora KR/");

    // A home with no desktop folder: the menu launcher only, and no desktop folder made.
    t.install(target);
    ASSERT_EQ(t.w->vStep, 4);
    const QString menu = home + QStringLiteral("/.local/share/applications/Kipora KR.desktop");
    ASSERT_TRUE(QFileInfo(menu).isFile());
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/Desktop")));
    EXPECT_TRUE(QDir(home).entryList(QStringList{QStringLiteral("*.desktop")}, QDir::Files).isEmpty());

    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validate.isEmpty()) {
        const Outcome r = run(validate, {menu});
        EXPECT_EQ(r.status, 0) << r.output.toStdString();
        EXPECT_EQ(r.output, QString());   // not even a hint
    }
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (!gio.isEmpty()) {
        const Outcome r = run(gio, {QStringLiteral("launch"), menu});
        EXPECT_EQ(r.status, 0) << r.output.toStdString();
        // The launch does not wait for the program; wait for its whole record (the shell makes
        // the file before it writes the line).
        QByteArray record;
        (void)QTest::qWaitFor([&] {
            QFile f(mark);
            record = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            return record.endsWith('\n');
        }, testing_support::OutsideWaitMs);
        EXPECT_EQ(QDir::cleanPath(QString::fromLocal8Bit(record).trimmed()), QDir::cleanPath(target));
    }

    // With a desktop folder the desktop gets the same launcher too.
    QDir().mkpath(home + QStringLiteral("/Desktop"));
    InstallerRig again;
    again.shellInUse = &qtShell;
    again.package({{exe("KiporaKR"), "program"}});
    again.install(again.target());
    ASSERT_EQ(again.w->vStep, 4);
    const QString desktop = home + QStringLiteral("/Desktop/Kipora KR.desktop");
    ASSERT_TRUE(QFileInfo(desktop).isFile());
    QFile a(desktop), b(menu);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_TRUE(QFileInfo(desktop).isExecutable());

    if (validate.isEmpty() || gio.isEmpty())
        GTEST_SKIP() << "desktop-file-validate or gio is missing: the launchers were written but not tried";
}
#endif
