#pragma once
// The site record (DateKP/Baza.kpb, BlackBaza.kpb, NoFO.kpb, Stat.kpb) as the next start finds it,
// for the tests of its write cut short: the program started again on a folder as KiporaKR starts,
// and whether every site of the form "a1.ru" shows with its own refused hosts ("a1-files.com, ")
// and its own statistics ("a1.ru, …") and every name in ЧС is a site of the base.
#include "RecordDriver.h"
#include "app/AppTestSupport.h"
#include "app/Form1.h"
#include "app/Shell.h"
#include "fake/FakePlatform.h"
#include "sitebase/SiteTable.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace durable_test {

inline const QStringList RecordNames{QStringLiteral("Baza.kpb"), QStringLiteral("BlackBaza.kpb"),
                                     QStringLiteral("NoFO.kpb"), QStringLiteral("Stat.kpb")};

// The site's own refused host, as the fixtures give it.
inline QString ownHost(const QString& site) { return site.left(2) + QStringLiteral("-files.com, "); }

// The record of the crash and journal tests: each site with its own refused host and statistics
// ("a1.ru, 1, A,"), blackListed in ЧС, and a news.
inline void writeSiteRecord(const testing_support::ProgramFolder& pf, const QStringList& sites,
                            const QString& blackListed)
{
    QString baza, stats = QStringLiteral("Vardel, 0, -,\r\nVardel (ФШ), 0, -,\r\npublikator-kr.net, 0, П,\r\n"
                                         "publikator-soft.net, 0, П,\r\n");
    QString nofo = QStringLiteral("-\r\n-\r\nfayloteka.com, \r\nfayloteka.com, \r\n");
    for (int i = 0; i < sites.size(); ++i) {
        baza += sites[i] + QStringLiteral(", 0, ВИД UCOZ1 (Стандарт), 2, 1, 1, 1\r\n+++\r\n");
        nofo += ownHost(sites[i]) + QStringLiteral("\r\n");
        stats += sites[i] + QStringLiteral(", %1, %2,\r\n").arg(i + 1).arg(QChar(u'A' + i));
    }
    pf.writeText(QStringLiteral("DateKP/Baza.kpb"), baza);
    pf.writeText(QStringLiteral("DateKP/NoFO.kpb"), nofo + QStringLiteral("-\r\n"));
    pf.writeText(QStringLiteral("DateKP/Stat.kpb"), stats + QStringLiteral("relizy-portal.online, 9, П,\r\n"));
    pf.writeText(QStringLiteral("DateKP/BlackBaza.kpb"), blackListed + QStringLiteral("\r\n"));
    app_test::addNews(pf, 1, QStringLiteral("Новость 1"), QStringLiteral("Игры"));
}

// The bytes of the four files in the program folder, "(none)" for one that is not there.
inline QList<QByteArray> recordBytes(const QString& programFolder)
{
    QList<QByteArray> all;
    for (const QString& name : RecordNames) {
        QFile file(programFolder + QStringLiteral("/DateKP/") + name);
        all.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)"));
    }
    return all;
}

// What a write of the program's own left in folder: its journal, its temporary and kept files.
inline QStringList writerLeftoversIn(const QString& folder)
{
    QStringList own;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(QStringLiteral(".kp-"))) own.append(name);
    return own;
}

// The same in DateKP.
inline QStringList writerLeftovers(const QString& programFolder)
{
    return writerLeftoversIn(programFolder + QStringLiteral("/DateKP"));
}

// How the record's files lie: as the package lays them out; Baza.kpb a link to Baza-real.kpb
// beside it in DateKP; every file a link into the folder Sync of the user's (Baza.kpb by its
// absolute path, BlackBaza.kpb and Stat.kpb relative, NoFO.kpb through a second link in DateKP);
// or Baza.kpb alone a link into Sync, the others in DateKP.
enum class Layout { Plain, LinkWithin, LinksElsewhere, Mixed };

inline const char* layoutName(Layout layout)
{
    switch (layout) {
    case Layout::Plain: return "plain";
    case Layout::LinkWithin: return "link_within";
    case Layout::LinksElsewhere: return "links_elsewhere";
    case Layout::Mixed: return "mixed";
    }
    return "?";
}

inline void PrintTo(Layout layout, std::ostream* out) { *out << layoutName(layout); }

