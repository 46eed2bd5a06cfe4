#pragma once
// One running copy of the program per program folder: the folder holds its data (DateKP,
// MyNews, Pict), and two copies writing the same files would undo each other's edits. The same
// holds for every other folder the data leads into (the site record's files may be links into
// a synchronised folder, or into another copy's DateKP): the copy holds those folders too, so
// that two program folders whose record is one run one at a time.
//
// A folder is held by its identity (device and inode, so that every path to it, a link or a
// bind mount, is the same folder): by the kernel's lock (flock) on a file named after it in the
// user's own run-time folder, which only the user can reach. Another user can neither take such
// a lock nor make a start believe a copy runs; nothing is made in the folders held (a file in a
// synchronised folder would travel to other machines). The lock goes with the process however
// that ends (kill -9, a power cut), so nothing stale ever blocks a later start; its file goes
// at a normal end. The descriptors are closed on exec, so a program started from this one holds
// none.
//
// Every copy takes the folders in one order, that of their identities, and a copy refused on
// one lets go of all it took: two copies whose folders overlap never both give way.
//
// The copy that holds the locks listens on a local socket beside each lock, in the same run-time
// folder; a later copy refused on a folder connects to that one and asks it to come forward.
// Each side checks that the other end is a process of the same user; the asking copy waits for
// a short answer within one deadline, and the holder drops a connection left idle.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>
#include <vector>

class QLocalServer;

namespace platform {

class ProgramLock : public QObject {
public:
    // Takes the lock of folder, and of every folder in also (where the site record's links
    // lead), at once when no other copy holds any of them; where another copy holds one, this
    // copy holds none (held() false, and askHolderToShow asks that copy). A folder named twice,
    // by any path, is held once; one that is not there holds nothing; where no lock can be
    // taken the copy runs unguarded for it, the log saying so. unknownWhy: why folder is ""
    // (for the log).
    ProgramLock(const QString& folder, const QStringList& also, const QString& unknownWhy = {});
    explicit ProgramLock(const QString& folder) : ProgramLock(folder, QStringList()) {}
    ~ProgramLock() override;
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    // This copy holds every folder it was given (also when no lock can be had, or the folder
    // is not known: the program then runs unguarded, and the log says so).
    bool held() const { return held_; }
    // This copy holds the kernel's lock of its program folder: no other copy of the program
    // writes in it.
    bool sole() const { return sole_; }

    // The holder: calls show whenever a later copy asks to see the running one, until
    // stopListening() (called before the application goes, when the lock outlives it).
    void listen(std::function<void()> show);
    void stopListening();
    // A later copy: asks the holder to come forward; whether it took the request. The whole
    // exchange ends within timeoutMs, whatever the other end does.
    bool askHolderToShow(int timeoutMs = 3000) const;

    // The user's own folder the locks and sockets are kept in: $XDG_RUNTIME_DIR, else the
    // system's run-time folder of the user, else a folder of the user's own in /tmp; each
    // taken only where it is a folder (not a link) of the user's alone. Empty (and why) when
    // none can be had.
    static QString lockFolder(QString* why = nullptr);
    // Where the copy holding folder listens: a socket named after the folder's identity in
    // lockFolder(); empty when the folder or that folder is not there.
    static QString channelOf(const QString& folder);
    // The file whose lock holds folder, beside its socket.
    static QString lockFileOf(const QString& folder);

    // Idle time after which the holder drops a connection that has not asked.
    static constexpr int IdleMs = 5000;

private:
    void serve(QLocalServer* server);
    // Lets go of every lock held, their files (and sockets) removed first.
    void letGo();
    static void letGoAtExit();

    // A folder held, by its identity, and the descriptor of its lock file.
    struct Held {
        dev_t dev;
        ino_t ino;
        int fd;
    };

    QString folder_;
    QString refusedOn_; // the folder another copy holds: the one askHolderToShow asks
    QString dirPath_;   // the lock folder
    int dir_ = -1;
    std::vector<Held> locks_;
    bool held_ = false;
    bool sole_ = false;
    std::vector<QLocalServer*> servers_;
    std::function<void()> show_;
};

} // namespace platform
