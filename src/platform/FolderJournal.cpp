#include "platform/FolderJournal.h"

#include <QFile>
#include <algorithm>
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
// File systems whose every change, by whoever makes it, passes through this system's kernel
// and so is told to a watch. A network file system is changed by other machines unseen.
bool toldOfEveryChange(const QByteArray& folder)
{
    struct statfs fs {};
    if (::statfs(folder.constData(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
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
        return true;
    default:
        return false;
    }
}
#endif

} // namespace

FolderJournal::~FolderJournal()
{
    if (fd_ >= 0) ::close(fd_);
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
    dirty_.clear();
    volatile_.clear();
    toldSinceStamped_.clear();
}

void FolderJournal::drain()
{
#ifdef Q_OS_LINUX
    if (fd_ < 0) return;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) return;
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) {
                valid_ = false;   // notices were lost: the next listing looks at everything
                continue;
            }
            if (e->wd != wd_ || wd_ < 0) continue;
            if (e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                valid_ = false;
                if (e->mask & IN_IGNORED) wd_ = -1;
                continue;
            }
            if (e->len > 0) {
                const QByteArray name(e->name);
                dirty_.insert(name);
                toldSinceStamped_.insert(name);
            }
        }
    }
#endif
}

bool FolderJournal::begin(const QString& folder, const QString& mask, Qt::CaseSensitivity cs)
{
#ifdef Q_OS_LINUX
    const QByteArray path = QFile::encodeName(folder);
    if (fd_ < 0) fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return false;
    // The watch is made anew: the path may lead to another folder than the one watched so far
    // (the old one moved away, a new one made in its place).
    drop();
    struct stat st {};
    if (!toldOfEveryChange(path) || ::stat(path.constData(), &st) != 0) return false;
    constexpr uint32_t told = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                              | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    wd_ = ::inotify_add_watch(fd_, path.constData(), told);
    if (wd_ < 0) return false;
    // Notices from before the look are covered by it; those during it are kept.
    drain();
    dirty_.clear();
    toldSinceStamped_.clear();
    folder_ = folder;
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

std::optional<Platform::StampedNames> FolderJournal::listing(const QString& folder, const QString& mask,
                                                             Qt::CaseSensitivity cs, bool stamped)
{
    if (!keeps(folder, mask, cs)) return std::nullopt;
    const QByteArray path = QFile::encodeName(folder);
    if (dirty_.isEmpty() && volatile_.isEmpty()) {
        if (stamped) toldSinceStamped_.clear();
        return held_;
    }
    const int dir = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        valid_ = false;
        return std::nullopt;
    }
    QSet<QByteArray> look = dirty_;
    look.unite(volatile_);
    QSet<QByteArray> looked;
    QSet<quint64> shared;   // files seen with more than one name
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
            if (regular) leftOut_.append(entry);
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
    // (their change time moved), and from now on at every listing.
    if (kept && !shared.isEmpty()) {
        QList<QByteArray> partners;
        for (qsizetype i = 0; i < held_.names.size(); ++i) {
            const QByteArray entry = QFile::encodeName(held_.names[i]);
            if (shared.contains(held_.stamps[i].fileId) && !looked.contains(entry)) partners.append(entry);
        }
        for (const QByteArray& entry : std::as_const(partners))
            if (!(kept = lookAt(entry))) break;
    }
    ::close(dir);
    if (!kept) {
        valid_ = false;
        return std::nullopt;
    }
    dirty_.clear();
    if (stamped) toldSinceStamped_.clear();
    return held_;
}

void FolderJournal::lookAgain(const QString& folder, const QString& name)
{
    if (wd_ < 0 || folder != folder_) return;
    const QByteArray entry = QFile::encodeName(name);
    dirty_.insert(entry);
    toldSinceStamped_.insert(entry);
}

std::optional<Platform::StampedNames> FolderJournal::changedSinceStamped(const QString& folder, const QString& mask,
                                                                        Qt::CaseSensitivity cs)
{
    if (!keeps(folder, mask, cs)) return std::nullopt;
    const QByteArray path = QFile::encodeName(folder);
    Platform::StampedNames out;
    if (toldSinceStamped_.isEmpty() && volatile_.isEmpty()) return out;
    const int dir = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return std::nullopt;
    QSet<QByteArray> look = toldSinceStamped_;
    look.unite(volatile_);
    bool told = true;
    for (const QByteArray& entry : std::as_const(look)) {
        QString name;
        if (!detail::entryName(entry.constData(), name)) continue;   // never listed: the listing tells of it
        if (name.startsWith(u'.') || !wildcardMatch(mask, name, cs)) continue;
        struct stat st {};
        const bool regular = ::fstatat(dir, entry.constData(), &st, 0) == 0 && S_ISREG(st.st_mode);
        // A name that came and went may have been another name of a listed file, written
        // through: which one is not told (a listing looks at the whole folder then).
        if (!regular && !volatile_.contains(entry)
            && !std::binary_search(held_.names.cbegin(), held_.names.cend(), name, byName)) {
            struct stat own {};
            if (::fstatat(dir, entry.constData(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
                told = false;
                break;
            }
        }
        out.names.append(name);
        out.stamps.append(regular ? stampOf(st) : Platform::FileStamp{});
    }
    ::close(dir);
    if (!told) return std::nullopt;
    return out;
}

} // namespace platform
