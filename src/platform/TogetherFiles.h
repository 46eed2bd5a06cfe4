#pragma once
// What the write together and its mend know of single files (internal to platform/): names as
// the log shows them, a regular file opened without following a link, what a file holds (its
// size and digest, read no further than a recorded size), whose it is, and a folder synced.
// Nothing here changes a file but copyBeside, which makes a new one under a writer's name.
#include "runtime/Runtime.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// XXH3 inline, from its header alone.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace platform::together {

QByteArray sha1Hex(const QByteArray& bytes);

// A name as the log shows it: quoted, a backslash, a quote and every control character escaped,
// so that a name read from a journal cannot write a line of its own.
QString quoted(const QByteArray& name);
QString quotedIn(const QByteArray& folder, const QByteArray& name);

// The regular file at name opened to read (no link followed, never waiting on a pipe), its
// status in st; -1 with errno set when it cannot be opened or is no regular file (EINVAL).
int openRegular(const QByteArray& name, struct stat& st);

// Whether st is of a regular file of the user's own: the only kind a mend acts on.
inline bool ownRegular(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

// The name of the user uid, as the system knows it; its number where it knows none.
QString userName(uid_t uid);

// Reads fd to its end, handing each part to take, and closes it: false with errno set when a
// read fails, EFBIG when the file holds more than limit bytes (no more than limit + 1 read).
template <class Take>
bool readClosing(int fd, qint64 limit, Take take)
{
    char buffer[65536];
    qint64 got = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size_t(std::min<qint64>(qint64(sizeof buffer), limit + 1 - got)));
        if (n < 0 && errno == EINTR) continue;
        int why = n < 0 ? errno : 0;
        if (n > 0 && (got += n) > limit) why = EFBIG;
        if (why != 0 || n == 0) {
            ::close(fd);
            errno = why;
            return why == 0;
        }
        take(QByteArrayView(buffer, n));
    }
}

// The digests a journal records of a file: SHA-1 (format 2), or XXH3 of 128 bits (format 3),
// which tells a changed or damaged file as surely and costs a write that notes the old and the
// new files a fraction of what the old files' SHA-1 alone did.
enum class DigestKind { Sha1, Xxh128 };
constexpr DigestKind FileDigest = DigestKind::Xxh128;

// The digest of bytes handed in parts, in hex (the XXH3 one as xxhsum -H2 shows it).
class Digester {
public:
    explicit Digester(DigestKind kind) : kind_(kind)
    {
        XXH3_INITSTATE(&state_);
        XXH3_128bits_reset(&state_);
    }
    void addData(QByteArrayView part)
    {
        if (kind_ == DigestKind::Sha1) sha1_.addData(part);
        else XXH3_128bits_update(&state_, part.data(), size_t(part.size()));
    }
    QByteArray hex()
    {
        if (kind_ == DigestKind::Sha1) return sha1_.result().toHex();
        XXH128_canonical_t canonical;
        XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(&state_));
        return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest).toHex();
    }
    static qsizetype hexLength(DigestKind kind) { return kind == DigestKind::Sha1 ? 40 : 32; }

private:
    DigestKind kind_;
    QCryptographicHash sha1_{QCryptographicHash::Sha1};
    XXH3_state_t state_;
};

// What a file holds, as a journal records it: its size and the digest of its bytes (hex), of
// the kind given; size -1 where it is not known.
struct Contents {
    qint64 size = -1;
    QByteArray digest;
    DigestKind kind = FileDigest;
    bool known() const { return size >= 0; }
    bool operator==(const Contents&) const = default;
};

Contents contentsOfBytes(const QByteArray& bytes);
// The contents of the regular file at name, its digest of the kind given; false with errno set
// when it cannot be read whole, EFBIG when it is larger than any file the program reads
// (Platform::MaxReadBytes: nothing read then).
bool contentsOf(const QByteArray& name, Contents& out, DigestKind kind = FileDigest);
// Whether the regular file at name (of the user's own, where own) holds just what is recorded:
// its size is compared first, so that a file of another size is never read.
bool holds(const QByteArray& name, const Contents& recorded, bool own = false);
bool present(const QByteArray& name);
// Whether name is a regular file of the user's own (no link followed).
bool ownFile(const QByteArray& name);
// Whether a and b are names of one file.
bool sameFile(const QByteArray& a, const QByteArray& b);
// Syncs the folder; the system's reason (logged) when it could not be synced, "" when it was.
QString syncFolderWhy(const QByteArray& name);
inline bool syncFolder(const QByteArray& name) { return syncFolderWhy(name).isEmpty(); }
// A copy of bytes beside the files in folder, synced, under a writer's name (its full name in
// name). The system's reason when it cannot be made (nothing left then), "" when it is.
QString copyBeside(const QByteArray& folder, const QByteArray& bytes, QByteArray& name);

} // namespace platform::together
