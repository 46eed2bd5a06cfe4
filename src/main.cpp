// KiporaKR: the main window on the Qt platform, drawn by the Qt view.
#include "app/Form1.h"
#include "forms/FormHost.h"
#include "platform/QtPlatform.h"
#include "view/QtHost.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KiporaKR"));
    platform::QtPlatform platform;
    view::QtHost host(platform);
    forms::setFormHost(platform, &host);

    Form1 f(platform);
    // The start-up (the window's load handler) may end the program with its message.
    host.guard(f, [&f] { if (f.Load) f.Load(); });
    if (host.ended()) return platform.exitStatus();
    host.guard(f, [&f] { f.show(); });
    if (host.ended()) return platform.exitStatus();
    const int status = QApplication::exec();
    // A fatal message ends the program with a failure status, whatever the event loop returns.
    return platform.programEnded() ? platform.exitStatus() : status;
}
