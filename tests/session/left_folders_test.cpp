// What a test process killed at ctest's timeout leaves in the folder of the test processes: the
// next process removes it whole, whatever names the program under test or a test wrote there,
// and leaves alone the folders of the processes that still run.
#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool present(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

void makeFolder(const QByteArray& path) { ASSERT_EQ(::mkdir(path.constData(), 0700), 0) << path.constData(); }

void makeFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path.constData() << ": " << std::strerror(errno);
    ASSERT_EQ(::write(fd, "text\r\n", 6), 6);
    ::close(fd);
}

// Another process that holds a lock file, as a running test process holds its own, until the
// object ends.
class LockHolder {
public:
    explicit LockHolder(const QByteArray& lock)
    {
        int held[2], release[2];
        if (::pipe2(held, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(held[0]);
            ::close(release[1]);   // the end of the test's copy is the child's sign to go
            const int fd = ::open(lock.constData(), O_RDWR | O_CREAT, 0600);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            if (::write(held[1], &ok, 1) != 1) ::_exit(1);
            char c;
            while (::read(release[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(held[1]);
        ::close(release[0]);
        release_ = release[1];
        char ok = '0';
        holds_ = pid_ > 0 && ::read(held[0], &ok, 1) == 1 && ok == '1';
        ::close(held[0]);
    }
    ~LockHolder()
    {
        if (release_ >= 0) ::close(release_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    bool holds() const { return holds_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holds_ = false;
};

} // namespace

// The folder of an ended process (its lock free) holds names that are not UTF-8, a folder the
// test made read-only and one nobody may read: it goes whole, with its lock; so does that of an
// ended process whose lock has gone. The folder of a process that still runs, with its lock or
// before it has made it, stays as it is.
TEST(LeftTestFolders, AnEndedProcessFolderGoesWholeWhateverItsNames)
{
    const testing_support::TestFolder temp;   // goes whole, whatever the test leaves in it
    const QByteArray base = QFile::encodeName(temp.path());

    const QByteArray ended = base + "/4101";
    ASSERT_NO_FATAL_FAILURE(makeFolder(ended));
    ASSERT_NO_FATAL_FAILURE(makeFile(ended + ".lock"));
    const QByteArray program = ended + "/Qk7xZp";
    ASSERT_NO_FATAL_FAILURE(makeFolder(program));
    ASSERT_NO_FATAL_FAILURE(makeFile(program + "/\xcd\xee\xe2\xee\xf1\xf2\xfc.txt"));   // "Новость" in Windows-1251
    ASSERT_NO_FATAL_FAILURE(makeFolder(program + "/\xff\xfe"));
    ASSERT_NO_FATAL_FAILURE(makeFile(program + "/\xff\xfe/\x80\x81"));
    ASSERT_NO_FATAL_FAILURE(makeFolder(program + "/MyNews"));
    ASSERT_NO_FATAL_FAILURE(makeFile(program + "/MyNews/0001.txt"));
    ASSERT_NO_FATAL_FAILURE(makeFolder(program + "/\xc3\x28"));
    ASSERT_NO_FATAL_FAILURE(makeFile(program + "/\xc3\x28/\xc3"));
    ASSERT_EQ(::chmod((program + "/MyNews").constData(), 0500), 0);
    ASSERT_EQ(::chmod((program + "/\xc3\x28").constData(), 0), 0);
    // The names really are not UTF-8: Qt cannot give them back.
    const QByteArray odd = program + "/\xff\xfe";
    ASSERT_NE(QFile::encodeName(QFile::decodeName(odd)), odd);

    const QByteArray running = base + "/4102";
    ASSERT_NO_FATAL_FAILURE(makeFolder(running));
    ASSERT_NO_FATAL_FAILURE(makeFile(running + "/\xff"));
    LockHolder holder(running + ".lock");
    ASSERT_TRUE(holder.holds());

    // Without a lock: a process that is making its folder (this one), and one that has ended
    // after an older clean-up took its lock and left the folder.
    const QByteArray starting = base + '/' + QByteArray::number(::getpid());
    ASSERT_NO_FATAL_FAILURE(makeFolder(starting));
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const QByteArray unlocked = base + '/' + QByteArray::number(child);
    ASSERT_NO_FATAL_FAILURE(makeFolder(unlocked));
    ASSERT_NO_FATAL_FAILURE(makeFolder(unlocked + "/\xff\xfe"));
    ASSERT_NO_FATAL_FAILURE(makeFile(unlocked + "/\xff\xfe/\xfe"));
    ASSERT_EQ(::chmod((unlocked + "/\xff\xfe").constData(), 0500), 0);

    std::set<std::string> removed;
    for (const QByteArray& name : testing_support::removeEndedTestFolders(base)) removed.insert(name.toStdString());
    ASSERT_EQ(removed, (std::set<std::string>{"4101", std::to_string(child)}));
    ASSERT_FALSE(present(ended));
    ASSERT_FALSE(present(unlocked));
    ASSERT_FALSE(present(ended + ".lock"));
    ASSERT_TRUE(present(running + "/\xff"));
    ASSERT_TRUE(present(running + ".lock"));
    ASSERT_TRUE(present(starting));
}

// A program folder of a test removes itself whole at its end, names that are not UTF-8 with it.
TEST(LeftTestFolders, AProgramFolderGoesWholeAtItsEnd)
{
    QByteArray path;
    {
        testing_support::ProgramFolder pf(false);
        path = QFile::encodeName(pf.path());
        ASSERT_NO_FATAL_FAILURE(makeFolder(path + "/\xff\xfe"));
        ASSERT_NO_FATAL_FAILURE(makeFile(path + "/\xff\xfe/\xe9t\xe9.txt"));
        ASSERT_EQ(::chmod((path + "/\xff\xfe").constData(), 0500), 0);
    }
    ASSERT_FALSE(present(path));
}
