// The install job: package check, folders, the copy that never overwrites, the finish.
#include "InstallerFixture.h"

#include "runtime/Runtime.h"

using namespace installer_tests;
using installer::SetupWizard;

// An upgrade over a folder that already holds the user's bases, options, picture, news, notes,
// icon and other runnable files: the installer fills in only what is missing and replaces only the
// file with the program's own name. The "package ..." and "new program" contents checked below are
// what standardPackage() lays out.
TEST_F(Installer, UpgradeKeepsTheUsersDataAndReplacesOnlyTheProgram)
{
    standardPackage();
    pf.writeBytes("target/DateKP/Baza.kpb", "my sites");
    pf.writeBytes("target/DateKP/Options.kpb", "my options");
    pf.writeBytes("target/Pict/Fon.jpg", "my picture");
    // The old program sits where the package's program goes, so the check at the end shows that
    // this one file is overwritten.
    program("target/" + exe("KiporaKR"), "old program");
    // Only the program's own name is the program: other files, runnable or not, stay.
    program("target/" + exe("KiporaSetup"), "an installer");
    program("target/" + exe("Kipora tools"), "a tool of the user");
    pf.writeBytes("target/MyNews/0001.txt", "my news");
    pf.writeBytes("target/Kipora notes.txt", "my notes");
    pf.writeBytes("target/KiporaKR.png", "my icon");
    // A batch file beside the installer is started once when the install finishes (checked at the
    // end). Without it nothing is started, as the default-target test shows.
    pf.writeBytes("RegOCX.bat", "rem");

    // install() drives the wizard through the copy to its last step.
    install(target());

    EXPECT_EQ(pf.readBytes("target/DateKP/Baza.kpb"), "my sites");
    EXPECT_EQ(pf.readBytes("target/DateKP/Options.kpb"), "my options");
    EXPECT_EQ(pf.readBytes("target/Pict/Fon.jpg"), "my picture");
    EXPECT_EQ(pf.readBytes("target/MyNews/0001.txt"), "my news");
    // NewsCategory.kph was absent from the user's MyNews, so the package's copy fills the gap;
    // 0001.txt beside it stays as it was.
    EXPECT_EQ(pf.readBytes("target/MyNews/NewsCategory.kph"), "package categories");
    EXPECT_EQ(pf.readBytes("target/" + exe("KiporaKR")), "new program");
    EXPECT_TRUE(isExecutable("target/" + exe("KiporaKR")));
    EXPECT_EQ(pf.readBytes("target/" + exe("KiporaSetup")), "an installer");
    EXPECT_EQ(pf.readBytes("target/" + exe("Kipora tools")), "a tool of the user");
    EXPECT_EQ(pf.readBytes("target/Kipora notes.txt"), "my notes");
    EXPECT_EQ(pf.readBytes("target/KiporaKR.png"), "my icon");
    EXPECT_EQ(pf.readBytes("target/MSINET.OCX"), "inet");
    // The target has sites, so the package's refused hosts stay out; it had no statistics.
    EXPECT_FALSE(pf.exists("target/DateKP/NoFO.kpb"));
    // The package's Stat.kpb arrives because the target had none. NoFO.kpb depends instead on
    // Baza.kpb, which the target already had.
    EXPECT_EQ(pf.readBytes("target/DateKP/Stat.kpb"), "package stat");

    // Step 4 is the finished page: the copy timer is stopped, Label8 says the install is done,
    // PictCom[2] wears Command9's face, and Command2 (exit) is disabled.
    EXPECT_EQ(w->vStep, 4);
    EXPECT_FALSE(w->Timer1.enabled());
    EXPECT_EQ(w->Label8.caption(), QStringLiteral("Установка\r\nзавершена"));
    EXPECT_EQ(w->PictCom[2].picture(), w->Command9.picture());
    EXPECT_FALSE(w->Command2.enabled());
    EXPECT_TRUE(pf.platform().boxes.isEmpty());

    // The launcher goes into the applications menu and onto the desktop.
    ASSERT_EQ(shell.saved.size(), 2);
    // The menu launcher is saved first and the desktop one second; both are named after the
    // program, not its file.
    EXPECT_EQ(shell.saved[0].path, pf.path("applications/Kipora KR"));
    EXPECT_EQ(shell.saved[1].path, pf.path("desktop/Kipora KR"));
    for (const auto& link : shell.saved) {
        EXPECT_EQ(link.shortcut.targetPath, target() + exe("KiporaKR"));
        EXPECT_EQ(link.shortcut.iconLocation, target() + QStringLiteral("KiporaKR.png"));
        EXPECT_EQ(link.shortcut.workingDirectory, target());
        EXPECT_EQ(link.shortcut.description, installer::LauncherComment);
        EXPECT_EQ(link.shortcut.windowClass, QStringLiteral("KiporaKR"));
        EXPECT_EQ(link.shortcut.categories, QStringLiteral("Utility;"));
        EXPECT_EQ(link.shortcut.windowStyle, 1);
    }
    ASSERT_EQ(pf.platform().started.size(), 1);
    // The batch file is run from the installer's folder, not from the target.
    EXPECT_EQ(pf.platform().started.front().program, pf.path("RegOCX.bat"));
}

