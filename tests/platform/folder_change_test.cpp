// Folders changed by another process while the program lists them: links of every kind, a
// process churning the folder, names that are not UTF-8, and new files that must never take
// a name something else already has.
#include "fake/FakePlatform.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using Stamped = platform::Platform::StampedNames;
using testing_support::ProgramFolder;
using testing_support::cp1251;

namespace {

QByteArray local(const QString& path) { return QFile::encodeName(path); }

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}


// The listing the program keeps against a fresh look by another platform.
void expectFresh(platform::Platform& p, const QString& folder)
{
    const Stamped kept = p.listStampedFiles(folder, "*.txt", Qt::CaseInsensitive);
    platform::FakePlatform fresh;
    const Stamped truth = fresh.listStampedFiles(folder, "*.txt", Qt::CaseInsensitive);
    EXPECT_EQ(kept.names, truth.names);
    EXPECT_EQ(kept.stamps, truth.stamps);
    EXPECT_EQ(p.listFiles(folder, "*.txt", Qt::CaseInsensitive), truth.names);
}

} // namespace

// Links made by another program after the listing: one leading nowhere that later finds its
// target, one to a folder, hard links within the folder and from outside it. Each listing
// after each step equals a fresh look.
TEST(FolderChanges, LinksOfEveryKindAreFollowed)
{
    ProgramFolder pf(false);
    const QString d = pf.path("MyNews");
    QDir().mkpath(d);
    QDir().mkpath(pf.path("elsewhere"));
    for (const char* n : {"0001.txt", "0002.txt"}) write(d + '/' + n, "news");
    write(pf.path("elsewhere/shared"), "outside");
    auto& p = pf.platform();
    p.listStampedFiles(d, "*.txt", Qt::CaseInsensitive);
    const char* steps[] = {
        "ln -s 0900.txt 0901.txt",            // leads nowhere yet
        "printf new > 0900.txt",              // now it does
        "printf more >> 0900.txt",            // its target grows
        "ln 0001.txt 0003.txt",               // a second name of a listed file
        "printf changed >> 0003.txt",         // written through it
        "rm 0003.txt",                        // gone again: the first name has one name again
        "ln 0002.txt 0004.txt && printf x >> 0004.txt && rm 0004.txt",   // all between two listings
        "ln ../elsewhere/shared 0005.txt",    // a name of a file from outside
        "printf y >> ../elsewhere/shared",    // written through the outside name
        "chmod 600 ../elsewhere/shared",
        "mkdir sub && ln -s sub 0006.txt",    // a link to a folder is no file
        "rm 0900.txt",                        // the first link leads nowhere again
        "ln -s 0002.txt 0007.txt && ln -s 0007.txt 0008.txt",   // a chain
        "printf z >> 0002.txt",
    };
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        testing_support::runShellIn(d, QString::fromLatin1(step));
        expectFresh(p, d);
    }
    EXPECT_FALSE(p.listFiles(d, "*.txt", Qt::CaseInsensitive).contains("0901.txt"));
    testing_support::runShellIn(d, "printf back > 0900.txt");
    EXPECT_TRUE(p.listFiles(d, "*.txt", Qt::CaseInsensitive).contains("0901.txt"));
}

namespace {

// The churning process: for about ms milliseconds it creates, writes, renames, removes,
// links (both kinds, some leading nowhere) and changes the rights of files named 0000.txt …
// 0031.txt in folder, with names from a seeded sequence. It uses system calls only.
[[noreturn]] void churn(const char* folder, const char* outsideFile, unsigned seed, int ms)
{
    if (::chdir(folder) != 0) ::_exit(1);
    unsigned state = seed;
    auto next = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    auto name = [](char* out, unsigned n) {
        out[0] = char('0' + n / 1000 % 10);
        out[1] = char('0' + n / 100 % 10);
        out[2] = char('0' + n / 10 % 10);
        out[3] = char('0' + n % 10);
        out[4] = '.', out[5] = 't', out[6] = 'x', out[7] = 't', out[8] = 0;
    };
    struct timespec start {}, now {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 > ms) break;
        char a[9], b[9];
        name(a, next(32));
        name(b, next(32));
        switch (next(9)) {
        case 0: {
            const int fd = ::open(a, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                (void)!::write(fd, "\r\n++++++++++\r\ntitle\r\n", 21);
                ::close(fd);
            }
            break;
        }
        case 1: {
            const int fd = ::open(a, O_WRONLY | O_APPEND);
            if (fd >= 0) {
                (void)!::write(fd, "x", 1);
                ::close(fd);
            }
            break;
        }
        case 2: ::rename(a, b); break;
        case 3: ::unlink(a); break;
        case 4: ::symlink(b, a); break;                  // may lead nowhere
        case 5: ::link(a, b); break;
        case 6: ::chmod(a, next(2) ? 0600 : 0644); break;
        case 7: ::link(outsideFile, a); break;
        case 8: {
            const int fd = ::open(outsideFile, O_WRONLY | O_APPEND);
            if (fd >= 0) {
                (void)!::write(fd, "o", 1);
                ::close(fd);
            }
            break;
        }
        }
    }
    ::_exit(0);
}

} // namespace