// The folder Sync of the user's that the record's links lead into, as the system resolves it.
inline QString syncFolder(const testing_support::ProgramFolder& pf)
{
    return QFileInfo(pf.path(QStringLiteral("Sync"))).canonicalFilePath();
}

// Moves DateKP/from to to (a path below the program folder) and leaves a symbolic link at
// DateKP/from whose text is link.
inline void moveAndLink(const testing_support::ProgramFolder& pf, const QString& from, const QString& to,
                        const QByteArray& link)
{
    const QString at = pf.path(QStringLiteral("DateKP/") + from);
    QDir().mkpath(QFileInfo(pf.path(to)).path());
    ASSERT_TRUE(QFile::rename(at, pf.path(to))) << from.toStdString();
    ASSERT_EQ(::symlink(link.constData(), QFile::encodeName(at).constData()), 0) << from.toStdString();
}

// Lays the record written in pf out as layout gives; the folder the write together keeps its
// journal in (Sync for the links elsewhere, else DateKP).
inline QString layOut(const testing_support::ProgramFolder& pf, Layout layout)
{
    const QByteArray sync = QFile::encodeName(pf.path(QStringLiteral("Sync")));
    switch (layout) {
    case Layout::Plain: break;
    case Layout::LinkWithin:
        moveAndLink(pf, QStringLiteral("Baza.kpb"), QStringLiteral("DateKP/Baza-real.kpb"), "Baza-real.kpb");
        break;
    case Layout::LinksElsewhere:
        moveAndLink(pf, QStringLiteral("Baza.kpb"), QStringLiteral("Sync/Baza.kpb"), sync + "/Baza.kpb");
        moveAndLink(pf, QStringLiteral("BlackBaza.kpb"), QStringLiteral("Sync/BlackBaza.kpb"), "../Sync/BlackBaza.kpb");
        moveAndLink(pf, QStringLiteral("Stat.kpb"), QStringLiteral("Sync/Stat.kpb"), "../Sync/Stat.kpb");
        moveAndLink(pf, QStringLiteral("NoFO.kpb"), QStringLiteral("Sync/NoFO.kpb"), "NoFO-link");
        EXPECT_EQ(
            ::symlink("../Sync/NoFO.kpb", QFile::encodeName(pf.path(QStringLiteral("DateKP/NoFO-link"))).constData()),
            0);
        return syncFolder(pf);
    case Layout::Mixed:
        moveAndLink(pf, QStringLiteral("Baza.kpb"), QStringLiteral("Sync/Baza.kpb"), sync + "/Baza.kpb");
        break;
    }
    return pf.path(QStringLiteral("DateKP"));
}

// The symbolic links in folder, each with the text it holds.
inline QMap<QString, QByteArray> linksIn(const QString& folder)
{
    QMap<QString, QByteArray> links;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System)) {
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
        QByteArray text(4096, '\0');
        const ssize_t n = ::readlink(path.constData(), text.data(), size_t(text.size()));
        text.truncate(n < 0 ? 0 : n);
        links.insert(name, text);
    }
    return links;
}

// The program started again on programFolder as KiporaKR starts: the leftovers of cut writes
// swept, then the start-up. Its boxes are in p.boxes.
struct NextStart {
    explicit NextStart(const QString& programFolder)
    {
        p.folder = programFolder;
        app::RemoveLeftoverTemporaries(p);
        f = std::make_unique<Form1>(p);
        app::StartUp(*f);
    }
    platform::FakePlatform p;
    std::unique_ptr<Form1> f;
};