// A fresh folder gets one file per timer tick, from the last index down to index 0, with a
// percentage and a growing bar.
TEST_F(Installer, FreshTargetGetsEveryFileOnePerTickWithItsProgress)
{
    // Ten files: the rows count down from 9 and show 11, 21 … 91 percent.
    std::vector<std::pair<QString, QByteArray>> files;
    // Each file is named by its index and holds that number, so a read shows exactly which ticks
    // have copied.
    for (int i = 0; i < 10; ++i) files.push_back({QStringLiteral("MyNews/%1.txt").arg(i), QByteArray::number(i)});
    package(files);
    start();
    toFolderPage();
    w->Label10.setCaption(target());
    QDir().mkpath(pf.path("target"));
    w->Command1.press();
    // Pressing Next only prepares the copy: the status text is blank, Next and Back are off, and
    // no file is copied before the first tick.
    EXPECT_EQ(w->Label9.caption(), QString());
    EXPECT_FALSE(w->Command1.enabled());
    EXPECT_FALSE(w->Command12.enabled());
    EXPECT_TRUE(w->Label4.visible());
    EXPECT_FALSE(w->Command5.visible());
    // vCopyIndex starts at the last of the ten files and counts down, so the first tick copies
    // 9.txt.
    ASSERT_EQ(w->vCopyIndex, 9);
    // Both flags are "YES" because the target has no site base or statistics of its own, so the
    // package's NoFO.kpb and Stat.kpb are copied.
    EXPECT_EQ(w->sNoFOFlag, QStringLiteral("YES"));
    EXPECT_EQ(w->sStatFlag, QStringLiteral("YES"));

    // The bar's widths after each of the first nine ticks. Each tick adds 373 or 374 units.
    const int widths[] = {375, 748, 1122, 1495, 1869, 2242, 2616, 2989, 3363};
    for (int row = 9; row >= 1; --row) {
        w->Timer1.tick();
        // For row 9 this gives 100 - 89 = 11 percent; for row 1 it gives 100 - 9 = 91.
        const int p = 100 - (row * 10 - 1);
        EXPECT_EQ(w->Label9.caption(), QStringLiteral("\r\n\r\n%1% - Установка\r\n\r\n%2.txt").arg(p).arg(row));
        EXPECT_EQ(w->Command5.width(), widths[9 - row]) << row;
        EXPECT_TRUE(w->Command5.visible());
        EXPECT_EQ(pf.readBytes(QStringLiteral("target/MyNews/%1.txt").arg(row)), QByteArray::number(row));
        // The file of the next lower index is still missing, which proves each tick copies only
        // one file.
        EXPECT_FALSE(pf.exists(QStringLiteral("target/MyNews/%1.txt").arg(row - 1)));
    }
    // The tenth tick copies 0.txt and finishes in the same tick, leaving the status text blank.
    w->Timer1.tick();
    EXPECT_EQ(pf.readBytes("target/MyNews/0.txt"), "0");
    EXPECT_EQ(w->vStep, 4);
    EXPECT_EQ(w->Label9.caption(), QString());
}

