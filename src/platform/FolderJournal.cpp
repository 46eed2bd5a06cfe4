#include "platform/FolderJournal.h"

#include "runtime/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <sys/vfs.h>
#endif

namespace platform {

using detail::stampOf;

namespace {

#ifdef Q_OS_LINUX
// Why changes in the folder at path are not all told to a watch on it; "" when they are: on
// file systems whose every change, by whoever makes it, passes through this system's kernel.
// A network file system is changed by other machines unseen.
QString whyNotToldOfEveryChange(const QByteArray& path)
{
    struct statfs fs {};
    if (::statfs(path.constData(), &fs) != 0)
        return QStringLiteral("its file system cannot be told (%1)").arg(rt::systemErrorText(errno));
    const auto type = static_cast<unsigned long>(fs.f_type);
    switch (type) {
    case 0xEF53UL:       // ext2, ext3, ext4
    case 0x58465342UL:   // xfs
    case 0x9123683EUL:   // btrfs
    case 0x01021994UL:   // tmpfs
    case 0xF2F52010UL:   // f2fs
    case 0x3153464AUL:   // jfs
    case 0x52654973UL:   // reiserfs
    case 0x2FC12FC1UL:   // zfs
    case 0xCA451A4EUL:   // bcachefs
    case 0x794C7630UL:   // overlayfs
        return {};
    default:
        return QStringLiteral("its file system (type 0x%1) is not one whose every change is told here")
            .arg(type, 0, 16);
    }
}
#endif

// Whether the entry of the open folder dir is a name of a file that may have others: a
// regular file with more than one name, or a link to a regular file. Its file number in id.
bool mayBeAnotherName(int dir, const char* entry, quint64& id)
{
    struct stat st {};
    if (::fstatat(dir, entry, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    const bool link = S_ISLNK(st.st_mode);
    if (link && ::fstatat(dir, entry, &st, 0) != 0) return false;
    id = quint64(st.st_ino);
    return S_ISREG(st.st_mode) && (link || st.st_nlink > 1);
}

} // namespace

FolderJournal::FolderJournal() = default;

FolderJournal::~FolderJournal()
{
    notices_.reset();
    if (fd_ >= 0) ::close(fd_);
}

void FolderJournal::tellWhy(const QString& folder, const QString& why)
{
    const QString key = folder + u'\n' + why;
    if (told_.contains(key)) return;
    told_.insert(key);
    qCInfo(rt::lcFiles).noquote() << "the folder" << folder << "is looked at whole:" << why;
}

void FolderJournal::drop()
{
#ifdef Q_OS_LINUX
    if (wd_ >= 0) ::inotify_rm_watch(fd_, wd_);
#endif
    wd_ = -1;
    valid_ = false;
    folder_.clear();
    held_ = {};
    volatile_.clear();
    forgetTold();
}

void FolderJournal::forgetTold()
{
    dirty_.clear();
    came_.clear();
    toldSinceStamped_.clear();
    newOthers_.clear();
    writtenOthers_.clear();
    otherNamed_.clear();
}

void FolderJournal::lookAtWrittenOthers()
{
    if (writtenOthers_.isEmpty()) return;
    for (const QByteArray& entry : std::as_const(writtenOthers_)) {
        quint64 id = 0;
        if (mayBeAnotherName(AT_FDCWD, (folderName_ + '/' + entry).constData(), id)) otherNamed_.insert(id);
        newOthers_.remove(entry);
    }
    writtenOthers_.clear();
}

void FolderJournal::drain(int reads)
{
#ifdef Q_OS_LINUX
    if (fd_ < 0) return;
    alignas(inotify_event) char buffer[16384];
    // A file's notices mostly come one after another (made, written, closed, removed): the
    // question whether its name may be listed is answered once for them.
    QByteArray lastName;
    bool lastListable = false;
    for (int read = 0; reads < 0 || read < reads; ++read) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) {
                // Notices were lost: the next listing looks at everything, and nothing told
                // so far is needed for it.
                if (valid_ && wd_ >= 0)
                    tellWhy(folder_, QStringLiteral("change notices were lost (more at once than the system "
                                                    "queues: fs.inotify.max_queued_events)"));
                valid_ = false;
                forgetTold();
                continue;
            }
            if (e->wd != wd_ || wd_ < 0) continue;
            if (e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                valid_ = false;
                if (e->mask & IN_IGNORED) wd_ = -1;
                continue;
            }
            // Until the whole look is kept, and once the next must be a whole one, names told
            // of are of no use.
            if (e->len == 0 || !valid_) continue;
            bool listable = e->name[0] != '.';
            if (listable && lastName == e->name) {
                listable = lastListable;
            } else if (listable) {
                QString name;
                detail::entryName(e->name, name);
                listable = lastListable = wildcardMatch(mask_, name, cs_);
                lastName = e->name;
            }
            if (listable) {
                const QByteArray entry(e->name);
                // A name that came since the last look and then went (removed, moved away, or
                // another file put in its place) may have been another name of a listed file
                // for a while, whose change time moved: which file is not told, so the next
                // listing looks at the whole folder.
                if (e->mask & (IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM)) {
                    if (came_.contains(entry)) {
                        valid_ = false;
                        forgetTold();
                        continue;
                    }
                    if (e->mask & (IN_CREATE | IN_MOVED_TO)) came_.insert(entry);
                }
                dirty_.insert(entry);
                toldSinceStamped_.insert(entry);
                continue;
            }
            // A name that is never listed is looked at once, as it may be another name of a
            // listed file: once the notices that tell the first write through it are taken in,
            // or else at the next look if it is still there then. One that goes before either
            // (a temporary file) is let go without a look. The program's own writers'
            // temporaries are other names of no file but the new one, whose own name is told.
            if (isWriterTemporaryName(e->name)) continue;
            const QByteArray entry = QByteArray::fromRawData(e->name, qsizetype(std::strlen(e->name)));
            if (e->mask & (IN_CREATE | IN_MOVED_TO)) {
                newOthers_.insert(QByteArray(e->name));
            } else if (e->mask & (IN_DELETE | IN_MOVED_FROM)) {
                newOthers_.remove(entry);
                writtenOthers_.remove(entry);
            } else if ((e->mask & IN_MODIFY) && newOthers_.contains(entry)) {
                writtenOthers_.insert(QByteArray(e->name));
            }
        }
    }
    lookAtWrittenOthers();
#else
    Q_UNUSED(reads);
#endif
}

