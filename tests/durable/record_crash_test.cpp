// A change of the site record killed at every step of its write, with the real writer on real
// files: a program of the tests (kipora_record_change) starts as KiporaKR starts and makes the
// change as the user makes it, with a stand-in preloaded (tests/preload/calls_in_folder.cpp) that
// kills it with SIGKILL at the n-th call that gives, moves or takes a name in DateKP; n runs from
// 1 until the change is made without reaching it. After each kill the next start finds the
// record whole: all of it as before the change or all of it as after, nothing of the write's own
// left beside it, every site with its own refused hosts and statistics, no name in ЧС without a
// site.
#include "SiteRecordChecks.h"

#include "app/AppTestSupport.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Sites a1.ru, b2.ru, c3.ru and d4.ru (d4.ru in ЧС), each with its own refused host and its own
// statistics line, and a news to lay out.
void writeSiteRecord(const testing_support::ProgramFolder& pf)
{
    const QStringList sites{QStringLiteral("a1.ru"), QStringLiteral("b2.ru"), QStringLiteral("c3.ru"),
                            QStringLiteral("d4.ru")};
    QString baza, stats = QStringLiteral("Vardel, 0, -,\r\nVardel (ФШ), 0, -,\r\npublikator-kr.net, 0, П,\r\n"
                                         "publikator-soft.net, 0, П,\r\n");
    QString nofo = QStringLiteral("-\r\n-\r\nfayloteka.com, \r\nfayloteka.com, \r\n");
    for (int i = 0; i < sites.size(); ++i) {
        baza += sites[i] + QStringLiteral(", 0, ВИД UCOZ1 (Стандарт), 2, 1, 1, 1\r\n+++\r\n");
        nofo += durable_test::ownHost(sites[i]) + QStringLiteral("\r\n");
        stats += sites[i] + QStringLiteral(", %1, %2,\r\n").arg(i + 1).arg(QChar(u'A' + i));
    }
    pf.writeText(QStringLiteral("DateKP/Baza.kpb"), baza);
    pf.writeText(QStringLiteral("DateKP/NoFO.kpb"), nofo + QStringLiteral("-\r\n"));
    pf.writeText(QStringLiteral("DateKP/Stat.kpb"), stats + QStringLiteral("relizy-portal.online, 9, П,\r\n"));
    pf.writeText(QStringLiteral("DateKP/BlackBaza.kpb"), QStringLiteral("d4.ru\r\n"));
    app_test::addNews(pf, 1, QStringLiteral("Новость 1"), QStringLiteral("Игры"));
}

// How the program of the tests ended, and what it printed.
struct Ended {
    bool exited = false;
    int status = -1;   // its exit status, or the signal that ended it
    QByteArray printed;
};

// Runs kipora_record_change on the program folder with the stand-in preloaded, killed at the
// killAt-th call in DateKP (0: never).
Ended changeRecord(const QString& folder, const char* action, int killAt)
{
    std::vector<QByteArray> env;
    QByteArray preload = KIPORA_CALLS_PRELOAD;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (entry.startsWith("LD_PRELOAD=")) preload = entry.mid(11) + ':' + preload;
        else if (!entry.startsWith("KIPORA_CALLS_")) env.push_back(entry);
    }
    env.push_back("LD_PRELOAD=" + preload);
    env.push_back("KIPORA_CALLS_FOLDER=" + QFile::encodeName(folder) + "/DateKP");
    if (killAt > 0) env.push_back("KIPORA_CALLS_KILL_AT=" + QByteArray::number(killAt));
    std::vector<char*> envp;
    for (QByteArray& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    QByteArray program = KIPORA_RECORD_CHANGE, where = QFile::encodeName(folder), what = action;
    char* argv[] = {program.data(), where.data(), what.data(), nullptr};
    const QByteArray printedTo = QFile::encodeName(folder) + "/printed.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, printedTo.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Ended ended;
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ended.printed = "cannot start " + program;
        return ended;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ended.exited = WIFEXITED(status);
    ended.status = ended.exited ? WEXITSTATUS(status) : WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    QFile printed(QString::fromLocal8Bit(printedTo));
    if (printed.open(QIODevice::ReadOnly)) ended.printed = printed.readAll();
    QFile::remove(QString::fromLocal8Bit(printedTo));
    return ended;
}

// The change made: "move" (a1.ru down), "remove" (b2.ru), "blacklist" (c3.ru into ЧС).
class KilledRecordWrite : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(KilledRecordWrite, TheNextStartFindsTheRecordWhole)
{
    const char* action = GetParam();
    // The change made whole: the record as it is before and after.
    testing_support::ProgramFolder made;
    writeSiteRecord(made);
    const QList<QByteArray> before = durable_test::recordBytes(made.path());
    const Ended whole = changeRecord(made.path(), action, 0);
    ASSERT_TRUE(whole.exited && whole.status == 0) << whole.status << " " << whole.printed.toStdString();
    const QList<QByteArray> after = durable_test::recordBytes(made.path());
    ASSERT_NE(before, after);

    bool apartSeen = false;
    for (int killAt = 1;; ++killAt) {
        SCOPED_TRACE("killed at call " + std::to_string(killAt));
        ASSERT_LT(killAt, 200) << "the change never ended";
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        const Ended ended = changeRecord(pf.path(), action, killAt);
        if (ended.exited) {
            // The change ended before that call: the sweep is complete.
            ASSERT_EQ(ended.status, 0) << ended.printed.toStdString();
            EXPECT_EQ(durable_test::recordBytes(pf.path()), after);
            EXPECT_TRUE(durable_test::writerLeftovers(pf.path()).isEmpty());
            break;
        }
        ASSERT_EQ(ended.status, SIGKILL) << ended.printed.toStdString();
        const QList<QByteArray> left = durable_test::recordBytes(pf.path());
        apartSeen |= left != before && left != after;

        durable_test::NextStart next(pf.path());
        EXPECT_TRUE(next.p.boxes.isEmpty()) << next.p.boxes.first().text.toStdString();
        const QList<QByteArray> found = durable_test::recordBytes(pf.path());
        EXPECT_TRUE(found == before || found == after) << "the record is apart:\n"
                                                       << QByteArray(found.join("\n----\n")).toStdString();
        EXPECT_TRUE(durable_test::writerLeftovers(pf.path()).isEmpty())
            << durable_test::writerLeftovers(pf.path()).join(u' ').toStdString();
        EXPECT_TRUE(durable_test::sitesPaired(*next.f));
    }
    // Some kill fell between two renames of the record, where its files on the disk differ.
    EXPECT_TRUE(apartSeen);
}

INSTANTIATE_TEST_SUITE_P(Changes, KilledRecordWrite,
                         ::testing::Values("move", "remove", "blacklist"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
