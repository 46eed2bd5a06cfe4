// A change of the site record killed at every step of its write, and the start after it killed at
// every step of its own, with the real writer on real files: a program of the tests
// (kipora_record_change) starts as KiporaKR starts and makes the change as the user makes it, or
// only starts, with a stand-in preloaded (tests/preload/calls_in_folder.cpp) that kills it with
// SIGKILL at the n-th call it makes on DateKP or a file in it (an open, a read, a write, a sync, a
// close, a rename, a link, an unlink…); n runs from 1 until the program ends without reaching it.
// After each kill the next start finds the record whole: all of it as before the change or all
// of it as after, nothing of the write's own left beside it, every site with its own refused
// hosts and statistics, no name in ЧС without a site.
#include "RecordDriver.h"
#include "SiteRecordChecks.h"

#include "app/AppTestSupport.h"
#include "platform/FilesTogether.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// Sites a1.ru, b2.ru, c3.ru and d4.ru (d4.ru in ЧС), each with its own refused host and its own
// statistics line, and a news to lay out.
void writeSiteRecord(const testing_support::ProgramFolder& pf)
{
    durable_test::writeSiteRecord(
        pf, {QStringLiteral("a1.ru"), QStringLiteral("b2.ru"), QStringLiteral("c3.ru"), QStringLiteral("d4.ru")},
        QStringLiteral("d4.ru"));
}

using durable_test::changeRecord;
using durable_test::Ended;
using durable_test::MostCalls;

// What a kill left in DateKP: each file's name, bytes and permissions, and which names are names
// of one file (a write keeps an old file aside as a second name of it).
struct LeftFile {
    QString name;
    QByteArray bytes;
    mode_t mode = 0;
    int sameAs = -1; // the earlier entry this one is another name of
};

QString recordFolder(const QString& programFolder) { return programFolder + QStringLiteral("/DateKP"); }

QList<LeftFile> filesIn(const QString& folder)
{
    QList<LeftFile> left;
    QList<QPair<dev_t, ino_t>> ids;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString path = folder + u'/' + name;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
        LeftFile file;
        file.name = name;
        file.mode = st.st_mode & 07777;
        file.sameAs = int(ids.indexOf(qMakePair(st.st_dev, st.st_ino)));
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) file.bytes = f.readAll();
        left.append(file);
        ids.append(qMakePair(st.st_dev, st.st_ino));
    }
    return left;
}

QList<LeftFile> filesLeft(const QString& programFolder) { return filesIn(recordFolder(programFolder)); }

// DateKP of programFolder made as left: its files gone, those of left put in their place.
void putLeft(const QString& programFolder, const QList<LeftFile>& left)
{
    const QString folder = recordFolder(programFolder);
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        ASSERT_TRUE(QFile::remove(folder + u'/' + name)) << name.toStdString();
    for (const LeftFile& file : left) {
        const QByteArray path = QFile::encodeName(folder + u'/' + file.name);
        if (file.sameAs >= 0) {
            ASSERT_EQ(::link(QFile::encodeName(folder + u'/' + left[file.sameAs].name).constData(), path.constData()),
                      0);
            continue;
        }
        QFile f(QString::fromLocal8Bit(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(file.bytes) == file.bytes.size()) << path.toStdString();
        f.close();
        ASSERT_EQ(::chmod(path.constData(), file.mode), 0);
    }
}

// The same for two kills that leave DateKP alike: the files' bytes, permissions and names, the
// writer's names of its own (".kp-" and eight letters, drawn at random) taken as one, the
// journal (which holds them) by its size alone.
QByteArray likeness(const QList<LeftFile>& left)
{
    static const QRegularExpression drawn(QStringLiteral("^\\.kp-[A-Za-z0-9]{8}$"));
    QList<QByteArray> all;
    for (const LeftFile& file : left) {
        const bool own = drawn.match(file.name).hasMatch(), journal = file.name == QLatin1String(".kp-journal");
        QByteArray one =
            (own ? QByteArray(".kp-?") : file.name.toUtf8()) + ' ' + QByteArray::number(file.mode, 8) + ' ';
        one += file.sameAs >= 0
                   ? "= " + (drawn.match(left[file.sameAs].name).hasMatch() ? QByteArray(".kp-?")
                                                                            : left[file.sameAs].name.toUtf8())
               : journal ? QByteArray::number(file.bytes.size())
                         : file.bytes.toBase64();
        all.append(one);
    }
    std::sort(all.begin(), all.end());
    return all.join('\n');
}

// The record before and after the change made whole.
struct Change {
    QList<QByteArray> before, after;
};

Change changeMadeWhole(const char* action, durable_test::Layout layout = durable_test::Layout::Plain)
{
    testing_support::ProgramFolder made;
    writeSiteRecord(made);
    durable_test::layOut(made, layout);
    Change change;
    change.before = durable_test::recordBytes(made.path());
    const Ended whole = changeRecord(made.path(), action, 0);
    EXPECT_TRUE(whole.exited && whole.status == 0) << whole.status << " " << whole.printed.toStdString();
    change.after = durable_test::recordBytes(made.path());
    EXPECT_NE(change.before, change.after);
    return change;
}

// What the next start finds in the program folder after a kill: no box, the record all old or
// all new, nothing of the writer's own left, every site with its own lines.
void expectWholeAtNextStart(const QString& folder, const Change& change)
{
    durable_test::NextStart next(folder);
    EXPECT_TRUE(next.p.boxes.isEmpty()) << next.p.boxes.first().text.toStdString();
    const QList<QByteArray> found = durable_test::recordBytes(folder);
    EXPECT_TRUE(found == change.before || found == change.after) << "the record is apart:\n"
                                                                 << QByteArray(found.join("\n----\n")).toStdString();
    EXPECT_TRUE(durable_test::writerLeftovers(folder).isEmpty())
        << durable_test::writerLeftovers(folder).join(u' ').toStdString();
    EXPECT_FALSE(platform::filesApart(recordFolder(folder)));
    EXPECT_TRUE(durable_test::sitesPaired(*next.f));
}

// The change made: "move" (a1.ru down), "remove" (b2.ru), "blacklist" (c3.ru into ЧС).
class KilledRecordWrite : public ::testing::TestWithParam<const char*> {};
class KilledRecordMend : public ::testing::TestWithParam<const char*> {};

const auto actionName = [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); };

