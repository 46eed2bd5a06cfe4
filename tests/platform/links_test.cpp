// Writes through symbolic links, with the real writer on real files: every whole write (a text,
// a replacement, a copy) gives the new file the name the link's chain ends in and leaves every
// link of the chain as it was; a chain that cannot be followed is refused and left as it was.
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::cp1251;
using testing_support::ProgramFolder;

namespace {

void symlinkAt(const ProgramFolder& pf, const QString& at, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(pf.path(at)).path());
    ASSERT_EQ(::symlink(text.constData(), QFile::encodeName(pf.path(at)).constData()), 0) << at.toStdString();
}

// The text of the link at path, "" when it is none.
QByteArray linkText(const QString& path)
{
    QByteArray text(4096, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), text.data(), size_t(text.size()));
    return n < 0 ? QByteArray() : text.left(n);
}

bool plainFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// A way of laying out links in a program folder: the file "data/own.kpb" written, the links
// that lead to it made, and where the new bytes must land ("" when the write is refused).
struct LinkCase {
    const char* name;
    std::function<void(const ProgramFolder&)> lay;
    const char* landsAt;
};

} // namespace

TEST(WritesThroughLinks, EachWriterWritesWhereTheChainEndsAndKeepsEveryLink)
{
    const LinkCase cases[] = {
        {"relative, in the same folder",
         [](const ProgramFolder& pf) {
             pf.writeBytes("data/real.kpb", "old");
             symlinkAt(pf, "data/own.kpb", "real.kpb");
         },
         "data/real.kpb"},
        {"absolute, into another folder",
         [](const ProgramFolder& pf) {
             pf.writeBytes("sync/own.kpb", "old");
             symlinkAt(pf, "data/own.kpb", QFile::encodeName(pf.path("sync/own.kpb")));
         },
         "sync/own.kpb"},
        {"a chain, relative and absolute",
         [](const ProgramFolder& pf) {
             pf.writeBytes("sync/deep/own.kpb", "old");
             symlinkAt(pf, "data/own.kpb", "../sync/step.kpb");
             symlinkAt(pf, "sync/step.kpb", QFile::encodeName(pf.path("sync/deep/last.kpb")));
             symlinkAt(pf, "sync/deep/last.kpb", "own.kpb");
         },
         "sync/deep/own.kpb"},
        {"to a file not there yet",
         [](const ProgramFolder& pf) {
             QDir().mkpath(pf.path("sync"));
             symlinkAt(pf, "data/own.kpb", "../sync/new.kpb");
         },
         "sync/new.kpb"},
        // ".." after a linked folder is the folder above the one it leads to, as the system
        // takes it, never the one the text of the path names.
        {"\"..\" after a linked folder",
         [](const ProgramFolder& pf) {
             pf.writeBytes("far/away/x", "");
             pf.writeBytes("far/own.kpb", "old");
             symlinkAt(pf, "data/near", QFile::encodeName(pf.path("far/away")));
             symlinkAt(pf, "data/own.kpb", "near/../own.kpb");
         },
         "far/own.kpb"},
        {"a loop",
         [](const ProgramFolder& pf) {
             QDir().mkpath(pf.path("data"));
             symlinkAt(pf, "data/own.kpb", "other.kpb");
             symlinkAt(pf, "data/other.kpb", "own.kpb");
         },
         ""},
        {"into a folder that is not there",
         [](const ProgramFolder& pf) {
             QDir().mkpath(pf.path("data"));
             symlinkAt(pf, "data/own.kpb", "../gone/own.kpb");
         },
         ""},
        {"to a folder's name",
         [](const ProgramFolder& pf) {
             QDir().mkpath(pf.path("sync"));
             symlinkAt(pf, "data/own.kpb", "../sync/.");
         },
         ""},
    };
    using Write = std::function<void(platform::Platform&, const QString&)>;
    const std::pair<const char*, Write> writers[] = {
        {"writeText", [](platform::Platform& p, const QString& path) { p.writeText(path, QStringLiteral("new")); }},
        {"replaceText",
         [](platform::Platform& p, const QString& path) { p.replaceText(path, QStringLiteral("new"), std::nullopt); }},
        {"copyFile",
         [](platform::Platform& p, const QString& path) {
             const QString from = QFileInfo(path).path() + QStringLiteral("/../source.txt");
             QFile source(from);
             ASSERT_TRUE(source.open(QIODevice::WriteOnly) && source.write("new\r\n") == 5);
             source.close();
             p.copyFile(from, path);
         }},
    };
    for (const LinkCase& c : cases) {
        for (const auto& [writer, write] : writers) {
            SCOPED_TRACE(std::string(c.name) + ", " + writer);
            ProgramFolder pf(false);
            c.lay(pf);
            if (HasFatalFailure()) return;
            // Every link below the folder, with its text, before the write.
            QMap<QString, QByteArray> links;
            for (const char* at :
                 {"data/own.kpb", "data/other.kpb", "data/near", "sync/step.kpb", "sync/deep/last.kpb"})
                if (const QByteArray text = linkText(pf.path(at)); !text.isEmpty()) links.insert(at, text);
            const QByteArray landsAt = c.landsAt;
            bool refused = false;
            try {
                write(pf.platform(), pf.path("data/own.kpb"));
            } catch (const rt::RuntimeError& e) {
                refused = true;
                EXPECT_EQ(e.number(), rt::ErrPathAccess);
            }
            EXPECT_EQ(refused, landsAt.isEmpty());
            if (!landsAt.isEmpty()) {
                EXPECT_TRUE(plainFile(pf.path(landsAt)));
                EXPECT_EQ(pf.readBytes(landsAt), QByteArray("new\r\n"));
            }
            for (auto link = links.cbegin(); link != links.cend(); ++link)
                EXPECT_EQ(linkText(pf.path(link.key())), link.value()) << link.key().toStdString();
            // Nothing of the writer's own is left anywhere.
            for (const char* folder : {"data", "sync", "sync/deep", "far", "far/away"})
                for (const QString& name : QDir(pf.path(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System))
                    EXPECT_FALSE(name.startsWith(QStringLiteral(".kp-"))) << folder << "/" << name.toStdString();
        }
    }
}

// Where a write gives its file its name, for the writers and the site record: a path that is no
// link is taken as given; a link's end comes absolute, its folder as the system resolves it.
TEST(WritesThroughLinks, WhereLinksLeadNamesTheEndAndWhyNot)
{
    ProgramFolder pf(false);
    pf.writeBytes("data/plain.kpb", "x");
    pf.writeBytes("sync/real.kpb", "x");
    symlinkAt(pf, "data/linked.kpb", "../sync/real.kpb");
    symlinkAt(pf, "data/loop.kpb", "loop.kpb");

    const platform::LinkEnd plain = platform::whereLinksLead(pf.path("data/plain.kpb"));
    EXPECT_EQ(plain.path, pf.path("data/plain.kpb"));
    EXPECT_FALSE(plain.linked);
    EXPECT_EQ(plain.error, 0);
    const platform::LinkEnd missing = platform::whereLinksLead(pf.path("data/none.kpb"));
    EXPECT_EQ(missing.path, pf.path("data/none.kpb"));
    EXPECT_FALSE(missing.linked);
    const platform::LinkEnd linked = platform::whereLinksLead(pf.path("data/linked.kpb"));
    EXPECT_EQ(linked.path, QFileInfo(pf.path("sync/real.kpb")).canonicalFilePath());
    EXPECT_TRUE(linked.linked);
    EXPECT_EQ(linked.error, 0);
    const platform::LinkEnd loop = platform::whereLinksLead(pf.path("data/loop.kpb"));
    EXPECT_EQ(loop.error, ELOOP);
}