bool FolderJournal::begin(const QString& folder, const QString& mask, Qt::CaseSensitivity cs)
{
#ifdef Q_OS_LINUX
    const QByteArray path = QFile::encodeName(folder);
    if (fd_ < 0) fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        tellWhy(folder, QStringLiteral("no change notices can be had (%1)").arg(rt::systemErrorText(errno)));
        return false;
    }
    // Notices are taken in as they come while the event loop runs, a burst of them at most
    // every 10 ms: the system's queue (16,384 notices here) holds what a program making and
    // removing temporaries as fast as it can makes meanwhile, also on a busy machine, and a
    // look finds it short. Idle, nothing runs.
    QCoreApplication* app = QCoreApplication::instance();
    if (!notices_ && app && app->thread() == QThread::currentThread()) {
        notices_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        pause_ = std::make_unique<QTimer>();
        pause_->setSingleShot(true);
        pause_->setInterval(10);
        QObject::connect(notices_.get(), &QSocketNotifier::activated, notices_.get(), [this] {
            drain(16);
            notices_->setEnabled(false);
            pause_->start();
        });
        QObject::connect(pause_.get(), &QTimer::timeout, notices_.get(), [this] { notices_->setEnabled(true); });
    }
    // The watch is made anew: the path may lead to another folder than the one watched so far
    // (the old one moved away, a new one made in its place).
    drop();
    // A folder that is not there has nothing to keep (and its listing nothing to look at).
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            tellWhy(folder, QStringLiteral("it cannot be looked at (%1)").arg(rt::systemErrorText(errno)));
        return false;
    }
    if (const QString why = whyNotToldOfEveryChange(path); !why.isEmpty()) {
        tellWhy(folder, why);
        return false;
    }
    constexpr uint32_t told = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                              | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    wd_ = ::inotify_add_watch(fd_, path.constData(), told);
    if (wd_ < 0) {
        tellWhy(folder, errno == ENOSPC ? QStringLiteral("no watch is left (fs.inotify.max_user_watches)")
                                        : QStringLiteral("no watch can be set (%1)").arg(rt::systemErrorText(errno)));
        return false;
    }
    // Notices from before the look are covered by it; those during it are kept.
    drain();
    folder_ = folder;
    folderName_ = path;
    mask_ = mask;
    cs_ = cs;
    device_ = quint64(st.st_dev);
    node_ = quint64(st.st_ino);
    return true;