// Makes the change (action) on the record laid out as layout, killed at each call on the folder
// the write goes to in turn until it ends: after each kill the next start finds the record
// whole, nothing of the writer's own left where it writes, and every link of DateKP the link it
// was.
void killAtEveryCall(const char* action, durable_test::Layout layout)
{
    const Change change = changeMadeWhole(action, layout);
    ASSERT_FALSE(::testing::Test::HasFailure());

    bool apartSeen = false;
    QSet<QByteArray> started;   // every state of DateKP a kill left that a start was made on
    for (int killAt = 1;; ++killAt) {
        SCOPED_TRACE("killed at call " + std::to_string(killAt));
        ASSERT_LT(killAt, MostCalls) << "the change never ended";
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        const QString written = durable_test::layOut(pf, layout);
        const QMap<QString, QByteArray> links = durable_test::linksIn(recordFolder(pf.path()));
        ASSERT_EQ(links.isEmpty(), layout == durable_test::Layout::Plain);
        const Ended ended = changeRecord(pf.path(), action, killAt, written);
        const auto expectLinksKept = [&] {
            EXPECT_EQ(durable_test::linksIn(recordFolder(pf.path())), links);
            EXPECT_TRUE(durable_test::writerLeftoversIn(written).isEmpty())
                << durable_test::writerLeftoversIn(written).join(u' ').toStdString();
        };
        if (ended.exited) {
            // The change ended before that call: the sweep is complete.
            std::printf("the %s made %d calls on %s\n", action, killAt - 1, qPrintable(written));
            ASSERT_EQ(ended.status, 0) << ended.printed.toStdString();
            EXPECT_EQ(durable_test::recordBytes(pf.path()), change.after);
            expectLinksKept();
            break;
        }
        ASSERT_EQ(ended.status, SIGKILL) << ended.printed.toStdString();
        const QList<QByteArray> left = durable_test::recordBytes(pf.path());
        apartSeen |= left != change.before && left != change.after;
        // A kill that leaves DateKP as an earlier one left it gives the next start the same work.
        // Where the links lead elsewhere, the write's own files are there.
        QByteArray state = likeness(filesLeft(pf.path()));
        if (written != recordFolder(pf.path())) state += '\n' + likeness(filesIn(written));
        if (started.contains(state)) continue;
        started.insert(state);
        EXPECT_EQ(durable_test::linksIn(recordFolder(pf.path())), links);
        expectWholeAtNextStart(pf.path(), change);
        EXPECT_FALSE(platform::filesApart(written));
        expectLinksKept();
    }
    std::printf("the %s left %lld states of DateKP; each was started on\n", action,
                static_cast<long long>(started.size()));
    // Some kill fell between two renames of the record, where its files on the disk differ.
    EXPECT_TRUE(apartSeen);
}

} // namespace

TEST_P(KilledRecordWrite, TheNextStartFindsTheRecordWhole) { killAtEveryCall(GetParam(), durable_test::Layout::Plain); }