// Another process churns the folder while the program lists it again and again; once it
// stops, the listing the program keeps is what a fresh look gives, names and stamps.
TEST(FolderChanges, ListingUnderChurnEqualsAFreshLook)
{
    for (unsigned round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        ProgramFolder pf(false);
        const QString d = pf.path("MyNews");
        QDir().mkpath(d);
        write(pf.path("shared"), "outside");
        for (int i = 0; i < 16; ++i) write(d + QString::asprintf("/%04d.txt", i), "news");
        auto& p = pf.platform();
        p.listStampedFiles(d, "*.txt", Qt::CaseInsensitive);
        const QByteArray folder = local(d), shared = local(pf.path("shared"));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) churn(folder.constData(), shared.constData(), round * 7919u, 600);
        int listings = 0;
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            p.listStampedFiles(d, "*.txt", Qt::CaseInsensitive);
            ++listings;
        }
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_GT(listings, 0);
        expectFresh(p, d);
    }
}

// A name in Windows-1251 bytes beside sound ones: every listing leaves it out and goes on
// with the names after it, and it is handed out once to be told, as the user would read it.
TEST(FolderChanges, NamesThatAreNotUtf8AreLeftOutAndHandedOutOnce)
{
    ProgramFolder pf(false);
    const QString d = pf.path("MyNews");
    QDir().mkpath(d);
    for (const char* n : {"0001.txt", "0003.txt"}) write(d + '/' + n, "news");
    const QByteArray odd = local(d) + '/' + cp1251(QStringLiteral("0002 копия.txt"));
    const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::mkdir((local(d) + '/' + cp1251(QStringLiteral("папка"))).constData(), 0755), 0);
    ASSERT_EQ(::mkdir((local(d) + "/sound").constData(), 0755), 0);
    auto& p = pf.platform();
    const QStringList sound{"0001.txt", "0003.txt"};
    EXPECT_EQ(p.listFiles(d, "*.txt"), sound);
    EXPECT_EQ(p.takeNamesLeftOut(), QStringList{d + QStringLiteral("/0002 копия.txt")});
    EXPECT_EQ(p.listStampedFiles(d, "*.txt", Qt::CaseInsensitive).names, sound);
    EXPECT_EQ(p.listFolders(d), QStringList{"sound"});
    EXPECT_EQ(p.takeNamesLeftOut(), QStringList{d + QStringLiteral("/папка")});
    // Made again after the listing: the kept listing leaves it out too, and it was told.
    ASSERT_EQ(::unlink(odd.constData()), 0);
    write(d + "/0004.txt", "later");
    ASSERT_EQ(::link((local(d) + "/0004.txt").constData(), odd.constData()), 0);
    EXPECT_EQ(p.listStampedFiles(d, "*.txt", Qt::CaseInsensitive).names, (QStringList{"0001.txt", "0003.txt", "0004.txt"}));
    EXPECT_EQ(p.takeNamesLeftOut(), QStringList());
    // Told once: the box names it, and a second call has nothing to tell.
    const QByteArray other = local(d) + '/' + cp1251(QStringLiteral("0005 новость.txt"));
    const int made = ::open(other.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(made, 0);
    ::close(made);
    p.listFiles(d, "*.txt");
    platform::tellNamesLeftOut(p, "KiporaKR");
    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_TRUE(p.boxes[0].text.contains(QStringLiteral("/0005 новость.txt"))) << p.boxes[0].text.toStdString();
    EXPECT_EQ(p.boxes[0].style, rt::vbOKOnly + rt::vbExclamation);
    platform::tellNamesLeftOut(p, "KiporaKR");
    EXPECT_EQ(p.boxes.size(), 1);
    // Such names are out of reach of the temporary folder's own clean-up too.
    for (const QByteArray& name : {odd, other, local(d) + '/' + cp1251(QStringLiteral("папка"))})
        ::remove(name.constData());
}

// A new file is made only under a free name: a file, a folder or a link (one leading
// nowhere too) holding the name keeps it, untouched, and nothing is made through the link.
TEST(FolderChanges, NewFileNeverTakesANameInUse)
{
    ProgramFolder pf(false);
    auto& p = pf.platform();
    const QString d = pf.path();
    write(d + "/file.txt", "old");
    QDir().mkpath(d + "/folder.txt");
    ASSERT_TRUE(QFile::link("target.txt", d + "/nowhere.txt"));
    ASSERT_TRUE(QFile::link("file.txt", d + "/link.txt"));
    for (const char* taken : {"file.txt", "folder.txt", "nowhere.txt", "link.txt"}) {
        SCOPED_TRACE(taken);
        EXPECT_FALSE(p.writeNewText(d + '/' + taken, QStringLiteral("новое")));
    }
    EXPECT_EQ(bytesOf(d + "/file.txt"), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(d + "/target.txt"));
    EXPECT_TRUE(p.writeNewText(d + "/free.txt", QStringLiteral("новое")));
    EXPECT_EQ(bytesOf(d + "/free.txt"), cp1251(QStringLiteral("новое\r\n")));
    // The new file has the rights of any file the program writes, and nothing else is left.
    p.writeText(d + "/written.txt", QStringLiteral("x"));
    EXPECT_EQ(QFileInfo(d + "/free.txt").permissions(), QFileInfo(d + "/written.txt").permissions());
    EXPECT_EQ(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
              (QStringList{"file.txt", "folder.txt", "free.txt", "link.txt", "nowhere.txt", "written.txt"}));
    try {
        p.writeNewText(d + "/missing/new.txt", QStringLiteral("x"));
        ADD_FAILURE() << "a file in a missing folder was reported made";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::ErrPathAccess);
    }
}
