// The package that the build lays out beside KiporaSetup installs a program that can start,
// with its icon and its data, into a folder with a blank in its name.
#include "InstallerFixture.h"

#include <QDirIterator>
#include <QFile>
#include <cstring>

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

// The names of the sections of a 64-bit ELF file ("" when it is none).
QStringList elfSections(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray elf = file.readAll();
    auto number = [&elf](qint64 at, int bytes) {
        quint64 v = 0;
        if (at < 0 || at + bytes > elf.size()) return quint64(0);
        std::memcpy(&v, elf.constData() + at, size_t(bytes));   // little-endian, as the machine
        return v;
    };
    if (!elf.startsWith("\x7f" "ELF") || elf.size() < 64 || elf[4] != 2) return {};
    const quint64 table = number(0x28, 8), entry = number(0x3A, 2), count = number(0x3C, 2);
    const quint64 names = number(qint64(table + number(0x3E, 2) * entry) + 0x18, 8);
    QStringList out;
    for (quint64 i = 0; i < count; ++i) {
        const quint64 name = names + number(qint64(table + i * entry), 4);
        if (name >= quint64(elf.size())) return {};
        out << QString::fromLatin1(elf.constData() + name);
    }
    return out;
}

// The package carries the program without its symbols and debug information (a twentieth of
// its size); the build's own program keeps them.
TEST(BuiltPackage, TheProgramIsPackagedStripped)
{
    const QString packaged = QStringLiteral(KIPORA_INSTALLER_FOLDER) + QStringLiteral("/Setup/KiporaKR");
    const QStringList sections = elfSections(packaged);
    ASSERT_TRUE(sections.contains(QStringLiteral(".text"))) << sections.join(u' ').toStdString();
    for (const QString& gone : sections)
        EXPECT_FALSE(gone == QStringLiteral(".symtab") || gone.startsWith(QStringLiteral(".debug_"))) << gone.toStdString();
    const QStringList built = elfSections(QStringLiteral(KIPORA_INSTALLER_FOLDER) + QStringLiteral("/KiporaKR"));
    EXPECT_TRUE(built.contains(QStringLiteral(".symtab"))) << built.join(u' ').toStdString();
}
#endif
