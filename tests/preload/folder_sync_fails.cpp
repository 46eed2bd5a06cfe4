// Preloaded into a program of the tests (LD_PRELOAD): fsync and fdatasync of a folder fail with
// EIO while the file that KIPORA_FOLDER_SYNC_FAILS_WHILE names is there, as on a disk that
// fails under the program. Every other sync, and every sync while that file is not there, is
// the system's own.
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Sync = int (*)(int);

bool folderSyncFails(int fd)
{
    const char* flag = std::getenv("KIPORA_FOLDER_SYNC_FAILS_WHILE");
    if (!flag || !*flag) return false;
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && ::access(flag, F_OK) == 0;
}

int syncUnlessFailing(const char* name, int fd)
{
    if (folderSyncFails(fd)) {
        errno = EIO;
        return -1;
    }
    const auto real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, name));
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd);
}

} // namespace

extern "C" {
int fsync(int fd) { return syncUnlessFailing("fsync", fd); }
int fdatasync(int fd) { return syncUnlessFailing("fdatasync", fd); }
}
