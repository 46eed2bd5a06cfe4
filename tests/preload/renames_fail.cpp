// Preloaded into a program of the tests (LD_PRELOAD): every call that gives a file its name
// (rename, renameat, renameat2, link, linkat) fails with EIO while the file that
// KIPORA_RENAMES_FAIL_WHILE names is there, as on a disk that fails every write under the
// program. While that file is not there, each is the system's own. A flag file that is not empty
// names files, one name a line: only a call that would give one of those names (the last part of
// its target) fails then, as a disk that refuses the named files alone; the test may change them
// while the program runs.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
// No header that declares the calls below is included: they are defined here as the C library
// has them.

namespace {

// Whether the last part of target is one of the names the flag file holds, one a line.
bool named(const char* flag, const char* target)
{
    char names[4096];
    const int fd = ::open(flag, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;   // the flag went meanwhile, or cannot be read: every call fails
    const ssize_t n = ::read(fd, names, sizeof names - 1);
    ::close(fd);
    if (n <= 0) return true;
    names[n] = '\0';
    const char* slash = std::strrchr(target, '/');
    const char* base = slash ? slash + 1 : target;
    const std::size_t length = std::strlen(base);
    for (const char* at = names; *at;) {
        const char* end = std::strchr(at, '\n');
        const std::size_t size = end ? std::size_t(end - at) : std::strlen(at);
        if (size == length && std::strncmp(at, base, size) == 0) return true;
        if (!end) break;
        at = end + 1;
    }
    return false;
}

bool failing(const char* target)
{
    const char* flag = std::getenv("KIPORA_RENAMES_FAIL_WHILE");
    struct stat st {};
    if (!flag || !*flag || ::stat(flag, &st) != 0) return false;
    return st.st_size == 0 || named(flag, target);
}

template <class Call>
Call real(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

} // namespace

#define KIPORA_NAMING_CALL(name, params, args, target)                                             \
    int name params                                                                                \
    {                                                                                              \
        if (failing(target)) {                                                                           \
            errno = EIO;                                                                           \
            return -1;                                                                             \
        }                                                                                          \
        using Call = int(*) params;                                                                \
        const Call call = real<Call>(#name);                                                       \
        if (!call) {                                                                               \
            errno = ENOSYS;                                                                        \
            return -1;                                                                             \
        }                                                                                          \
        return call args;                                                                          \
    }

extern "C" {
KIPORA_NAMING_CALL(rename, (const char* from, const char* to), (from, to), to)
KIPORA_NAMING_CALL(renameat, (int fromDir, const char* from, int toDir, const char* to), (fromDir, from, toDir, to),
                   to)
KIPORA_NAMING_CALL(renameat2, (int fromDir, const char* from, int toDir, const char* to, unsigned int flags),
                   (fromDir, from, toDir, to, flags), to)
KIPORA_NAMING_CALL(link, (const char* from, const char* to), (from, to), to)
KIPORA_NAMING_CALL(linkat, (int fromDir, const char* from, int toDir, const char* to, int flags),
                   (fromDir, from, toDir, to, flags), to)
}
