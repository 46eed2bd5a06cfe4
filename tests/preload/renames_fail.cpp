// Preloaded into a program of the tests (LD_PRELOAD): every call that gives a file its name
// (rename, renameat, renameat2, link, linkat) fails with EIO while the file that
// KIPORA_RENAMES_FAIL_WHILE names is there, as on a disk that fails every write under the
// program. While that file is not there, each is the system's own.
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>
// No header that declares the calls below is included: they are defined here as the C library
// has them.

namespace {

bool failing()
{
    const char* flag = std::getenv("KIPORA_RENAMES_FAIL_WHILE");
    struct stat st {};
    return flag && *flag && ::stat(flag, &st) == 0;
}

template <class Call>
Call real(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

} // namespace

#define KIPORA_NAMING_CALL(name, params, args)                                                     \
    int name params                                                                                \
    {                                                                                              \
        if (failing()) {                                                                           \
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
KIPORA_NAMING_CALL(rename, (const char* from, const char* to), (from, to))
KIPORA_NAMING_CALL(renameat, (int fromDir, const char* from, int toDir, const char* to), (fromDir, from, toDir, to))
KIPORA_NAMING_CALL(renameat2, (int fromDir, const char* from, int toDir, const char* to, unsigned int flags),
                   (fromDir, from, toDir, to, flags))
KIPORA_NAMING_CALL(link, (const char* from, const char* to), (from, to))
KIPORA_NAMING_CALL(linkat, (int fromDir, const char* from, int toDir, const char* to, int flags),
                   (fromDir, from, toDir, to, flags))
}