#else
    Q_UNUSED(folder);
    Q_UNUSED(mask);
    Q_UNUSED(cs);
    return false;
#endif
}

void FolderJournal::keep(const Platform::StampedNames& listed, const QSet<QByteArray>& volatileNames)
{
    if (wd_ < 0) return;
    held_ = listed;
    volatile_ = volatileNames;
    valid_ = true;
}

bool FolderJournal::keeps(const QString& folder, const QString& mask, Qt::CaseSensitivity cs)
{
    if (wd_ < 0 || folder != folder_) return false;
    drain();
    if (!valid_ || wd_ < 0 || mask != mask_ || cs != cs_) return false;
    // The path may lead to another folder now (a link changed, a folder put in its place).
    struct stat self {};
    if (::stat(QFile::encodeName(folder).constData(), &self) != 0 || quint64(self.st_dev) != device_
        || quint64(self.st_ino) != node_)
        valid_ = false;
    return valid_;
}

void FolderJournal::lookAtNewOthers(int dir)
{
    for (const QByteArray& entry : std::as_const(newOthers_)) {
        quint64 id = 0;
        if (mayBeAnotherName(dir, entry.constData(), id)) otherNamed_.insert(id);
    }
    newOthers_.clear();
    writtenOthers_.clear();
}

void FolderJournal::lookAgainAt(const QString& folder, const QString& name)
{
    if (wd_ < 0 || !valid_ || folder != folder_) return;
    const QByteArray entry = QFile::encodeName(name);
    dirty_.insert(entry);
    toldSinceStamped_.insert(entry);
}

std::optional<Platform::StampedNames> FolderJournal::listing(const QString& folder, const QString& mask,
                                                             Qt::CaseSensitivity cs, bool stamped)
{
    if (!keeps(folder, mask, cs)) return std::nullopt;
    const QByteArray path = QFile::encodeName(folder);
    if (dirty_.isEmpty() && volatile_.isEmpty() && newOthers_.isEmpty() && otherNamed_.isEmpty()) {
        if (stamped) toldSinceStamped_.clear();
        return held_;
    }
    const int dir = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        valid_ = false;
        return std::nullopt;
    }
    lookAtNewOthers(dir);
    QSet<QByteArray> look = dirty_;
    look.unite(volatile_);
    QSet<QByteArray> looked;
    QSet<quint64> shared = otherNamed_;   // files seen with more than one name
    // Brings one entry's row up to date; false when the listing cannot be kept from here on.
    auto lookAt = [&](const QByteArray& entry) {
        looked.insert(entry);
        QString name;
        const bool named = detail::entryName(entry.constData(), name);
        if (name.startsWith(u'.') || !wildcardMatch(mask, name, cs)) return true;
        struct stat own {}, st {};
        const bool there = ::fstatat(dir, entry.constData(), &own, AT_SYMLINK_NOFOLLOW) == 0;
        const bool regular = there && ::fstatat(dir, entry.constData(), &st, 0) == 0 && S_ISREG(st.st_mode);
        const bool link = there && S_ISLNK(own.st_mode);
        if (!named) {
            // Left out of the list, but it may be another name of a listed file, written
            // through: that file is looked at as for any other name.
            if (regular) {
                leftOut_.append(entry);
                if (link || st.st_nlink > 1) shared.insert(quint64(st.st_ino));
            }
            return true;
        }
        const auto at = std::lower_bound(held_.names.begin(), held_.names.end(), name, byName);
        const qsizetype row = at - held_.names.begin();
        const bool listed = at != held_.names.end() && *at == name;
        // A name that came and went between two listings may have been another name of a
        // listed file, written or linked through: which one is not told, so all are looked at.
        if (!there && !listed && !volatile_.contains(entry)) return false;
        if (!regular) {
            if (listed) {
                held_.names.removeAt(row);
                held_.stamps.removeAt(row);
            }
            // A link is looked at again on every listing, also while it leads nowhere.
            if (link) volatile_.insert(entry);
            else volatile_.remove(entry);
            return true;
        }
        if (listed) {
            held_.stamps[row] = stampOf(st);
        } else {
            held_.names.insert(row, name);
            held_.stamps.insert(row, stampOf(st));
        }
        if (link || st.st_nlink > 1) volatile_.insert(entry);
        else volatile_.remove(entry);
        if (st.st_nlink > 1) shared.insert(quint64(st.st_ino));
        return true;
    };
    bool kept = true;
    for (const QByteArray& entry : std::as_const(look))
        if (!(kept = lookAt(entry))) break;
    // A file that got another name since it was looked at: its listed names are looked at too
    // (their change time moved), and from now on at every listing; a listing that keeps no
    // stamps leaves them told of for the next return.
    if (kept && !shared.isEmpty()) {
        QList<QByteArray> partners;
        for (qsizetype i = 0; i < held_.names.size(); ++i) {
            if (!shared.contains(held_.stamps[i].fileId)) continue;
            const QByteArray entry = QFile::encodeName(held_.names[i]);
            if (!looked.contains(entry)) partners.append(entry);
        }
        for (const QByteArray& entry : std::as_const(partners)) {
            if (!(kept = lookAt(entry))) break;
            if (!stamped) toldSinceStamped_.insert(entry);
        }
    }
    ::close(dir);
    if (!kept) {
        valid_ = false;
        return std::nullopt;
    }
    dirty_.clear();
    came_.clear();
    otherNamed_.clear();
    if (stamped) toldSinceStamped_.clear();
    return held_;
}

