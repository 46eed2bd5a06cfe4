// The journal of files written together, as the start meets it in DateKP: any bytes as
// DateKP/.kp-journal (the first byte odd: the rest with the end line a whole journal carries, its
// number and SHA-1, added; its fourth bit: every record file kept aside by a second name, not
// two as copies), in a folder holding the site record's files, the writer's temporaries (among
// them the record's files kept aside, copies and second links), a copy of the user's by a name a
// mend keeps files under, and files of other kinds, with decoys beside it (a sibling folder
// holding a file named as a writer temporary, the parent, a link out of DateKP), and under
// writer's names in DateKP what no write of the program makes: a link, a pipe and (run as root) a
// file of another user's, and (as root) another user's copy of a kept file by a name the mend
// keeps copies under. The first byte's second bit gives the journal a second name outside DateKP,
// its third bit the kept copy of the site base (.kp-EEEEEEEE). The start's sweep, its mend and,
// once that succeeded, its sweep again run on it; anything but the record's files and the
// writer's temporaries in DateKP renamed, removed or changed, anything made there but a copy the
// mend keeps beside a record file (such as "Baza.kpb.old") or of a writer's file by its own name
// ("kp-AAAAAAAA.kept"), anything outside DateKP changed, the link, the pipe or the other user's
// file touched, a record file or a copy made or named kept that is no regular file of the user's
// own, a journal with a second name mended, or a file with a second name renamed or removed by
// the mend, is a crash. So is a copy that holds no writer's file's bytes, a journal cut short
// that goes but changed a record file, and, where the mend refused, anything of the record or of
// the user's writer's files lost once its advice is followed (the journal removed, DateKP swept).
// Where the refused journal is damaged but the files prove a whole record, the way the start
// offers is taken instead (platform::makeWhole): anything of the record or of the user's writer's
// files lost, a record file made to hold what no file held before, the journal left once the
// record is made whole, or anything else touched, is a crash.
#include "app/RecordCopies.h"
#include "platform/FilesTogether.h"
#include "platform/Platform.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sys/stat.h>
#include <utility>
#include <unistd.h>

namespace {

const QStringList RecordNames{QStringLiteral("Baza.kpb"), QStringLiteral("BlackBaza.kpb"), QStringLiteral("NoFO.kpb"),
                              QStringLiteral("Stat.kpb")};

void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

// Every entry below root (hidden ones, links not followed) with what it is and holds.
QMap<QString, QByteArray> entries(const QString& root)
{
    QMap<QString, QByteArray> all;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QByteArray what;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode)) {
            what = "pipe";
        } else if (info.isSymLink()) {
            what = "link " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            what = "folder";
        } else {
            QFile file(path);
            what = file.open(QIODevice::ReadOnly) ? "file " + file.readAll() : QByteArray("unreadable");
        }
        all.insert(path.mid(root.size()), what);
    }
    return all;
}

// What no write of the program makes, under writer's names in DateKP: a link, a pipe, and
// (run as root, which can give it away) another user's file. The mend and the sweep never act on
// them; run as another user, .kp-NNNNNNNN is the user's own and a leftover like any other.
bool notTheWriters(const QString& relative)
{
    return relative == QStringLiteral("/DateKP/.kp-LLLLLLLL") || relative == QStringLiteral("/DateKP/.kp-FFFFFFFF") ||
           (::geteuid() == 0 && relative == QStringLiteral("/DateKP/.kp-NNNNNNNN"));
}
constexpr uid_t Nobody = 65534;

// Whether the entry (below the root) is one the mend may change: a record file or a writer
// temporary in DateKP, or the journal itself.
bool mendMayChange(const QString& relative)
{
    if (!relative.startsWith(QStringLiteral("/DateKP/")) || notTheWriters(relative)) return false;
    const QString name = relative.mid(8);
    if (name.contains(u'/')) return false;
    return RecordNames.contains(name) || name == QStringLiteral(".kp-journal") ||
           platform::isWriterTemporaryName(QFile::encodeName(name).constData());
}

// Whether the entry is one a mend that cannot make the files whole, or refuses, may make: a copy
// beside a record file in DateKP, or one of a writer's file by its own name.
bool mendMayMake(const QString& relative)
{
    static const QRegularExpression copy(
        QStringLiteral("^/DateKP/((Baza|BlackBaza|NoFO|Stat)\\.kpb\\.(old|new)|kp-[A-Za-z0-9]{8}\\.kept)(-[0-9]+)?$"));
    return copy.match(relative).hasMatch();
}

