// Keeps the stamped listing of one folder up to date from the system's notices of changes in
// it, so that listing the folder again looks only at the files changed since the last look.
//
// Where no such notice can be had (another system, a network or unknown file system, no watch
// left) the journal holds nothing and every listing looks at the whole folder. A notice lost
// (the queue ran over), the folder removed, moved or replaced, or another mask asked for, also
// makes the next listing a whole one. Entries whose change would not be told to a watch on this
// folder (links, files with other names elsewhere) are looked at on every listing.
#pragma once

#include "platform/Platform.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>
#include <sys/stat.h>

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
    FolderJournal() = default;
    ~FolderJournal();
    FolderJournal(const FolderJournal&) = delete;
    FolderJournal& operator=(const FolderJournal&) = delete;

    // The listing of folder for mask and cs, brought up to date, when the journal holds it.
    // stamped: the caller keeps the stamps (a stamped listing, see changedSinceStamped).
    std::optional<Platform::StampedNames> listing(const QString& folder, const QString& mask, Qt::CaseSensitivity cs,
                                                  bool stamped);
    // Starts keeping folder for mask and cs; called before the whole look at the folder, so a
    // change made during the look is caught. False when the folder cannot be kept.
    bool begin(const QString& folder, const QString& mask, Qt::CaseSensitivity cs);
    // The whole look's result; names of entries to look at on every listing in volatileNames.
    void keep(const Platform::StampedNames& listed, const QSet<QByteArray>& volatileNames);
    // The files of folder matching mask that may differ from what the last stamped listing
    // gave: those told of since, and those whose changes no notice tells (links, files with
    // other names), each with its stamp now (the empty stamp when it is no normal file now),
    // in no order. Looks at nothing else and changes nothing the listings use. None when
    // the journal does not hold the folder for mask and cs, or notices were lost.
    std::optional<Platform::StampedNames> changedSinceStamped(const QString& folder, const QString& mask,
                                                             Qt::CaseSensitivity cs);
    // Takes name in folder for told of: the next listing looks at it again, and the next
    // changedSinceStamped hands it out.
    void lookAgain(const QString& folder, const QString& name);
    // The entries that listings since the last call left out for their names (not UTF-8).
    QList<QByteArray> takeLeftOut() { return std::exchange(leftOut_, {}); }

private:
    void drain();
    void drop();
    // Whether the journal holds folder for mask and cs, its notices taken in: the folder is
    // still the one watched and no notice was lost (else the next listing is a whole one).
    bool keeps(const QString& folder, const QString& mask, Qt::CaseSensitivity cs);

    int fd_ = -1;
    int wd_ = -1;
    bool valid_ = false;
    QString folder_, mask_;
    Qt::CaseSensitivity cs_ = Qt::CaseSensitive;
    quint64 device_ = 0, node_ = 0;
    Platform::StampedNames held_;
    QSet<QByteArray> dirty_, volatile_;
    QSet<QByteArray> toldSinceStamped_;   // every name told of since the last stamped listing
    QList<QByteArray> leftOut_;
};

} // namespace platform
