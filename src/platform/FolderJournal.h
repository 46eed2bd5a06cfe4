// Keeps the stamped listing of one folder up to date from the system's notices of changes in
// it, so that listing the folder again looks only at the files changed since the last look.
// The notices are taken in as they come while the event loop runs (else at the next look), so
// that a burst of them does not overrun the system's queue. A name that can never be listed
// (hidden ones, those the mask leaves out: the temporary files of editors and sync tools),
// made since the last look, is looked at once, to see whether it is another name of a listed
// file: once the notices that tell the first write through it are taken in (an editor's swap
// or lock file costs that one look), or else at the next look if it is still there. One that
// goes before either is let go without a look, as are the temporaries of the program's own
// writers (isWriterTemporaryName), which are other names of no file but the new one.
//
// Where no such notice can be had (another system, a network or unknown file system, no watch
// left) the journal holds nothing and every listing looks at the whole folder; the log says
// why, once per folder and reason. A notice lost (the queue ran over), the folder removed,
// moved or replaced, another mask asked for, or a name that may be listed made since the last
// look and gone again (it may have been another name of a listed file for a while), also makes
// the next listing a whole one.
// Entries whose change would not be told to a watch on this folder (links, files with other
// names) are looked at on every listing; so are, from then on, the files of the folder that get
// another name in it. What no notice tells: a file that had one name at the last look and later
// got a second name outside the folder, then was written through that name; a file that got
// a second name in the folder that is never listed, was written through it and lost it again,
// all within the notices taken in at once (a few milliseconds while the event loop runs, else
// the time since the last look); and a listed file whose rights alone were changed through
// such a name, made since the last look and gone before it (only its change time moved).
// Such a file is seen only once the caller names it again (lookAgainAt), or at the next
// whole look.
#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <sys/stat.h>

class QSocketNotifier;
class QTimer;

namespace platform {

namespace detail {

inline Platform::FileStamp stampOf(const struct stat& st)
{
    return {qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size),
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, quint64(st.st_ino)};
}

// The text of a folder entry's name, and whether it leads back to the entry: false when the
// bytes are not UTF-8 (the text then holds a stand-in for each stray byte).
bool entryName(const char* bytes, QString& name);
// An entry's name as the user would read it: UTF-8 where it is, each other byte as the
// Windows-1251 character it stands for there.
QString shownEntryName(const QByteArray& bytes);

} // namespace detail

class FolderJournal {
public:
    FolderJournal();
    ~FolderJournal();
    FolderJournal(const FolderJournal&) = delete;
    FolderJournal& operator=(const FolderJournal&) = delete;

    // The listing of folder for mask and cs, brought up to date, when the journal holds it.
    // stamped: the caller keeps the stamps (a stamped listing, see changedSinceStamped).
    std::optional<Platform::StampedNames> listing(const QString& folder, const QString& mask, Qt::CaseSensitivity cs,
                                                  bool stamped);
    // Starts keeping folder for mask and cs; called before the whole look at the folder, so a
    // change made during the look is caught. False when the folder cannot be kept (logged).
    bool begin(const QString& folder, const QString& mask, Qt::CaseSensitivity cs);
    // The whole look's result; names of entries to look at on every listing in volatileNames.
    void keep(const Platform::StampedNames& listed, const QSet<QByteArray>& volatileNames);
    // The files of folder matching mask that may differ from what the last stamped listing
    // gave: those told of since, those whose changes no notice tells (links, files with
    // other names), and the listed names of a file that got another name in the folder since,
    // each with its stamp now (the empty stamp when it is no normal file now), in no order.
    // Looks at nothing else. The names never listed that were made since are looked at once,
    // here or by the next listing, whichever comes first: those that are other names of a file
    // are kept as such for the listing (otherNamed_), the others let go. Nothing else the
    // listings use changes. None when the journal does not hold the folder for mask and cs, or
    // notices were lost.
    std::optional<Platform::StampedNames> changedSinceStamped(const QString& folder, const QString& mask,
                                                             Qt::CaseSensitivity cs);
    // Takes name in folder as told of by a notice, when the journal keeps folder: the next
    // listing looks at it again (and from then on at every listing, once it has other names),
    // and the next changedSinceStamped gives it.
    void lookAgainAt(const QString& folder, const QString& name);
    // The entries that listings since the last call left out for their names (not UTF-8).
    QList<QByteArray> takeLeftOut() { return std::exchange(leftOut_, {}); }
    // The names the journal holds as told of: those that may be listed, told since the last
    // stamped listing, and those never listed made since the last look and still there. All
    // it keeps besides the listing itself follows these.
    qsizetype namesHeld() const { return toldSinceStamped_.size() + newOthers_.size(); }

private:
    // Takes in the notices waiting: at most reads reads of them, all when reads is negative.
    void drain(int reads = -1);
    void drop();
    // Lets go of all that was told since the last look (the next listing is a whole one).
    void forgetTold();
    // Whether the journal holds folder for mask and cs, its notices taken in: the folder is
    // still the one watched and no notice was lost (else the next listing is a whole one).
    bool keeps(const QString& folder, const QString& mask, Qt::CaseSensitivity cs);
    // Looks once at the names never listed that were made since the last look and are still
    // there (the folder open as dir): the files among them with other names are kept in
    // otherNamed_, the names go.
    void lookAtNewOthers(int dir);
    // Looks at the names never listed, made since the last look, whose first write was told in
    // the notices just taken in: the files among them with other names are kept in
    // otherNamed_, the names go.
    void lookAtWrittenOthers();
    // Logs, once per folder and reason, why folder is looked at whole.
    void tellWhy(const QString& folder, const QString& why);

    int fd_ = -1;
    int wd_ = -1;
    bool valid_ = false;
    QString folder_, mask_;
    QByteArray folderName_;               // folder_ as the system names it
    Qt::CaseSensitivity cs_ = Qt::CaseSensitive;
    quint64 device_ = 0, node_ = 0;
    Platform::StampedNames held_;
    QSet<QByteArray> dirty_, volatile_;
    QSet<QByteArray> came_;               // names that may be listed made or moved here since the last look
    QSet<QByteArray> toldSinceStamped_;   // every name that may be listed told of since the last stamped listing
    QSet<QByteArray> newOthers_;          // names never listed made since the last look and still there
    QSet<QByteArray> writtenOthers_;      // such names written through, told in the notices being taken in
    QSet<quint64> otherNamed_;            // files given such a name since the last listing
    QList<QByteArray> leftOut_;
    QSet<QString> told_;                  // the reasons logged, each as folder and reason
    std::unique_ptr<QSocketNotifier> notices_;
    std::unique_ptr<QTimer> pause_;
};

} // namespace platform