// With Label10 left at its default, the target is Prog/Kipora KR/ on the drive the rig calls
// current.
TEST_F(Installer, DefaultTargetIsMadeOnTheCurrentDrive)
{
    standardPackage();
    start();
    toFolderPage();
    w->Command1.press();
    // The tick loop is capped at 100 so a copy that never stops fails the test instead of hanging
    // it.
    for (int n = 0; n < 100 && w->Timer1.enabled(); ++n) w->Timer1.tick();
    // The target had no sites, so the package's refused hosts are installed.
    EXPECT_EQ(pf.readBytes("drive/Prog/Kipora KR/DateKP/NoFO.kpb"), "package nofo");
    EXPECT_EQ(pf.readBytes("drive/Prog/Kipora KR/" + exe("KiporaKR")), "new program");
    EXPECT_EQ(pf.readBytes("drive/Prog/Kipora KR/KiporaKR.png"), "icon");
    EXPECT_TRUE(isExecutable("drive/Prog/Kipora KR/" + exe("KiporaKR")));
    ASSERT_EQ(shell.saved.size(), 2);
    EXPECT_EQ(shell.saved.front().shortcut.targetPath, pf.path("drive/Prog/Kipora KR/") + exe("KiporaKR"));
    EXPECT_EQ(shell.saved.front().shortcut.iconLocation, pf.path("drive/Prog/Kipora KR/KiporaKR.png"));
    EXPECT_EQ(w->vStep, 4);
    EXPECT_TRUE(pf.platform().started.isEmpty());   // no batch file in this package
}

