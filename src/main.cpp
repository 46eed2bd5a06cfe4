// KiporaKR: the main window on the Qt platform, drawn by the Qt view.
#include "app/Form1.h"
#include "app/Shell.h"
#include "forms/FormHost.h"
#include "platform/ProgramLock.h"
#include "platform/QtPlatform.h"
#include "platform/SessionEnd.h"
#include "runtime/Log.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"
#include "view/QtHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    platform::QtPlatform::keepLargeBlocks();
    // The session manager going away (killed, crashed) leaves the program running.
    platform::outliveSessionManager();
    // One copy per program folder: a second start on the same data brings the first forward,
    // says why it does not run, and ends. Decided before the application joins the desktop
    // session, which a refused copy does not join: a restored session has nothing to start
    // for it. The folder is found before the application exists, also where the system cannot
    // say which file runs: by the name the program was started as.
    const QString startedAs = argc > 0 ? QFile::decodeName(argv[0]) : QString();
    QString unknownWhy;
    const QString folder = platform::QtPlatform::runningProgramFolder(startedAs, &unknownWhy);
    // The site record's files may be links into another folder (a synchronised one, another
    // copy's DateKP): every folder they lead into is held as well, before the start mends or
    // reads the record, so that another program folder whose record is the same one is refused
    // as a second start on this folder is.
    const QStringList recordFolders =
        QDir::isAbsolutePath(folder) ? sitebase::RecordFolders(folder) : QStringList();
    platform::ProgramLock lock(folder, recordFolders, unknownWhy);
    if (!lock.held()) qunsetenv("SESSION_MANAGER");

    QApplication app(argc, argv);
    // The lock outlives the application; its listening socket does not.
    struct StopListening {
        platform::ProgramLock& lock;
        ~StopListening() { lock.stopListening(); }
    } stopListening{lock};
    QApplication::setApplicationName(QStringLiteral("KiporaKR"));
    platform::QtPlatform platform;
    view::QtHost host(platform);

    if (!lock.held()) {
        lock.askHolderToShow();
        platform.msgBox(QStringLiteral("KiporaKR уже запущен с этими данными."), rt::vbOKOnly + rt::vbExclamation,
                        app::MainCaption);
        return 1;
    }

    // Holding the folder alone, this copy is the only writer in its data folders: a temporary
    // file of a write found there was left by a copy ended while it saved, and goes.
    if (lock.sole()) app::RemoveLeftoverTemporaries(platform);

    forms::setFormHost(platform, &host);

    Form1 f(platform);
    lock.listen([&host, &f] { host.bringForward(f); });
    bool started = false;
    // The end of the desktop session (a signal, the session manager) ends the program as the
    // close by the title bar does: the news being edited is saved, and nothing asks. A save of
    // the session (a checkpoint) saves the news and writes the changes waiting for their files,
    // nothing more, once the start-up has read all that a save writes.
    platform::SessionEnd session(
        [&platform, &host, &f] {
            platform.sessionEnding();
            host.guard(f, [&f] { app::EndWithSession(f); });
        },
        [&platform, &host, &f, &started] {
            if (!started) {
                qCInfo(rt::lcFiles).noquote() << "the start-up goes on - nothing to save yet";
                return;
            }
            auto saved = news::NewsSaved::Nothing;
            const auto withheld = platform.unattended(
                [&host, &f, &saved] { host.guard(f, [&f, &saved] { saved = app::SaveForSession(f); }); });
            // What the save could not tell while the session manager waited (a save that
            // failed) is shown once the session manager has its answer and the window is free;
            // a news file that another program changed is settled with the user then.
            const bool settle = news::OutsideEditLeft(saved);
            if (!withheld.isEmpty() || settle) {
                host.whenIdle(f, [&platform, &f, withheld, settle] {
                    for (const auto& box : withheld) platform.showWithheld(box);
                    if (settle) app::SettleAfterSessionSave(f);
                });
            }
        });
    // Once the end is decided, the display going away while the application closes it keeps
    // the status the end decided.
    auto settled = [](int status) {
        platform::SessionEnd::settle(status);
        return status;
    };
    // The start-up (the window's load handler) may end the program with its message.
    host.guard(f, [&f] { if (f.Load) f.Load(); });
    if (host.ended()) return settled(platform.exitStatus());
    host.guard(f, [&f] { f.show(); });
    if (host.ended()) return settled(platform.exitStatus());
    // A notice of the start-up waited for the window.
    platform.showHeldNotice();
    started = true;
    // The display gone, Qt ends the process from inside the event loop: the news is saved on
    // the way out, and the process ends as the close by the title bar ends it. An end already
    // made (a signal at the same moment) keeps its status; one under way lets Qt's exit stand.
    session.armExitHook([&platform, &f](bool endBegun) {
        if (endBegun) {
            if (!platform.programEnded()) return;
            std::fflush(nullptr);
            std::_Exit(platform.exitStatus());
        }
        platform.sessionEnding(true);
        try {
            app::EndWithSession(f);
        } catch (...) {
        }
        std::fflush(nullptr);
        std::_Exit(platform.exitStatus());
    });
    const int status = QApplication::exec();
    // A fatal message ends the program with a failure status, whatever the event loop returns.
    return settled(platform.programEnded() ? platform.exitStatus() : status);
}
