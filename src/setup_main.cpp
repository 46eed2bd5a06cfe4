// KiporaSetup: the installer's wizard on the Qt platform, drawn by the Qt view.
#include "installer/SetupWizard.h"
#include "forms/FormHost.h"
#include "platform/QtPlatform.h"
#include "platform/Shell.h"
#include "view/QtHost.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KiporaSetup"));
    platform::QtPlatform platform;
    platform::QtShell shell;
    view::QtHost host(platform);
    forms::setFormHost(platform, &host);

    installer::SetupWizard wizard(platform, shell);
    host.guard(wizard, [&wizard] { if (wizard.Load) wizard.Load(); });
    if (host.ended()) return platform.exitStatus();
    host.guard(wizard, [&wizard] { wizard.show(); });
    if (host.ended()) return platform.exitStatus();
    const int status = QApplication::exec();
    // A fatal message ends the program with a failure status, whatever the event loop returns.
    return platform.programEnded() ? platform.exitStatus() : status;
}
