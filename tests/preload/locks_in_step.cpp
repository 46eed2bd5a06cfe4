// Preloaded into programs of the tests (LD_PRELOAD): the programs started with it take their
// exclusive locks (flock with LOCK_EX) in step, as on a machine so busy that each waits between
// two locks for the other to take its own. After each of its first KIPORA_LOCKS_STEPS such
// calls, a program marks the step in the folder KIPORA_LOCKS_MEET and waits until each of the
// KIPORA_LOCKS_TOGETHER programs has taken that step or has been refused a lock (a refused
// program takes no further lock). A wait that lasts a minute gives up. Without KIPORA_LOCKS_MEET
// every call is the system's own.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

using Flock = int (*)(int, int);

long number(const char* variable)
{
    const char* text = std::getenv(variable);
    return text ? std::strtol(text, nullptr, 10) : 0;
}

void mark(const std::string& folder, const std::string& name)
{
    const int fd = ::open((folder + '/' + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// The marks in folder whose name begins with prefix.
int marks(const std::string& folder, const std::string& prefix)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int n = 0;
    while (const dirent* e = ::readdir(dir))
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) ++n;
    ::closedir(dir);
    return n;
}

int step = 0;

} // namespace

extern "C" int flock(int fd, int operation)
{
    const auto real = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    const int result = real(fd, operation);
    const char* meet = std::getenv("KIPORA_LOCKS_MEET");
    if (!meet || !*meet || !(operation & LOCK_EX) || step >= number("KIPORA_LOCKS_STEPS")) return result;
    const int error = errno;
    const std::string folder = meet, pid = std::to_string(::getpid());
    ++step;
    if (result != 0) {
        mark(folder, "out-" + pid);
    } else {
        const std::string prefix = "step" + std::to_string(step) + '-';
        mark(folder, prefix + pid);
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (marks(folder, prefix) + marks(folder, "out-") < number("KIPORA_LOCKS_TOGETHER") &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    errno = error;
    return result;
}
