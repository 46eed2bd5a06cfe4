#pragma once
// One running copy of the program per program folder: the folder holds its data (DateKP,
// MyNews, Pict), and two copies writing the same files would undo each other's edits. The same
// holds for every other folder the data leads into (the site record's files may be links into
// a synchronised folder, or into another copy's DateKP): the copy holds those folders too, so
// that two program folders whose record is one run one at a time.
//
// The lock is the kernel's (flock) on the program folder itself, or, where the file system
// cannot lock a folder, on the hidden file ".KiporaKR.lock" in it: it goes with the process
// however that ends (kill -9, a power cut), so nothing stale ever blocks a later start. The
// descriptor is closed on exec, so a program started from this one never holds it. The other
// folders are locked only as folders: nothing is made in them, since a file there would be
// carried by a synchronising tool to other machines.
//
// The copy that holds the lock listens on a local socket for each folder it holds, named from
// the folder's identity and the user; a later copy refused on a folder connects to that one and
// asks it to come forward. Only a peer of the same user is heard.
#include <QObject>
#include <QString>
#include <functional>
#include <sys/types.h>
#include <vector>

class QLocalServer;

namespace platform {

class ProgramLock : public QObject {
public:
    // Takes the lock of folder at once, when no other copy holds it. unknownWhy: why the
    // folder is "" (for the log).
    explicit ProgramLock(const QString& folder, const QString& unknownWhy = {});
    ~ProgramLock() override;
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    // Takes the lock of another folder this copy's data lies in (where the site record's links
    // lead) as well, without waiting. false when another copy holds it (as its program folder or
    // as one of its own): held() is then false, and askHolderToShow asks that copy. A folder
    // already held, by any path, is held once; one that is not there holds nothing (true); one
    // that cannot be locked is left unguarded, the log saying so (true), and nothing is made in
    // it.
    bool alsoHold(const QString& folder);

    // This copy holds the folder, and every folder alsoHold was given (also when the file
    // system offers no lock at all, or the folder is not known: the program then runs
    // unguarded, and the log says so).
    bool held() const { return held_; }
    // This copy holds the kernel's lock: no other copy of the program writes in the folder.
    bool sole() const { return fd_ >= 0; }

    // The holder: calls show whenever a later copy asks to see the running one, until
    // stopListening() (called before the application goes, when the lock outlives it).
    void listen(std::function<void()> show);
    void stopListening();
    // A later copy: asks the holder to come forward; whether it took the request. Waits at
    // most timeoutMs for the holder to read it.
    bool askHolderToShow(int timeoutMs = 3000) const;

    // The local socket's name for a folder (its device and inode, and the user).
    static QString serverName(const QString& folder);

private:
    void serve(QLocalServer* server);

    // A folder held besides the program folder, by its identity.
    struct Also {
        QString folder;
        int fd;
        dev_t dev;
        ino_t ino;
    };

    QString folder_;
    QString refusedOn_; // the folder another copy holds: the one askHolderToShow asks
    int fd_ = -1;
    std::vector<Also> also_;
    bool held_ = false;
    std::vector<QLocalServer*> servers_;
    std::function<void()> show_;
};

} // namespace platform
