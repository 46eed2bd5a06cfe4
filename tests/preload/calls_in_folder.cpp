// Preloaded into a program of the tests (LD_PRELOAD): counts every call the program makes on the
// folder KIPORA_CALLS_FOLDER names or on a file in it, and at the call whose number
// KIPORA_CALLS_KILL_AT gives (1 = the first) ends its own process with SIGKILL before the call
// runs, as a kill or a crash at that instant would. With KIPORA_CALLS_FAIL_FROM instead, that
// call and every later one fails with EIO, as on a disk that goes read-only part-way (a close
// still closes). Without KIPORA_CALLS_FOLDER every call is the system's own.
//
// Counted: the calls that open a file of the folder or the folder itself (open, openat, creat
// and the C library's other names for them), the calls on a descriptor so opened (read, write
// and their positioned and vectored forms, fsync, fdatasync, ftruncate, fchmod, close), and the
// calls that give, move, change or take a name in it (rename, renameat, renameat2, link, linkat,
// unlink, unlinkat, remove, truncate, chmod, fchmodat). The calls that only look (stat, lstat,
// access) are not: a kill before one leaves the files as a kill after the call before it does.
// A descriptor opened on the folder counts the names given relative to it.
//
// Calls made inside the C library (opendir, fopen, a stdio stream's reads) pass no entry point
// this file can take and are not counted.

// The entry points below are defined under their own names: no header may turn them into
// fortified inline wrappers or into their 64-bit twins.
#undef _FORTIFY_SOURCE
#undef _FILE_OFFSET_BITS

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// What a descriptor was opened on.
enum Opened : unsigned char { Elsewhere = 0, InFolder = 1, TheFolder = 2 };

constexpr int TrackedDescriptors = 1 << 16;
std::atomic<unsigned char> opened[TrackedDescriptors];
std::atomic<long> counted{0};

const char* watchedFolder()
{
    const char* folder = std::getenv("KIPORA_CALLS_FOLDER");
    return folder && *folder ? folder : nullptr;
}

long number(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value ? std::atol(value) : 0;
}

// What an absolute path names: the folder, an entry of it, or neither.
Opened placeOf(const char* folder, const char* path)
{
    const std::size_t length = std::strlen(folder);
    if (std::strncmp(path, folder, length) != 0) return Elsewhere;
    const char* rest = path + length;
    if (*rest == '\0' || std::strcmp(rest, "/") == 0 || std::strcmp(rest, "/.") == 0) return TheFolder;
    if (*rest != '/' || std::strchr(rest + 1, '/')) return Elsewhere;
    return InFolder;
}

// What path, taken from the folder open as at (AT_FDCWD: the working folder), names.
Opened placeAt(int at, const char* path)
{
    const char* folder = watchedFolder();
    if (!folder || !path || !*path) return Elsewhere;
    if (path[0] == '/') return placeOf(folder, path);
    if (at == AT_FDCWD) {
        char whole[4096];
        if (!::getcwd(whole, sizeof whole)) return Elsewhere;
        const std::size_t used = std::strlen(whole), rest = std::strlen(path);
        if (used + 1 + rest >= sizeof whole) return Elsewhere;
        whole[used] = '/';
        std::memcpy(whole + used + 1, path, rest + 1);
        return placeOf(folder, whole);
    }
    if (at < 0 || at >= TrackedDescriptors || opened[at].load() != TheFolder) return Elsewhere;
    if (std::strcmp(path, ".") == 0) return TheFolder;
    return std::strchr(path, '/') ? Elsewhere : InFolder;
}

Opened placeOf(int fd)
{
    return fd >= 0 && fd < TrackedDescriptors ? Opened(opened[fd].load()) : Elsewhere;
}

void remember(int fd, Opened place)
{
    if (fd >= 0 && fd < TrackedDescriptors) opened[fd].store(place);
}

// Counts the call when it is one of the folder's; false when it is to fail (errno set). Never
// returns at the call that kills.
bool goesThrough(bool ours)
{
    if (!ours || !watchedFolder()) return true;
    const long n = ++counted;
    if (n == number("KIPORA_CALLS_KILL_AT")) {
        ::kill(::getpid(), SIGKILL);
        for (;;) ::pause();
    }
    const long failFrom = number("KIPORA_CALLS_FAIL_FROM");
    if (failFrom > 0 && n >= failFrom) {
        errno = EIO;
        return false;
    }
    return true;
}

bool ours(int fd) { return placeOf(fd) != Elsewhere; }

bool ours(int at, const char* path) { return placeAt(at, path) != Elsewhere; }

