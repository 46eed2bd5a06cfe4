// The package that the build lays out beside KiporaSetup installs a program that can start,
// with its icon and its data, into a folder with a blank in its name.
#include "InstallerFixture.h"

#include <QDirIterator>

using namespace installer_tests;

#ifndef Q_OS_WIN
TEST(BuiltPackage, InstallsAnExecutableProgramWithItsIconAndData)
{
    const QString installerFolder = QStringLiteral(KIPORA_INSTALLER_FOLDER);
    const QString setup = installerFolder + QStringLiteral("/Setup/");
    EXPECT_EQ(QDir(setup).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"DateKP", "KiporaKR", "KiporaKR.png", "MyNews", "Pict"}));
    ASSERT_TRUE(QFileInfo(setup + "KiporaKR").isExecutable());

    InstallerRig t;
    t.pf.platform().folder = installerFolder;
    const QString target = t.pf.path("my programs/Kipora KR/");
    t.install(target);
    ASSERT_EQ(t.w->vStep, 4);
    EXPECT_TRUE(t.pf.platform().boxes.isEmpty());

    const QFileInfo program(target + "KiporaKR");
    EXPECT_TRUE(program.isExecutable());
    EXPECT_EQ(program.size(), QFileInfo(setup + "KiporaKR").size());
    EXPECT_TRUE(QFileInfo(target + "KiporaKR.png").isFile());
    // Every data file of the package is there; the folders' placeholders are not.
    const QString data = testing_support::packageDir();
    for (QDirIterator it(data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString relative = QDir(data).relativeFilePath(it.next());
        EXPECT_EQ(QFileInfo(target + relative).isFile(), !relative.endsWith(".gitkeep")) << relative.toStdString();
    }
    EXPECT_TRUE(QFileInfo(target + "MyNews").isDir());

    ASSERT_EQ(t.shell.saved.size(), 2);
    EXPECT_EQ(t.shell.saved.front().shortcut.targetPath, target + "KiporaKR");
    EXPECT_EQ(t.shell.saved.front().shortcut.iconLocation, target + "KiporaKR.png");
    EXPECT_EQ(t.shell.saved.front().shortcut.workingDirectory, target);
}
#endif
