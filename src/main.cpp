// KiporaKR: the main window on the Qt platform, drawn by the Qt view.
#include "app/Form1.h"
#include "platform/QtPlatform.h"
#include "view/QtHost.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KiporaKR"));
    platform::QtPlatform platform;
    view::QtHost host(platform);
    platform.setFormHost(&host);

    Form1 f(platform);
    // The start-up (the window's load handler) may end the program with its message.
    host.guard(f, [&f] { if (f.Load) f.Load(); });
    if (host.ended()) return 0;
    host.guard(f, [&f] { f.show(); });
    if (host.ended()) return 0;
    return QApplication::exec();
}
