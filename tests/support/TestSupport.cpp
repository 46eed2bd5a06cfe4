#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <stdexcept>

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

QCoreApplication& coreApplication()
{
    static int argc = 1;
    static char name[] = "kipora_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    return *QCoreApplication::instance();
}

QString packageDir() { return QStringLiteral(KIPORA_PACKAGE_DIR); }
QString fixtureDir() { return QStringLiteral(KIPORA_FIXTURE_DIR); }

void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        const QString rel = QDir(from).relativeFilePath(fi.filePath());
        if (fi.fileName() == QStringLiteral(".gitkeep")) continue;
        if (fi.isDir()) QDir().mkpath(to + u'/' + rel);
        else {
            QDir().mkpath(QFileInfo(to + u'/' + rel).path());
            if (!QFile::copy(fi.filePath(), to + u'/' + rel)) throw std::runtime_error("copy failed");
        }
    }
}

QByteArray cp1251(const QString& text)
{
    auto enc = QStringEncoder("windows-1251");
    return enc(text);
}

QString fromCp1251(const QByteArray& bytes)
{
    auto dec = QStringDecoder("windows-1251");
    return dec(bytes);
}

namespace {

// Each folder of a tree opened to its owner, so that what it holds can be removed; how many were
// opened on this walk.
thread_local int opened = 0;

int openToOwner(const char* path, const struct stat* st, int type, FTW*)
{
    if ((type == FTW_D || type == FTW_DNR) && (st->st_mode & S_IRWXU) != S_IRWXU &&
        ::chmod(path, (st->st_mode & 07777) | S_IRWXU) == 0)
        ++opened;
    return 0;
}

int removeEntry(const char* path, const struct stat*, int type, FTW*)
{
    if (type == FTW_DP) ::rmdir(path);
    else ::unlink(path);
    return 0;
}

} // namespace

bool removeTree(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.constData()) == 0;
    // A folder that could not be read is opened on one round and emptied on the next: a round
    // for each level of such folders, until a round opens none.
    for (;;) {
        opened = 0;
        ::nftw(path.constData(), openToOwner, 16, FTW_PHYS);
        ::nftw(path.constData(), removeEntry, 16, FTW_PHYS | FTW_DEPTH);
        if (::lstat(path.constData(), &st) != 0 && errno == ENOENT) return true;
        if (opened == 0) return false;
    }
}

QList<QByteArray> removeEndedTestFolders(const QByteArray& base)
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(base.constData());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) names.append(QByteArray(entry->d_name));
    ::closedir(dir);
    QList<QByteArray> removed;
    for (const QByteArray& name : names) {
        if (name == "." || name == ".." || name.endsWith(".lock")) continue;
        const QByteArray folder = base + '/' + name, lock = folder + ".lock";
        struct stat st {};
        if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        const int fd = ::open(lock.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            // No lock: its process is making its folder, or has ended and an older clean-up
            // took the lock and left the folder. The folder is named by its process's number.
            bool number = false;
            const pid_t pid = pid_t(name.toInt(&number));
            if (number && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH && removeTree(folder))
                removed.append(name);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && removeTree(folder)) {
            ::unlink(lock.constData());
            removed.append(name);
        }
        ::close(fd);
    }
    return removed;
}

namespace {

// The folder of this test process's folders: <temp>/kipora-tests-<uid>/<pid>, beside a lock
// file that the process holds while it lives. A process killed at ctest's timeout leaves its
// folders; the first folder made by a later process removes every folder whose lock is free.
QString runFolder()
{
    static const QString folder = [] {
        const QString base = QDir::tempPath() + QStringLiteral("/kipora-tests-%1").arg(::getuid());
        const QString mine = base + u'/' + QString::number(::getpid());
        // Held until the process ends: never closed. The last test process to end removes the
        // folder of them all, so it may go between its making and the lock's: made again then.
        int fd = -1;
        for (int tries = 0; fd < 0 && tries < 100; ++tries) {
            QDir().mkpath(base);
            fd = ::open(QFile::encodeName(mine + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                        0600);
            if (fd < 0 && errno != ENOENT) break;
        }
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || !QDir().mkpath(mine))
            throw std::runtime_error("no folder for the test's folders");
        for (const QByteArray& name : removeEndedTestFolders(QFile::encodeName(base)))
            std::fprintf(stderr, "removed the folders of an ended test process: %s/%s\n",
                         QFile::encodeName(base).constData(), name.constData());
        // At a normal end the folder is empty (each folder in it removes itself): it goes, and
        // so does the folder of them all once no other test process has anything in it.
        static const QByteArray folderName = QFile::encodeName(mine), baseName = QFile::encodeName(base);
        std::atexit([] {
            if (::rmdir(folderName.constData()) != 0) return;
            ::unlink((folderName + ".lock").constData());
            ::rmdir(baseName.constData());
        });
        return mine;
    }();
    return folder;
}

} // namespace