// The next definition of name after this file's (the C library's, or another stand-in's),
// looked up once.
template <class Call>
Call real(std::atomic<void*>& cached, const char* name)
{
    void* call = cached.load(std::memory_order_acquire);
    if (!call) {
        call = ::dlsym(RTLD_NEXT, name);
        cached.store(call, std::memory_order_release);
    }
    return reinterpret_cast<Call>(call);
}

bool takesMode(int flags) { return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE; }

} // namespace

// A call with the same parameters as the system's, counted when `counts` (an expression of its
// parameters) says it is the folder's; `after` runs with the result in `result`.
#define KIPORA_COUNTED(Result, name, params, args, counts, after)                                  \
    Result name params                                                                             \
    {                                                                                              \
        if (!goesThrough(counts)) return Result(-1);                                               \
        static std::atomic<void*> cached{nullptr};                                                 \
        using Call = Result(*) params;                                                             \
        const Call call = real<Call>(cached, #name);                                               \
        if (!call) {                                                                               \
            errno = ENOSYS;                                                                        \
            return Result(-1);                                                                     \
        }                                                                                          \
        const Result result = call args;                                                           \
        after;                                                                                     \
        return result;                                                                             \
    }

// An open: counted when it names the folder or a file in it; the descriptor it gives is
// remembered as the folder's or not, whatever that number was before.
#define KIPORA_OPEN(name, Call, at, path, flags, ...)                                              \
    {                                                                                              \
        const Opened place = placeAt(at, path);                                                    \
        if (!goesThrough(place != Elsewhere)) return -1;                                           \
        static std::atomic<void*> cached{nullptr};                                                 \
        const auto call = real<Call>(cached, name);                                                \
        if (!call) {                                                                               \
            errno = ENOSYS;                                                                        \
            return -1;                                                                             \
        }                                                                                          \
        const int fd = call(__VA_ARGS__);                                                          \
        remember(fd, place);                                                                       \
        return fd;                                                                                 \
    }

#define KIPORA_MODE(flags)                                                                         \
    mode_t mode = 0;                                                                               \
    if (takesMode(flags)) {                                                                        \
        va_list more;                                                                              \
        va_start(more, flags);                                                                     \
        mode = va_arg(more, mode_t);                                                               \
        va_end(more);                                                                              \
    }

extern "C" {

using OpenCall = int (*)(const char*, int, ...);
using OpenAtCall = int (*)(int, const char*, int, ...);
using OpenCheckedCall = int (*)(const char*, int);
using OpenAtCheckedCall = int (*)(int, const char*, int);
using CreatCall = int (*)(const char*, mode_t);

int open(const char* path, int flags, ...)
{
    KIPORA_MODE(flags)
    KIPORA_OPEN("open", OpenCall, AT_FDCWD, path, flags, path, flags, mode)
}
int open64(const char* path, int flags, ...)
{
    KIPORA_MODE(flags)
    KIPORA_OPEN("open64", OpenCall, AT_FDCWD, path, flags, path, flags, mode)
}
int openat(int at, const char* path, int flags, ...)
{
    KIPORA_MODE(flags)
    KIPORA_OPEN("openat", OpenAtCall, at, path, flags, at, path, flags, mode)
}
int openat64(int at, const char* path, int flags, ...)
{
    KIPORA_MODE(flags)
    KIPORA_OPEN("openat64", OpenAtCall, at, path, flags, at, path, flags, mode)
}
// The checked forms a fortified program calls for an open without a mode.
int __open_2(const char* path, int flags) KIPORA_OPEN("__open_2", OpenCheckedCall, AT_FDCWD, path, flags, path, flags)
int __open64_2(const char* path, int flags)
    KIPORA_OPEN("__open64_2", OpenCheckedCall, AT_FDCWD, path, flags, path, flags)
int __openat_2(int at, const char* path, int flags)
    KIPORA_OPEN("__openat_2", OpenAtCheckedCall, at, path, flags, at, path, flags)
int __openat64_2(int at, const char* path, int flags)
    KIPORA_OPEN("__openat64_2", OpenAtCheckedCall, at, path, flags, at, path, flags)
int creat(const char* path, mode_t mode) KIPORA_OPEN("creat", CreatCall, AT_FDCWD, path, 0, path, mode)
int creat64(const char* path, mode_t mode) KIPORA_OPEN("creat64", CreatCall, AT_FDCWD, path, 0, path, mode)

// The calls on a descriptor. A close that is to fail still closes, as the system's does.
KIPORA_COUNTED(ssize_t, read, (int fd, void* to, size_t n), (fd, to, n), ours(fd), (void)0)
KIPORA_COUNTED(ssize_t, __read_chk, (int fd, void* to, size_t n, size_t room), (fd, to, n, room), ours(fd), (void)0)
KIPORA_COUNTED(ssize_t, pread, (int fd, void* to, size_t n, off_t at), (fd, to, n, at), ours(fd), (void)0)
KIPORA_COUNTED(ssize_t, pread64, (int fd, void* to, size_t n, off64_t at), (fd, to, n, at), ours(fd), (void)0)
KIPORA_COUNTED(ssize_t, __pread_chk, (int fd, void* to, size_t n, off_t at, size_t room), (fd, to, n, at, room),
               ours(fd), (void)0)
KIPORA_COUNTED(ssize_t, __pread64_chk, (int fd, void* to, size_t n, off64_t at, size_t room),
               (fd, to, n, at, room), ours(fd), (void)0)
KIPORA_COUNTED(ssize_t, readv, (int fd, const struct iovec* parts, int count), (fd, parts, count), ours(fd), (void)0)
KIPORA_COUNTED(ssize_t, write, (int fd, const void* from, size_t n), (fd, from, n), ours(fd), (void)0)
KIPORA_COUNTED(ssize_t, pwrite, (int fd, const void* from, size_t n, off_t at), (fd, from, n, at), ours(fd), (void)0)
KIPORA_COUNTED(ssize_t, pwrite64, (int fd, const void* from, size_t n, off64_t at), (fd, from, n, at), ours(fd),
               (void)0)
KIPORA_COUNTED(ssize_t, writev, (int fd, const struct iovec* parts, int count), (fd, parts, count), ours(fd),
               (void)0)
KIPORA_COUNTED(int, fsync, (int fd), (fd), ours(fd), (void)0)
KIPORA_COUNTED(int, fdatasync, (int fd), (fd), ours(fd), (void)0)
KIPORA_COUNTED(int, ftruncate, (int fd, off_t size), (fd, size), ours(fd), (void)0)
KIPORA_COUNTED(int, ftruncate64, (int fd, off64_t size), (fd, size), ours(fd), (void)0)
KIPORA_COUNTED(int, fchmod, (int fd, mode_t mode), (fd, mode), ours(fd), (void)0)

int close(int fd)
{
    const bool failing = !goesThrough(ours(fd));
    remember(fd, Elsewhere);
    static std::atomic<void*> cached{nullptr};
    using Call = int (*)(int);
    const Call call = real<Call>(cached, "close");
    if (!call) {
        errno = ENOSYS;
        return -1;
    }
    const int result = call(fd);
    if (failing) {
        errno = EIO;
        return -1;
    }
    return result;
}

// The calls on names.
KIPORA_COUNTED(int, rename, (const char* from, const char* to), (from, to),
               ours(AT_FDCWD, from) || ours(AT_FDCWD, to), (void)0)
KIPORA_COUNTED(int, renameat, (int fromAt, const char* from, int toAt, const char* to), (fromAt, from, toAt, to),
               ours(fromAt, from) || ours(toAt, to), (void)0)
KIPORA_COUNTED(int, renameat2, (int fromAt, const char* from, int toAt, const char* to, unsigned int flags),
               (fromAt, from, toAt, to, flags), ours(fromAt, from) || ours(toAt, to), (void)0)
KIPORA_COUNTED(int, link, (const char* from, const char* to), (from, to), ours(AT_FDCWD, from) || ours(AT_FDCWD, to),
               (void)0)
KIPORA_COUNTED(int, linkat, (int fromAt, const char* from, int toAt, const char* to, int flags),
               (fromAt, from, toAt, to, flags), ours(fromAt, from) || ours(toAt, to), (void)0)
KIPORA_COUNTED(int, unlink, (const char* path), (path), ours(AT_FDCWD, path), (void)0)
KIPORA_COUNTED(int, unlinkat, (int at, const char* path, int flags), (at, path, flags), ours(at, path), (void)0)
KIPORA_COUNTED(int, remove, (const char* path), (path), ours(AT_FDCWD, path), (void)0)
KIPORA_COUNTED(int, truncate, (const char* path, off_t size), (path, size), ours(AT_FDCWD, path), (void)0)
KIPORA_COUNTED(int, truncate64, (const char* path, off64_t size), (path, size), ours(AT_FDCWD, path), (void)0)
KIPORA_COUNTED(int, chmod, (const char* path, mode_t mode), (path, mode), ours(AT_FDCWD, path), (void)0)
KIPORA_COUNTED(int, fchmodat, (int at, const char* path, mode_t mode, int flags), (at, path, mode, flags),
               ours(at, path), (void)0)

} // extern "C"