std::optional<Platform::StampedNames> FolderJournal::changedSinceStamped(const QString& folder, const QString& mask,
                                                                        Qt::CaseSensitivity cs)
{
    if (!keeps(folder, mask, cs)) return std::nullopt;
    const QByteArray path = QFile::encodeName(folder);
    Platform::StampedNames out;
    if (toldSinceStamped_.isEmpty() && volatile_.isEmpty() && newOthers_.isEmpty() && otherNamed_.isEmpty())
        return out;
    const int dir = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return std::nullopt;
    lookAtNewOthers(dir);
    QSet<QByteArray> look = toldSinceStamped_;
    look.unite(volatile_);
    QSet<quint64> shared = otherNamed_;   // files given another name since the last listing
    // The stamp the last listing kept for name, none when it was not listed.
    auto held = [this](const QString& name) -> std::optional<Platform::FileStamp> {
        const auto at = std::lower_bound(held_.names.cbegin(), held_.names.cend(), name, byName);
        if (at == held_.names.cend() || *at != name) return std::nullopt;
        return held_.stamps[at - held_.names.cbegin()];
    };
    bool told = true;
    for (const QByteArray& entry : std::as_const(look)) {
        QString name;
        const bool named = detail::entryName(entry.constData(), name);
        if (name.startsWith(u'.') || !wildcardMatch(mask, name, cs)) continue;
        if (!named) {
            // Never listed, but it may be another name of a listed file, written through.
            quint64 id = 0;
            if (mayBeAnotherName(dir, entry.constData(), id)) shared.insert(id);
            continue;
        }
        struct stat st {};
        const bool regular = ::fstatat(dir, entry.constData(), &st, 0) == 0 && S_ISREG(st.st_mode);
        // A name that came and went may have been another name of a listed file, written
        // through: which one is not told (a listing looks at the whole folder then).
        if (!regular && !volatile_.contains(entry) && !held(name)) {
            struct stat own {};
            if (::fstatat(dir, entry.constData(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
                told = false;
                break;
            }
        }
        // A name told of that is another name of a file: the file's other listed names moved
        // too. Those of a file the last listing saw with several names are looked at anyway,
        // but only while the name leads to that file unchanged: a name looked at on every
        // listing (a link, a second name) may have gone since and come back as another name of
        // a file that had one, whose listed name then moved unseen.
        const Platform::FileStamp now = regular ? stampOf(st) : Platform::FileStamp{};
        if (regular && st.st_nlink > 1 && !(volatile_.contains(entry) && held(name) == now))
            shared.insert(quint64(st.st_ino));
        out.names.append(name);
        out.stamps.append(now);
    }
    // The listed names of a file with another name made since: their stamps now.
    if (told && !shared.isEmpty()) {
        for (qsizetype i = 0; i < held_.names.size(); ++i) {
            if (!shared.contains(held_.stamps[i].fileId)) continue;
            const QByteArray entry = QFile::encodeName(held_.names[i]);
            if (look.contains(entry)) continue;
            struct stat st {};
            const bool regular = ::fstatat(dir, entry.constData(), &st, 0) == 0 && S_ISREG(st.st_mode);
            out.names.append(held_.names[i]);
            out.stamps.append(regular ? stampOf(st) : Platform::FileStamp{});
        }
    }
    ::close(dir);
    if (!told) return std::nullopt;
    return out;
}

} // namespace platform