// Every failure of a step shows its message and ends the installer, keeping what was copied.
TEST_F(Installer, FailedStepsReportAndEnd)
{
    // Each case prepares a package, chooses a target relative to the rig's folder and names the
    // one message expected.
    const QString failed = QStringLiteral("Ошибка установки!!!\r\n\r\n");
    struct Case {
        const char* name;
        std::function<void(InstallerRig&)> prepare;
        QString target;
        QString text;
    };
    const QString advice = QStringLiteral("Выберите путь установки,\r\nпредложенный по умолчанию:\r\n");
    const std::vector<Case> cases = {
        {"package without MyNews", [](InstallerRig& t) { t.standardPackage(); QDir(t.pf.path("Setup/MyNews")).removeRecursively(); },
         "target/", failed + QStringLiteral("Архив с установочными файлами повреждён!")},
        {"data folder under Program Files", [](InstallerRig& t) { t.standardPackage(); },
         "Program Files/none/", failed + QStringLiteral("Невозможно создать папку\r\nPict\r\n\r\n\r\nНе рекомендуется устанавливать\r\n"
                                                   "программу в папку Program Files.\r\n\r\n\r\n") + advice},
        {"data folder elsewhere", [](InstallerRig& t) { t.standardPackage(); },
         "none/", failed + QStringLiteral("Невозможно создать папку\r\nPict\r\n\r\n\r\n") + advice},
        {"copy into a file", [](InstallerRig& t) { t.standardPackage(); t.pf.writeBytes("target/MyNews", "a file"); },
         "target/", failed + QStringLiteral("Файл <NewsCategory.kph>\r\nне скопирован!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallerRig t;
        c.prepare(t);
        t.start();
        t.toFolderPage();
        t.w->Label10.setCaption(t.pf.path(c.target));
        // endsProgram reports whether the press and ticks end the installer's program rather than
        // returning normally.
        const bool ended = endsProgram([&] {
            t.w->Command1.press();
            for (int n = 0; n < 100 && t.w->Timer1.enabled(); ++n) t.w->Timer1.tick();
        });
        EXPECT_TRUE(ended);
        EXPECT_EQ(t.pf.platform().exitStatus(), 1);   // the installer's process reports the failure
        QString text = c.text;
        // The advice closes with the default target, which depends on the rig's folder, so it is
        // appended here.
        if (text.endsWith(advice)) text += t.pf.path("drive") + QStringLiteral("/Prog/Kipora KR/");
        ASSERT_EQ(t.pf.platform().boxes.size(), 1);
        EXPECT_EQ(t.pf.platform().boxes.front().text, text);
        EXPECT_EQ(t.pf.platform().boxes.front().style, rt::vbCritical);
        EXPECT_EQ(t.pf.platform().boxes.front().title, QStringLiteral("Kipora KR v 2.7.1"));
        // No launcher is written for an install that failed.
        EXPECT_TRUE(t.shell.saved.isEmpty());
    }
}

// The package folder, the installer's own folder that holds it and a folder inside the package
// are refused before anything is made or deleted; the user chooses again on the folder page.
TEST_F(Installer, TargetsAtThePackageAreRefusedAndNothingIsDeleted)
{
    // %1 is the chosen path exactly as typed, including any "..".
    const QString refused = QStringLiteral("Ошибка установки!!!\r\n\r\nНевозможно установить программу в папку\r\n%1"
                                           "\r\n\r\n\r\nНельзя устанавливать программу\r\nв папку с установочными "
                                           "файлами.\r\n\r\n\r\nВыберите другую папку.");
    // The targets are the installer's own folder, the package, a data folder inside it, a
    // not-yet-made folder inside it, and a ".." path that leads back to the package.
    for (const char* target : {"", "Setup/", "Setup/DateKP/", "Setup/Pict/new/", "Setup/../Setup/"}) {
        SCOPED_TRACE(target);
        InstallerRig t;
        t.standardPackage();
        t.program(exe("KiporaSetup"), "the running installer");
        t.program(exe("KiporaKR"), "a program beside the installer");
        t.start();
        t.toFolderPage();
        const QString chosen = t.pf.path() + u'/' + QString::fromUtf8(target);
        t.w->Label10.setCaption(chosen);
        // The installer folder's listing before the press; comparing it afterwards proves nothing
        // was made or deleted there.
        const QStringList before = QDir(t.pf.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // PictCom[2] is the picture that stands for Next, so pressing it on the folder page starts
        // the install checks.
        t.w->PictCom[2].MouseDown(1, 0, 0, 0);

        ASSERT_EQ(t.pf.platform().boxes.size(), 1);
        EXPECT_EQ(t.pf.platform().lastBox().text, refused.arg(chosen));
        EXPECT_EQ(t.pf.platform().lastBox().style, rt::vbCritical);
        EXPECT_EQ(t.pf.platform().lastBox().title, QStringLiteral("Kipora KR v 2.7.1"));
        // Nothing deleted, nothing made: the package and the installer are as they were.
        EXPECT_EQ(t.pf.readBytes(exe("KiporaSetup")), "the running installer");
        EXPECT_EQ(t.pf.readBytes(exe("KiporaKR")), "a program beside the installer");
        EXPECT_EQ(t.pf.readBytes("Setup/" + exe("KiporaKR")), "new program");
        EXPECT_EQ(QDir(t.pf.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // These would exist had the installer made its data folders inside a target that is itself
        // inside the package.
        EXPECT_FALSE(t.pf.exists("Setup/DateKP/DateKP"));
        EXPECT_FALSE(t.pf.exists("Setup/Pict/new"));
        // Back on the folder page with the target kept; no copy runs.
        EXPECT_FALSE(t.w->Timer1.enabled());
        // Step 2 is the folder page: after refusing, the wizard stays there with the target kept
        // and Next enabled.
        EXPECT_EQ(t.w->vStep, 2);
        EXPECT_TRUE(t.w->Label10.visible());
        EXPECT_EQ(t.w->Label10.caption(), chosen);
        EXPECT_TRUE(t.w->Command1.enabled());
        EXPECT_EQ(t.w->PictCom[2].picture(), t.w->Command1.picture());

        // Another folder then installs as usual.
        QDir().mkpath(t.pf.path("elsewhere"));
        t.w->Label10.setCaption(t.pf.path("elsewhere/"));
        t.w->PictCom[2].MouseDown(1, 0, 0, 0);
        for (int n = 0; n < 100 && t.w->Timer1.enabled(); ++n) t.w->Timer1.tick();
        EXPECT_EQ(t.w->vStep, 4);
        EXPECT_EQ(t.pf.readBytes("elsewhere/" + exe("KiporaKR")), "new program");
    }
}

TEST_F(Installer, ATargetReachedThroughALinkToThePackageIsRefused)
{
    standardPackage();
    // The link lets the target name a different path that still leads into the package. Only the
    // check on where the path really leads can refuse it.
    ASSERT_TRUE(QFile::link(pf.path("Setup"), pf.path("drive/link")));
    start();
    toFolderPage();
    w->Label10.setCaption(pf.path("drive/link/"));
    w->Command1.press();
    EXPECT_EQ(pf.platform().boxes.size(), 1);
    EXPECT_FALSE(w->Timer1.enabled());
    EXPECT_EQ(pf.readBytes("Setup/" + exe("KiporaKR")), "new program");
    // Pict/Pict would appear had data folders been made through the link into the package.
    EXPECT_FALSE(pf.exists("Setup/Pict/Pict"));
}

// No control files are placed on this system: a Windows folder named by the environment
// neither receives them nor leads to the page about copying them by hand.
TEST_F(Installer, AWindowsFolderInTheEnvironmentChangesNothing)
{
    standardPackage();
    pf.writeBytes("RegOCX.bat", "rem");
    QDir().mkpath(pf.path("windows/system32"));
    // windir names a Windows folder in the shell's environment. Its system32 must stay empty and
    // sOCXFlag must stay "NO".
    shell.environment.insert(QStringLiteral("windir"), pf.path("windows"));
    install(target());
    EXPECT_TRUE(QDir(pf.path("windows/system32")).isEmpty());
    EXPECT_EQ(w->sOCXFlag, QStringLiteral("NO"));
    EXPECT_EQ(w->vStep, 4);
    EXPECT_EQ(w->Label8.caption(), QStringLiteral("Установка\r\nзавершена"));
    // Check1 stays hidden: it belongs to the page about copying control files by hand.
    EXPECT_FALSE(w->Check1.visible());
    EXPECT_EQ(shell.saved.size(), 2);
    // The batch file still runs once, whatever the environment says.
    EXPECT_EQ(pf.platform().started.size(), 1);
    EXPECT_TRUE(pf.platform().boxes.isEmpty());
}

// A user without a desktop folder still gets the launcher in the applications menu; a menu
// launcher that cannot be written does not keep the desktop one from being written.
TEST_F(Installer, LaunchersGoWhereTheyCan)
{
    standardPackage();
    // Without a Desktop folder only the menu launcher is saved, and the install still reaches step
    // 4.
    shell.folders.remove(QStringLiteral("Desktop"));
    install(target());
    EXPECT_EQ(w->vStep, 4);
    ASSERT_EQ(shell.saved.size(), 1);
    EXPECT_EQ(shell.saved.front().path, pf.path("applications/Kipora KR"));

    // A second rig, because the first one's shell and target are already used up; here the menu
    // folder is the one missing.
    InstallerRig t;
    t.standardPackage();
    t.shell.folders.remove(QStringLiteral("Programs"));
    t.install(t.target());
    EXPECT_EQ(t.w->vStep, 4);
    ASSERT_EQ(t.shell.saved.size(), 1);
    EXPECT_EQ(t.shell.saved.front().path, t.pf.path("desktop/Kipora KR"));
}

TEST_F(Installer, ShortcutFailureStillFinishes)
{
    standardPackage();
    // Every launcher write fails, yet the install finishes without any message box.
    shell.shortcutsFail = true;
    install(target());
    EXPECT_EQ(w->vStep, 4);
    EXPECT_TRUE(pf.platform().boxes.isEmpty());
}

TEST_F(Installer, EmptyPackageFinishesInTheFirstTickAndLinksTheTargetFolder)
{
    package({});
    install(target());
    EXPECT_EQ(w->vStep, 4);
    ASSERT_EQ(shell.saved.size(), 2);
    // A package with no files still finishes, and both launchers point at the target folder
    // itself.
    EXPECT_EQ(shell.saved.front().shortcut.targetPath, target());
}

TEST_F(Installer, CreateLinkPutsTheShortcutIntoASpecialFolderOrItsSubfolder)
{
    start();
    shell.folders.insert(QStringLiteral("Programs"), pf.path("programs"));
    QDir().mkpath(pf.path("programs/Existing"));
    // Arguments: special folder number, link name, target, hot key, icon, working directory,
    // subfolder, window style. Folder 1 is "Programs" in this shell, and the subfolder "Kipora" is
    // made when missing.
    w->CreateLink(1, QStringLiteral("Name"), QStringLiteral("/p/x"), QStringLiteral("Ctrl+K"), QStringLiteral("/p/i"),
                  QStringLiteral("/p/"), QStringLiteral("Kipora"), 3);
    // A subfolder that already exists is used as it is, and empty optional fields are allowed.
    w->CreateLink(1, QStringLiteral("Again"), QStringLiteral("/p/x"), QString(), QString(), QString(),
                  QStringLiteral("Existing"), 1);
    ASSERT_EQ(shell.saved.size(), 2);
    EXPECT_TRUE(QFileInfo(pf.path("programs/Kipora")).isDir());
    EXPECT_EQ(shell.saved[0].path, pf.path("programs/Kipora/Name"));
    EXPECT_EQ(shell.saved[0].shortcut.hotKey, QStringLiteral("Ctrl+K"));
    EXPECT_EQ(shell.saved[0].shortcut.windowStyle, 3);
    EXPECT_EQ(shell.saved[1].path, pf.path("programs/Existing/Again"));
    // A special folder the shell cannot give goes back to the caller.
    EXPECT_THROW(w->CreateLink(3, QStringLiteral("X"), QString(), QString(), QString(), QString(), QString(), 1),
                 rt::RuntimeError);
}

TEST(DesktopLauncher, QuotesTheCommandSoNoPathRunsAsACommand)
{
    platform::Shortcut s;
    // A path holding $(...), double quotes, backticks and a backslash, all of which a shell would
    // act on.
    s.targetPath = QStringLiteral("/home/u/Prog/Kipora KR/$(rm x) \"a\" `b` 100\\KiporaKR");
    s.workingDirectory = QStringLiteral("/home/u/Prog/Kipora KR/");
    s.description = QStringLiteral("Что делает программа");
    s.windowClass = QStringLiteral("KiporaKR");
    s.categories = QStringLiteral("Utility;");
    const QString text = platform::desktopLauncherText(QStringLiteral("Kipora KR"), s);
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\nName=Kipora KR\n"
                                                "Comment=Что делает программа\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "\nExec=\"/home/u/Prog/Kipora KR/\\\\$(rm x) \\\\\"a\\\\\" \\\\`b\\\\` 100\\\\\\\\KiporaKR\"\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nPath=/home/u/Prog/Kipora KR/\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nCategories=Utility;\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nStartupWMClass=KiporaKR\n")));

    // A "%" in the path is escaped and the program started through env (see the launch test).
    s.targetPath = QStringLiteral("/home/u/100% KR/KiporaKR");
    EXPECT_TRUE(platform::desktopLauncherText(QStringLiteral("Kipora KR"), s)
                    .contains(QStringLiteral("\nExec=env \"/home/u/100%% KR/KiporaKR\"\n")));

    QTemporaryDir dir;
    // writeDesktopLauncher adds ".desktop" to the name, writes the same text desktopLauncherText
    // gives, and makes the file executable by its owner.
    platform::writeDesktopLauncher(dir.path() + QStringLiteral("/Kipora KR"), s);
    QFile f(dir.path() + QStringLiteral("/Kipora KR.desktop"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), platform::desktopLauncherText(QStringLiteral("Kipora KR"), s));
    EXPECT_TRUE(f.permissions() & QFile::ExeOwner);
}
