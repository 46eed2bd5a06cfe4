// Preloaded into a program of the tests (LD_PRELOAD): counts the calls that give, move or take a
// name in the folder KIPORA_CALLS_FOLDER names (rename, link, unlink: either name in that folder),
// and at the call whose number KIPORA_CALLS_KILL_AT gives (1 = the first) ends its own process
// with SIGKILL before the call runs, as a kill or a crash at that instant would. With
// KIPORA_CALLS_FAIL_FROM instead, that call and every later one fails with EIO, as on a disk that
// goes read-only part-way. Without KIPORA_CALLS_FOLDER every call is the system's own.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
// No header that declares the calls below is included: they are defined here as the C library
// has them.

namespace {

long counted = 0;

// Whether path (as the program gave it) names an entry of the watched folder.
bool inFolder(const char* folder, const char* path)
{
    if (!path) return false;
    const char* slash = std::strrchr(path, '/');
    if (!slash) return false;
    const std::size_t length = std::size_t(slash - path);
    return length == std::strlen(folder) && std::strncmp(path, folder, length) == 0;
}

long number(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value ? std::atol(value) : 0;
}

// Counts the call when it is one of the folder's; false when it is to fail (errno set). Never
// returns at the call that kills.
bool goesThrough(const char* from, const char* to)
{
    const char* folder = std::getenv("KIPORA_CALLS_FOLDER");
    if (!folder || !*folder || !(inFolder(folder, from) || inFolder(folder, to))) return true;
    ++counted;
    if (counted == number("KIPORA_CALLS_KILL_AT")) {
        ::kill(::getpid(), SIGKILL);
        for (;;) ::pause();
    }
    const long failFrom = number("KIPORA_CALLS_FAIL_FROM");
    if (failFrom > 0 && counted >= failFrom) {
        errno = EIO;
        return false;
    }
    return true;
}

template <class Call>
Call real(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

} // namespace

#define KIPORA_COUNTED_CALL(name, params, args, from, to)                                          \
    int name params                                                                                \
    {                                                                                              \
        if (!goesThrough(from, to)) return -1;                                                     \
        using Call = int(*) params;                                                                \
        const Call call = real<Call>(#name);                                                       \
        if (!call) {                                                                               \
            errno = ENOSYS;                                                                        \
            return -1;                                                                             \
        }                                                                                          \
        return call args;                                                                          \
    }

extern "C" {
KIPORA_COUNTED_CALL(rename, (const char* from, const char* to), (from, to), from, to)
KIPORA_COUNTED_CALL(link, (const char* from, const char* to), (from, to), from, to)
KIPORA_COUNTED_CALL(unlink, (const char* path), (path), path, nullptr)
}