TestFolder::TestFolder()
{
    QByteArray name = QFile::encodeName(runFolder() + QStringLiteral("/XXXXXX"));
    if (!::mkdtemp(name.data())) throw std::runtime_error("no temporary folder");
    path_ = QFile::decodeName(name);
}

TestFolder::~TestFolder() { removeTree(QFile::encodeName(path_)); }

void ownHome()
{
    static const bool made = [] {
        static TestFolder* home = new TestFolder;
        // Removed at the end, before the folder of the process (which goes only when empty).
        std::atexit([] { delete home; });
        const QByteArray path = QFile::encodeName(home->path());
        const std::pair<const char*, const char*> folders[] = {
            {"HOME", ""}, {"XDG_CACHE_HOME", "/.cache"}, {"XDG_CONFIG_HOME", "/.config"},
            {"XDG_DATA_HOME", "/.local/share"}, {"XDG_STATE_HOME", "/.local/state"}, {"XDG_RUNTIME_DIR", "/run"}};
        for (const auto& [variable, relative] : folders) {
            const QByteArray folder = path + relative;
            QDir().mkpath(QFile::decodeName(folder));
            qputenv(variable, folder);
        }
        // Qt takes a run-time folder only when it is its owner's alone.
        ::chmod((path + "/run").constData(), 0700);
        return true;
    }();
    (void)made;
}

void ownRuntimeFolder()
{
    static const bool made = [] {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return true;
        // Made by mkdtemp: its owner's alone, as Qt wants a run-time folder.
        static TestFolder* run = new TestFolder;
        std::atexit([] { delete run; });
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run->path()));
        return true;
    }();
    (void)made;
}

QString madeOnce(const QString& name, const std::function<QByteArray()>& make)
{
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    const QString built = QString::number(program.symLinkTarget().isEmpty()
                                              ? 0
                                              : QFileInfo(program.symLinkTarget()).lastModified().toMSecsSinceEpoch());
    const QString folder = QFileInfo(program.symLinkTarget()).absolutePath() + QStringLiteral("/made-once");
    const QString path = folder + u'/' + built + u'-' + name;
    if (QFileInfo::exists(path)) return path;
    QDir().mkpath(folder);
    // What an earlier build made is of no use any more.
    for (const QString& old : QDir(folder).entryList({QStringLiteral("*-") + name}, QDir::Files))
        if (!old.startsWith(built + u'-')) QFile::remove(folder + u'/' + old);
    // Written whole beside it and renamed, so that a process never copies half of it.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    const QByteArray bytes = make();
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) return QString();
    file.setAutoRemove(false);
    file.close();
    if (!QFile::rename(file.fileName(), path) && !QFileInfo::exists(path)) {
        QFile::remove(file.fileName());
        return QString();
    }
    QFile::remove(file.fileName());
    return path;
}

ProgramFolder::ProgramFolder(bool withPackage)
{
    if (withPackage) copyTree(packageDir(), dir_.path());
    fake_.folder = dir_.path();
}

QString ProgramFolder::path(const QString& relative) const
{
    return relative.isEmpty() ? dir_.path() : dir_.path() + u'/' + relative;
}

void ProgramFolder::writeBytes(const QString& relative, const QByteArray& bytes) const
{
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile f(path(relative));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) throw std::runtime_error("write failed");
}

void ProgramFolder::writeText(const QString& relative, const QString& text) const { writeBytes(relative, cp1251(text)); }

QByteArray ProgramFolder::readBytes(const QString& relative) const
{
    QFile f(path(relative));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + relative).toStdString());
    return f.readAll();
}

QString ProgramFolder::readText(const QString& relative) const { return fromCp1251(readBytes(relative)); }
bool ProgramFolder::exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }

void ProgramFolder::remove(const QString& relative) const
{
    const QFileInfo fi(path(relative));
    if (fi.isDir()) QDir(fi.filePath()).removeRecursively();
    else QFile::remove(fi.filePath());
}

void runShellIn(const QString& folder, const QString& command)
{
    const QByteArray dir = QFile::encodeName(folder), cmd = command.toUtf8();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(dir.constData()) != 0) ::_exit(126);
        ::execl("/bin/sh", "sh", "-c", cmd.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command.toStdString();
}

int textLines(const QImage& picture)
{
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < picture.height(); ++y) {
        bool dark = false;
        for (int x = 0; x < picture.width() && !dark; ++x) dark = qGray(picture.pixel(x, y)) < 100;
        if (dark && !inLine) ++lines;
        inLine = dark;
    }
    return lines;
}

} // namespace testing_support
