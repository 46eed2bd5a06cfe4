#pragma once
// A temporary installer folder with a package ("Setup" and its three data folders), a
// target folder, a drive root for the default target, and the wizard on the fake platform
// and shell.
#include "installer/Faces.h"
#include "installer/FolderPicker.h"
#include "installer/SetupWizard.h"
#include "fake/FakeShell.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace installer_tests {

// True when f ends the installer.
inline bool endsProgram(const std::function<void()>& f)
{
    try { f(); } catch (const platform::ProgramEnded&) { return true; }
    return false;
}

// The main program's executable by this system's naming ("Kipora*" with its suffix).
inline QString exe(const QString& stem)
{
    QString mask = installer::executableMask();
    return stem + mask.mid(mask.indexOf(u'*') + 1);
}

struct InstallerRig {
    testing_support::ProgramFolder pf{false};
    platform::FakeShell shell;
    platform::Shell* shellInUse = &shell;   // the shell the wizard is given
    std::unique_ptr<installer::SetupWizard> w;

    InstallerRig()
    {
        pf.platform().folder = pf.path();
        shell.driveRoots = {pf.path("drive"), pf.path("missing-drive")};
        shell.folders.insert(QStringLiteral("Desktop"), pf.path("desktop"));
        shell.folders.insert(QStringLiteral("Programs"), pf.path("applications"));
        QDir().mkpath(pf.path("applications"));
        QDir().mkpath(pf.path("drive"));
        QDir().mkpath(pf.path("desktop"));
    }

    // The package: relative path under Setup -> contents.
    void package(const std::vector<std::pair<QString, QByteArray>>& files)
    {
        for (const char* sub : {"Setup/Pict", "Setup/DateKP", "Setup/MyNews"}) QDir().mkpath(pf.path(sub));
        for (const auto& [name, bytes] : files) pf.writeBytes(QStringLiteral("Setup/") + name, bytes);
    }
    void standardPackage()
    {
        package({{exe("KiporaKR"), "new program"}, {"KiporaKR.png", "icon"}, {"MSINET.OCX", "inet"},
                 {"MSCOMCTL.OCX", "comctl"}, {"Pict/Fon.jpg", "picture"}, {"DateKP/Baza.kpb", "package sites"},
                 {"DateKP/NoFO.kpb", "package nofo"}, {"DateKP/Stat.kpb", "package stat"},
                 {"DateKP/Options.kpb", "package options"}, {"MyNews/NewsCategory.kph", "package categories"}});
        executable("Setup/" + exe("KiporaKR"));
    }
    // Writes a file that the user may run.
    void program(const QString& relative, const QByteArray& bytes)
    {
        pf.writeBytes(relative, bytes);
        executable(relative);
    }
    void executable(const QString& relative) const
    {
        QFile::setPermissions(pf.path(relative), QFile::permissions(pf.path(relative)) | QFile::ExeOwner
                                                     | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther);
    }
    bool isExecutable(const QString& relative) const { return QFileInfo(pf.path(relative)).isExecutable(); }

    installer::SetupWizard& start()
    {
        w = std::make_unique<installer::SetupWizard>(pf.platform(), *shellInUse);
        w->Load();
        return *w;
    }
    // Walks to the folder page.
    void toFolderPage()
    {
        w->Command1.press();
        w->Check1.setValue(1);
        w->Command1.press();
    }
    // Installs into target (an existing folder, as the picker gives), running the copy to its end.
    void install(const QString& target)
    {
        start();
        toFolderPage();
        QDir().mkpath(target);
        w->Label10.setCaption(target);
        w->Command1.press();
        for (int n = 0; n < 1000 && w->Timer1.enabled(); ++n) w->Timer1.tick();
    }
    QString target() const { return pf.path("target") + u'/'; }
};

class Installer : public ::testing::Test, public InstallerRig {};

} // namespace installer_tests