// Where a kill of the write left its journal, the next start mends the record: that start is
// killed at each of its own calls in turn, and the start after it finds the record whole. Kills
// of the write that leave DateKP alike give the start the same work: each such state is swept
// once (a kill before a read, a sync or a close leaves what a kill after the call before it left).
TEST_P(KilledRecordMend, TheStartAfterFindsTheRecordWhole)
{
    const char* action = GetParam();
    const Change change = changeMadeWhole(action);
    ASSERT_FALSE(HasFailure());

    QSet<QByteArray> swept;
    QSet<QByteArray> started;   // every state of DateKP a killed mend left that a start was made on
    bool apartMended = false, mendCutSeen = false;
    for (int killAt = 1;; ++killAt) {
        ASSERT_LT(killAt, MostCalls) << "the change never ended";
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        const Ended ended = changeRecord(pf.path(), action, killAt);
        if (ended.exited) break;
        ASSERT_EQ(ended.status, SIGKILL) << ended.printed.toStdString();
        if (!platform::filesApart(recordFolder(pf.path()))) continue;
        const QList<LeftFile> left = filesLeft(pf.path());
        if (swept.contains(likeness(left))) continue;
        swept.insert(likeness(left));
        const QList<QByteArray> record = durable_test::recordBytes(pf.path());
        apartMended |= record != change.before && record != change.after;
        // The journal names the files where the write left them: each start is made on that
        // folder, as left by the write, again.
        for (int mendKillAt = 1;; ++mendKillAt) {
            SCOPED_TRACE("the write killed at call " + std::to_string(killAt) + ", its mend at call " +
                         std::to_string(mendKillAt));
            ASSERT_LT(mendKillAt, MostCalls) << "the start never ended";
            putLeft(pf.path(), left);
            ASSERT_FALSE(HasFatalFailure());
            const Ended mended = changeRecord(pf.path(), "start", mendKillAt);
            if (mended.exited) {
                // The start ended before that call: it mended the record whole.
                std::printf("write killed at %d: the start made %d calls\n", killAt, mendKillAt - 1);
                ASSERT_EQ(mended.status, 0) << mended.printed.toStdString();
                const QList<QByteArray> found = durable_test::recordBytes(pf.path());
                EXPECT_TRUE(found == change.before || found == change.after);
                EXPECT_TRUE(durable_test::writerLeftovers(pf.path()).isEmpty());
                break;
            }
            ASSERT_EQ(mended.status, SIGKILL) << mended.printed.toStdString();
            const QByteArray state = likeness(filesLeft(pf.path()));
            mendCutSeen |= state != likeness(left);
            // No journal left, nothing of the writer's own: the mend is over, and the rest of the
            // start runs on a whole record, as the start before each change above does.
            const bool mendOver =
                !platform::filesApart(recordFolder(pf.path())) && durable_test::writerLeftovers(pf.path()).isEmpty();
            // A kill that leaves DateKP as an earlier kill of a mend left it gives the next start
            // the same work.
            if (!started.contains(state)) {
                started.insert(state);
                expectWholeAtNextStart(pf.path(), change);
            }
            if (mendOver) {
                std::printf("write killed at %d: the mend was over at the start's call %d\n", killAt, mendKillAt);
                break;
            }
        }
    }
    // Some kill of the write left the record's files apart with the journal, and some kill of a
    // mend fell after it had begun to put them back.
    EXPECT_TRUE(apartMended);
    EXPECT_TRUE(mendCutSeen);
    std::printf("%lld states of DateKP with a journal swept, %lld states their killed mends left started on\n",
                static_cast<long long>(swept.size()), static_cast<long long>(started.size()));
}

// The same kills where the record's files are links: Baza.kpb a link to a file beside it in
// DateKP, or every file a link into a folder of the user's elsewhere (the calls counted there,
// where the write goes). After each, the next start finds the record whole, nothing of the
// writer's own left in either folder, and every link still the link it was.
class KilledLinkedRecordWrite : public ::testing::TestWithParam<std::tuple<const char*, durable_test::Layout>> {};

TEST_P(KilledLinkedRecordWrite, TheNextStartFindsTheRecordWholeAndTheLinks)
{
    killAtEveryCall(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Changes, KilledLinkedRecordWrite,
                         ::testing::Combine(::testing::Values("move", "remove", "blacklist"),
                                            ::testing::Values(durable_test::Layout::LinkWithin,
                                                              durable_test::Layout::LinksElsewhere)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    durable_test::layoutName(std::get<1>(info.param));
                         });
INSTANTIATE_TEST_SUITE_P(Changes, KilledRecordWrite, ::testing::Values("move", "remove", "blacklist"), actionName);
INSTANTIATE_TEST_SUITE_P(Changes, KilledRecordMend, ::testing::Values("move", "remove", "blacklist"), actionName);
