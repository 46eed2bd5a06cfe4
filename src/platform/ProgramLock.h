#pragma once
// One running copy of the program per program folder: the folder holds its data (DateKP,
// MyNews, Pict), and two copies writing the same files would undo each other's edits.
//
// The lock is the kernel's (flock) on the program folder itself, or, where the file system
// cannot lock a folder, on the hidden file ".KiporaKR.lock" in it: it goes with the process
// however that ends (kill -9, a power cut), so nothing stale ever blocks a later start. The
// descriptor is closed on exec, so a program started from this one never holds it.
//
// The copy that holds the lock listens on a local socket named from the folder's identity and
// the user; a later copy connects and asks it to come forward. Only a peer of the same user
// is heard.
#include <QObject>
#include <QString>
#include <functional>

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

    // This copy holds the folder (also when the file system offers no lock at all, or the
    // folder is not known: the program then runs unguarded, and the log says so).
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
    void serve();

    QString folder_;
    int fd_ = -1;
    bool held_ = false;
    QLocalServer* server_ = nullptr;
    std::function<void()> show_;
};

} // namespace platform