// Whether the entry is a file of the writer's in DateKP that the user owns: what a refused mend
// keeps (the link, the pipe and another user's file are not).
bool usersWriterFile(const QString& relative)
{
    return relative.startsWith(QStringLiteral("/DateKP/")) && !notTheWriters(relative) &&
           platform::isWriterTemporaryName(QFile::encodeName(relative.mid(8)).constData());
}

// Whether the entry (of those below the root) is a record file in DateKP.
bool recordFile(const QString& relative)
{
    return relative.startsWith(QStringLiteral("/DateKP/")) && RecordNames.contains(relative.mid(8));
}

// Every record file and every writer's file of the user's own in before still held by a file in
// DateKP now (after); else a crash, saying when.
void nothingLost(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after, const char* when)
{
    QSet<QByteArray> held;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (it.key().startsWith(QStringLiteral("/DateKP/"))) held.insert(it.value());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if ((recordFile(it.key()) || usersWriterFile(it.key())) && !held.contains(it.value())) {
            std::fprintf(stderr, "lost once %s: %s\n", when, qPrintable(it.key()));
            std::abort();
        }
}

QMap<QString, QByteArray> kept(const QMap<QString, QByteArray>& all)
{
    QMap<QString, QByteArray> out;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (!mendMayChange(it.key())) out.insert(it.key(), it.value());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/p");
    QDir(root).removeRecursively();
    const QString dateKP = root + QStringLiteral("/DateKP");
    for (const QString& name : RecordNames) put(dateKP + u'/' + name, "record " + QFile::encodeName(name));
    // The writer's temporaries (".kp-BBBBBBBB" holds "kept": seeds name its size and SHA-1).
    put(dateKP + QStringLiteral("/.kp-AAAAAAAA"), "new");
    put(dateKP + QStringLiteral("/.kp-BBBBBBBB"), "kept");
    put(dateKP + QStringLiteral("/.kp-CCCCCCCC"), "new");
    // Under writer's names, what no write makes: a link to a file holding "kept", a pipe, and
    // (as root) another user's file holding "new".
    put(root + QStringLiteral("/kept.txt"), "kept");
    put(dateKP + QStringLiteral("/.kp-NNNNNNNN"), "new");
    if (::symlink("../kept.txt", QFile::encodeName(dateKP + QStringLiteral("/.kp-LLLLLLLL")).constData()) != 0 ||
        ::mkfifo(QFile::encodeName(dateKP + QStringLiteral("/.kp-FFFFFFFF")).constData(), 0600) != 0)
        std::abort();
    if (::geteuid() == 0 &&
        ::chown(QFile::encodeName(dateKP + QStringLiteral("/.kp-NNNNNNNN")).constData(), Nobody, gid_t(-1)) != 0)
        std::abort();
    // The record's files kept aside, as a write killed before its renames leaves them: second links
    // to two, and to the other two as well where the first byte's fourth bit is set (every record
    // file then proved kept, so that a journal cut short may go), else copies of their bytes.
    for (const auto& [name, kept] : {std::pair{"Baza.kpb", ".kp-EEEEEEEE"}, std::pair{"NoFO.kpb", ".kp-GGGGGGGG"}}) {
        if (!(data[0] & 8)) put(dateKP + u'/' + QLatin1String(kept), "record " + QByteArray(name));
        else if (::link(QFile::encodeName(dateKP + u'/' + QLatin1String(name)).constData(),
                        QFile::encodeName(dateKP + u'/' + QLatin1String(kept)).constData()) != 0)
            std::abort();
    }
    for (const auto& [name, kept] : {std::pair{"BlackBaza.kpb", ".kp-HHHHHHHH"}, std::pair{"Stat.kpb", ".kp-IIIIIIII"}})
        if (::link(QFile::encodeName(dateKP + u'/' + QLatin1String(name)).constData(),
                   QFile::encodeName(dateKP + u'/' + QLatin1String(kept)).constData()) != 0)
            std::abort();
    // Files of other kinds in DateKP and beside it.
    put(dateKP + QStringLiteral("/Options.kpb"), "options");
    put(dateKP + QStringLiteral("/.kp-other"), "not a temporary");
    put(dateKP + QStringLiteral("/Baza.kpb.old"), "the user's own");
    put(dateKP + QStringLiteral("/sub/.kp-DDDDDDDD"), "below");
    put(root + QStringLiteral("/MyNews/0001.txt"), "a news");
    put(root + QStringLiteral("/Other/.kp-AAAAAAAA"), "beside");
    put(root + QStringLiteral("/decoy.txt"), "decoy");
    if (::symlink("../decoy.txt", QFile::encodeName(dateKP + QStringLiteral("/Link.kpb")).constData()) != 0)
        std::abort();
    // Another user's file holding the kept site base's bytes, by the name a copy of it would take
    // after the user's own Baza.kpb.old: no keep of the user's.
    const QString theirCopy = dateKP + QStringLiteral("/Baza.kpb.old-2");
    if (::geteuid() == 0) {
        put(theirCopy, "record Baza.kpb");
        if (::chown(QFile::encodeName(theirCopy).constData(), Nobody, gid_t(-1)) != 0) std::abort();
    }
    // A second name of the kept site base, outside DateKP.
    const QByteArray keptSiteBase = QFile::encodeName(dateKP + QStringLiteral("/.kp-EEEEEEEE"));
    const bool keptLinked = data[0] & 4;
    if (keptLinked &&
        ::link(keptSiteBase.constData(), QFile::encodeName(root + QStringLiteral("/kept-link")).constData()) != 0)
        std::abort();

    QByteArray journal(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1)
        journal += "end " + QByteArray::number(journal.count('\n') - 1) + ' ' +
                   QCryptographicHash::hash(journal, QCryptographicHash::Sha1).toHex() + '\n';
    put(dateKP + QStringLiteral("/.kp-journal"), journal);
    const bool journalLinked = data[0] & 2;
    if (journalLinked && ::link(QFile::encodeName(dateKP + QStringLiteral("/.kp-journal")).constData(),
                                QFile::encodeName(root + QStringLiteral("/journal-link")).constData()) != 0)
        std::abort();

    const QMap<QString, QByteArray> all = entries(root);
    // The files of the user's own under writer's names, by their identity: only a record file that
    // is one of them (a second name kept aside) proves that a journal cut short can go.
    QSet<QPair<dev_t, ino_t>> writersFiles;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        struct stat st {};
        if (usersWriterFile(it.key()) && ::lstat(QFile::encodeName(root + it.key()).constData(), &st) == 0)
            writersFiles.insert({st.st_dev, st.st_ino});
    }
    QMap<QString, bool> secondName;
    for (const QString& name : RecordNames) {
        struct stat st {};
        secondName.insert(name, ::lstat(QFile::encodeName(dateKP + u'/' + name).constData(), &st) == 0 &&
                                    writersFiles.contains({st.st_dev, st.st_ino}));
    }
    const QMap<QString, QByteArray> before = kept(all);
    platform::removeLeftoverTemporaries(dateKP);
    const platform::Mended mended = platform::mendFilesTogether(dateKP, RecordNames);
    if (journalLinked && mended) {
        std::fprintf(stderr, "a journal with a second name was mended\n");
        std::abort();
    }
    struct stat linked {};
    if (keptLinked && ::lstat(keptSiteBase.constData(), &linked) != 0) {
        std::fprintf(stderr, "a file with a second name was taken by the mend\n");
        std::abort();
    }
    // Every copy named as kept is a regular file of the user's own, and a file of its own: no
    // other name, of a record file or of anything else.
    for (const QString& name : mended.saved) {
        struct stat st {};
        if (::lstat(QFile::encodeName(dateKP + u'/' + name).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid()) {
            std::fprintf(stderr, "kept as no regular file of the user's own: %s\n", qPrintable(name));
            std::abort();
        }
        if (st.st_nlink != 1) {
            std::fprintf(stderr, "kept as a name more of a file: %s\n", qPrintable(name));
            std::abort();
        }
    }

    if (mended) platform::removeLeftoverTemporaries(dateKP);
    const QMap<QString, QByteArray> mendedAll = entries(root);
    QMap<QString, QByteArray> after = kept(mendedAll);
    // What the mend made holds what a writer's file of the user's own held.
    QSet<QByteArray> writersHeld;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (usersWriterFile(it.key())) writersHeld.insert(it.value());
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (mendMayMake(it.key()) && !before.contains(it.key()) && !writersHeld.contains(it.value())) {
            std::fprintf(stderr, "made, and holds no writer's file: %s\n", qPrintable(it.key()));
            std::abort();
        }
    // A journal cut short that goes changed no record file, and each record file was the same file
    // as one of the writer's (bytes that agree prove nothing).
    if (mended.done == platform::MendDone::Dropped)
        for (const QString& name : RecordNames)
            if (mendedAll.value(QStringLiteral("/DateKP/") + name) != all.value(QStringLiteral("/DateKP/") + name) ||
                !secondName.value(name)) {
                std::fprintf(stderr, "dropped, but changed or not kept aside: %s\n", qPrintable(name));
                std::abort();
            }
    // A damaged journal whose files prove a whole record: the way the start offers taken (the old
    // record where the first byte's sixth bit is set and it is proved, else the new), then the
    // program started again. Every record file and every writer's file of the user's own is still
    // held by a file in DateKP, each record file holds what one of them held, and nothing else
    // there, nor outside, is touched.
    const platform::WholeProved proved = mended.failure == platform::MendFailure::Damaged
                                             ? platform::wholeProved(dateKP, RecordNames)
                                             : platform::WholeProved();
    if (proved.old || proved.fresh) {
        const bool old = proved.old && (!proved.fresh || (data[0] & 32));
        const platform::Mended made = platform::makeWhole(dateKP, RecordNames, old);
        if (made) platform::removeLeftoverTemporaries(dateKP);
        const QMap<QString, QByteArray> chosen = entries(root);
        nothingLost(all, chosen, "a whole record was made");
        QSet<QByteArray> heldBefore;
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (recordFile(it.key()) || usersWriterFile(it.key())) heldBefore.insert(it.value());
            if (notTheWriters(it.key()) && chosen.value(it.key()) != it.value()) {
                std::fprintf(stderr, "touched by the making: %s\n", qPrintable(it.key()));
                std::abort();
            }
            if (!it.key().startsWith(QStringLiteral("/DateKP/")) && chosen.value(it.key()) != it.value()) {
                std::fprintf(stderr, "changed outside DateKP by the making: %s\n", qPrintable(it.key()));
                std::abort();
            }
        }
        for (const QString& name : RecordNames)
            if (!heldBefore.contains(chosen.value(QStringLiteral("/DateKP/") + name))) {
                std::fprintf(stderr, "made to hold what no file held: %s\n", qPrintable(name));
                std::abort();
            }
        if (made && chosen.contains(QStringLiteral("/DateKP/.kp-journal"))) {
            std::fprintf(stderr, "made whole, the journal still there\n");
            std::abort();
        }
        return 0;
    }
    // A refusal's advice followed (the journal removed, the program started again, which sweeps
    // the writer's files): every record file and every writer's file of the user's own is still
    // held by a file in DateKP.
    const platform::MendFailure failure = mended.failure;
    if (failure != platform::MendFailure::None && failure != platform::MendFailure::Neither &&
        failure != platform::MendFailure::Refused) {
        // The start that refused noted what it kept (app::NoteRefusedMend), as the program's does.
        app::NoteRefusedMend(dateKP, dateKP, mended);
        QFile::remove(dateKP + QStringLiteral("/.kp-journal"));
        platform::removeLeftoverTemporaries(dateKP);
        const QMap<QString, QByteArray> advised = entries(root);
        nothingLost(all, advised, "the refusal's advice is followed");
        // The next start says that the record may be apart and names every copy still there.
        sitebase::RecordPlace place;
        place.folder = dateKP;
        place.names = RecordNames;
        const QString notice = app::RecordMayBeApartNotice(dateKP, place, platform::Mended(), QString());
        for (const QString& name : mended.saved)
            if (QFileInfo::exists(dateKP + u'/' + name) &&
                !notice.contains(QStringLiteral("...\\DateKP\\") + name + QStringLiteral(" — "))) {
                std::fprintf(stderr, "a copy left untold once the refusal's advice is followed: %s\n",
                             qPrintable(name));
                std::abort();
            }
        // The link, the pipe and another user's file are as they were.
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            if (notTheWriters(it.key()) && advised.value(it.key()) != it.value()) {
                std::fprintf(stderr, "touched: %s\n", qPrintable(it.key()));
                std::abort();
            }
    }
    for (auto it = after.begin(); it != after.end();)
        it = mendMayMake(it.key()) && !before.contains(it.key()) ? after.erase(it) : std::next(it);
    // Every record file and every copy the mend made is a regular file of the user's own.
    for (const QString& name : QDir(dateKP).entryList(QDir::AllEntries | QDir::Hidden | QDir::System)) {
        const QString relative = QStringLiteral("/DateKP/") + name;
        if (!RecordNames.contains(name) && (!mendMayMake(relative) || before.contains(relative))) continue;
        struct stat st {};
        if (::lstat(QFile::encodeName(dateKP + u'/' + name).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid()) {
            std::fprintf(stderr, "no regular file of the user's own: %s\n", qPrintable(relative));
            std::abort();
        }
    }
    if (after != before) {
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (after.value(it.key()) != it.value()) std::fprintf(stderr, "changed: %s\n", qPrintable(it.key()));
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (!before.contains(it.key())) std::fprintf(stderr, "made: %s\n", qPrintable(it.key()));
        std::abort();
    }
    return 0;
}