// Every site named as "a1.ru" with its own refused hosts and statistics in the window the start
// made, and every name in ЧС a site of the base.
inline testing::AssertionResult sitesPaired(Form1& f)
{
    const QStringList rows = f.List1.items();
    const QStringList hosts = f.ListBAZA[sitebase::ColForbidden].items();
    const QStringList stats = f.ListBAZA[sitebase::ColStat].items();
    const auto shown = [&] {
        return "\nrows  " + rows.join(u'|').toStdString() + "\nhosts " + hosts.join(u'|').toStdString() + "\nstats " +
               stats.join(u'|').toStdString() + "\nЧС    " + f.List8.items().join(u'|').toStdString();
    };
    if (hosts.size() != rows.size() || stats.size() != rows.size())
        return testing::AssertionFailure() << "lines and rows differ in number:" << shown();
    static const QRegularExpression fixtureSite(QStringLiteral("^[a-z][0-9]\\.ru$"));
    for (int k = 0; k < rows.size(); ++k) {
        if (!fixtureSite.match(rows[k]).hasMatch()) continue;
        if (hosts[k] != ownHost(rows[k]))
            return testing::AssertionFailure()
                   << rows[k].toStdString() << " has the refused hosts of another:" << shown();
        if (!stats[k].startsWith(rows[k] + u','))
            return testing::AssertionFailure() << rows[k].toStdString() << " has the statistics of another:" << shown();
    }
    for (const QString& black : f.List8.items())
        if (!rows.contains(black))
            return testing::AssertionFailure() << black.toStdString() << " is in ЧС without a site:" << shown();
    return testing::AssertionSuccess();
}

// Every entry below folder (hidden ones too) with the digest of its bytes; not DateKP's note of
// what a refused mend left (kp-copies.txt), which no refusal's "nothing touched" is about
// (TheCopiesARefusalKeepsAreFilesOfTheirOwn and the starts after a refusal see what it does).
inline QMap<QString, QByteArray> tree(const QString& folder)
{
    QMap<QString, QByteArray> all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("/DateKP/kp-copies.txt"))) continue;
        QFile file(path);
        all.insert(path.mid(folder.size()),
                   it.fileInfo().isFile() && file.open(QIODevice::ReadOnly)
                       ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex().left(12)
                       : QByteArray("(not a file)"));
    }
    return all;
}

// Whether a mend that refused left every entry of before (tree) as it was in after, and made
// nothing but names no sweep removes ("Baza.kpb.old", "kp-AbCdEfGh.kept", "-2"…), each holding
// what a writer's file (".kp-" and eight letters) held before it.
inline testing::AssertionResult onlyKept(const QMap<QString, QByteArray>& before,
                                         const QMap<QString, QByteArray>& after)
{
    static const QRegularExpression writers(QStringLiteral("/\\.kp-[A-Za-z0-9]{8}$"));
    static const QRegularExpression keeps(QStringLiteral("/[^./][^/]*\\.(old|new|kept)(-[0-9]+)?$"));
    QSet<QByteArray> held;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (writers.match(it.key()).hasMatch()) held.insert(it.value());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value())
            return testing::AssertionFailure() << it.key().toStdString() << " changed or gone";
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key()) && (!keeps.match(it.key()).hasMatch() || !held.contains(it.value())))
            return testing::AssertionFailure() << it.key().toStdString() << " made, and is no keep of a writer's file";
    return testing::AssertionSuccess();
}

// Whether each of states (the bytes a record file had) is held by a file in folder.
inline testing::AssertionResult everyStateIn(const QString& folder, const QList<QByteArray>& states)
{
    QSet<QByteArray> there;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(folder + u'/' + name);
        if (file.open(QIODevice::ReadOnly)) there.insert(file.readAll());
    }
    for (qsizetype i = 0; i < states.size(); ++i)
        if (!there.contains(states[i]))
            return testing::AssertionFailure()
                   << "state " << i << " of the record is in no file of " << folder.toStdString() << ": "
                   << QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    return testing::AssertionSuccess();
}

// What a start finds in a folder, all told: each entry's name, kind, permissions and bytes, and
// which names are one file. Two starts on folders alike do the same work.
inline QByteArray folderState(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QMap<QPair<dev_t, ino_t>, QStringList> names;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = folder + u'/' + name;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
        QByteArray one = QByteArray::number(st.st_mode, 8) + ' ' + QByteArray::number(st.st_uid) + ' ';
        QFile file(path);
        if (S_ISREG(st.st_mode) && file.open(QIODevice::ReadOnly))
            one += QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
        else if (S_ISLNK(st.st_mode)) one += QFile::encodeName(QFile::symLinkTarget(path));
        entries.insert(name, one);
        names[{st.st_dev, st.st_ino}].append(name);
    }
    QByteArray state;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) state += it.key().toUtf8() + ' ' + it.value() + '\n';
    for (const QStringList& one : names)
        if (one.size() > 1) state += "one file: " + one.join(u' ').toUtf8() + '\n';
    return state;
}

} // namespace durable_test
