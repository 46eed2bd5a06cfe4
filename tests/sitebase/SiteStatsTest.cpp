// Site statistics (DateKP/Stat.kpb), refused file hosts (DateKP/NoFO.kpb) and the list of
// file hosts (DateKP/NoFOlist.kpb).
#include "SiteFixture.h"

#include "post/core/PostConstants.h"
#include "support/LogCapture.h"

#include <functional>

using namespace sitetest;
using sitebase::ExtraSite;
using sitebase::HomeSite1;
using sitebase::HomeSite2;

namespace {

class SiteStatsTest : public SiteBaseTest {
protected:
    void SetUp() override
    {
        SiteBaseTest::SetUp();
        // Two sites of the user's: one taking the designated host's links, one not.
        pf.writeText(QStringLiteral("DateKP/Baza.kpb"),
                     fileText({QStringLiteral("prinimaet.ru, 0, -, 1, 1, 1, 0"), QStringLiteral("+++"),
                               QStringLiteral("ne-prinimaet.ru, 0, -, 1, 1, 0, 0"), QStringLiteral("+++")}));
    }
    const QString D = post::DesignatedHost + QStringLiteral(", ");
};

TEST_F(SiteStatsTest, FirstStartCreatesTheThreeFilesWithDefaults)
{
    for (const char* file : {"DateKP/Stat.kpb", "DateKP/NoFO.kpb", "DateKP/NoFOlist.kpb"}) pf.remove(QString::fromLatin1(file));
    loadBase();

    EXPECT_EQ(pf.readText(QStringLiteral("DateKP/NoFOlist.kpb")), post::DefaultRefusableHosts.join(rt::CrLf) + rt::CrLf);
    EXPECT_EQ(f().ListNoFO.items(), post::DefaultRefusableHosts);
    EXPECT_EQ(pf.readText(QStringLiteral("DateKP/NoFO.kpb")), fileText({"-", "-", D, D, "-", D, D}));
    EXPECT_EQ(pf.readText(QStringLiteral("DateKP/Stat.kpb")),
              fileText({"Vardel, 0, -,", "Vardel (ФШ), 0, -,", HomeSite1 + ", 0, П,", HomeSite2 + ", 0, П,",
                        "prinimaet.ru, 0, П,", "ne-prinimaet.ru, 0, П,", ExtraSite + ", 0, П,"}));
    // In memory the statistics hold the form read back, with the closing blank.
    EXPECT_EQ(col(13).at(0), QStringLiteral("Vardel, 0, -, "));
    EXPECT_EQ(col(13).at(4), QStringLiteral("prinimaet.ru, 0, П, "));
    EXPECT_TRUE(p.boxes.isEmpty());
}

TEST_F(SiteStatsTest, ShortFilesAreFilledUpAndRewrittenBlankLinesSkipped)
{
    pf.writeText(QStringLiteral("DateKP/Stat.kpb"),
                 QStringLiteral("Vardel, 0, -,\r\n\r\n \r\nVardel (ФШ), 0, -,\r\n%1, 2, А,\r\n").arg(HomeSite1));
    pf.writeText(QStringLiteral("DateKP/NoFO.kpb"), QStringLiteral("-\r\n \r\n\r\n-\r\nshkatulka.net, \r\n"));
    loadBase();

    EXPECT_EQ(pf.readText(QStringLiteral("DateKP/Stat.kpb")),
              fileText({"Vardel, 0, -, ", "Vardel (ФШ), 0, -, ", HomeSite1 + ", 2, А, ", "-, 0, П,", "-, 0, П,",
                        "-, 0, П,", "-, 0, П,"}));
    EXPECT_EQ(pf.readText(QStringLiteral("DateKP/NoFO.kpb")),
              fileText({"-", "-", "shkatulka.net, ", "-", "-", "-", "-"}));
}

TEST_F(SiteStatsTest, UnreadableStatisticsAreReportedCopiedAsideAndRebuilt)
{
    const QString cut = QStringLiteral("Vardel, 0, -,\r\nVardel (ФШ), 0");
    pf.writeText(QStringLiteral("DateKP/Stat.kpb"), cut);
    loadBase();

    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_EQ(p.boxes[0].text, QStringLiteral("Произошла ошибка № 40\r\n\r\nФайл: [...\\DateKP\\Stat.kpb]\r\n"
                                              "повреждён или защищён от записи."));
    EXPECT_EQ(p.boxes[0].title, QStringLiteral("Kipora KR v 2.7.1 - Критическая ошибка"));
    EXPECT_EQ(pf.readText(QStringLiteral("DateKP/Stat.kpb.bak")), cut);
    EXPECT_TRUE(pf.readText(QStringLiteral("DateKP/Stat.kpb")).startsWith(QStringLiteral("Vardel, 0, -,\r\nVardel (ФШ), 0, -,\r\n")));
    EXPECT_EQ(col(13).size(), f().List1.listCount());
}

// A missing statistics file that cannot be made: the loader's numbered error, then the rebuild's,
// and the start-up goes on with the defaults in memory; nothing ends the program.
TEST_F(SiteStatsTest, AStatisticsFileThatCannotBeMadeIsToldAndTheStartUpGoesOn)
{
    pf.remove(QStringLiteral("DateKP/Stat.kpb"));
    p.failingWrites = {pf.path(QStringLiteral("DateKP/Stat.kpb"))};
    ASSERT_NO_THROW(loadBase());

    ASSERT_EQ(p.boxes.size(), 2) << p.lastBox().text.toStdString();
    EXPECT_EQ(p.boxes[0].text, QStringLiteral("Произошла ошибка № 40\r\n\r\nФайл: [...\\DateKP\\Stat.kpb]\r\n"
                                              "повреждён или защищён от записи."));
    EXPECT_TRUE(p.boxes[1].text.startsWith(QStringLiteral("Произошла ошибка № 40_1"))) << p.boxes[1].text.toStdString();
    EXPECT_FALSE(p.programEnded());
    EXPECT_FALSE(pf.exists(QStringLiteral("DateKP/Stat.kpb")));
    EXPECT_EQ(col(13).size(), f().List1.listCount());
    EXPECT_EQ(col(13).at(4), QStringLiteral("prinimaet.ru, 0, П,"));
    // The loads after it ran.
    EXPECT_EQ(f().ListNoFO.items(), post::DefaultRefusableHosts);
}

TEST_F(SiteStatsTest, SplitsTheCurrentRowsStatistics)
{
    struct Case { QString stat; QStringList items; };
    const Case cases[] = {
        {"novyi.ru, 0, П,", {"novyi.ru", "0", "П"}},
        {"novyi.ru, 1, А, ", {"novyi.ru", "1", "А"}},
        {"-, 0, П,", {"-", "0", "П"}},
        {"bez zapyatyh", {}},
        {"a,1,Ж,", {"a", "", ""}},
    };
    loadBase();
    for (const Case& c : cases) {
        f().ListBAZA[13].setList(4, c.stat);
        f().CurrentSiteIndex = 4;
        sitebase::SplitSiteStat(f());
        EXPECT_EQ(col(14), c.items) << c.stat.toStdString();
    }
    f().CurrentSiteIndex = -1;
    sitebase::SplitSiteStat(f());
    EXPECT_EQ(p.lastBox().text, QStringLiteral("Произошла ошибка № 38"));
}

// The two savers and the host list's creation pass over a file they cannot write: it stays as
// it was, the log names it, and the caller goes on. The change of a per-site file waits for the
// disk, and a box says so, naming the file; the host list's is dropped without a word.
TEST_F(SiteStatsTest, FailedWritesOfThePerSiteFilesArePassedOverAndLogged)
{
    struct Case {
        const char* file;
        std::function<void(Form1&)> write;
    };
    const Case cases[] = {
        {"DateKP/Stat.kpb", [](Form1& w) { sitebase::SaveSiteStats(w); }},
        {"DateKP/NoFO.kpb", [](Form1& w) { sitebase::SaveForbiddenHosts(w); }},
        {"DateKP/NoFOlist.kpb", [](Form1& w) { sitebase::LoadHostList(w); }},
    };
    loadBase();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = QString::fromLatin1(c.file);
        f().ListBAZA[13].setList(4, QStringLiteral("novyi.ru, 1, А, "));
        f().ListBAZA[10].setList(4, QStringLiteral("shkatulka.net, "));
        // The host list is only made where it is missing.
        if (file.endsWith(QStringLiteral("NoFOlist.kpb"))) pf.remove(file);
        const bool existed = pf.exists(file);
        const QByteArray before = existed ? pf.readBytes(file) : QByteArray();
        p.failingWrites = {pf.path(file)};
        // Nothing waits yet: the change that waited in the case before is taken as written.
        f().PendingFiles.clear();
        p.boxes.clear();
        testing_support::LogCapture log;
        ASSERT_NO_THROW(c.write(f()));
        // The per-site files go with the site base: their change waits for the disk.
        const bool perSite = !file.endsWith(QStringLiteral("NoFOlist.kpb"));
        if (perSite) {
            ASSERT_EQ(p.boxes.size(), 1);
            EXPECT_TRUE(p.lastBox().text.startsWith(QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [...\\") +
                                                    QString(file).replace(u'/', u'\\') + u']'))
                << p.lastBox().text.toStdString();
            EXPECT_EQ(p.lastBox().buttons(), rt::vbOKOnly);
        } else {
            EXPECT_TRUE(p.boxes.isEmpty()) << p.lastBox().text.toStdString();
        }
        EXPECT_EQ(pf.exists(file), existed);
        if (existed) {
            EXPECT_EQ(pf.readBytes(file), before);
        }
        const QStringList warned = log.warnings(QStringLiteral("kipora.files"));
        EXPECT_TRUE(warned.join(u'\n').contains(
            (perSite ? QStringLiteral("the site record is not written: ") : QStringLiteral("not updated, the program goes on: ")) +
            pf.path(file)))
            << log.all().toStdString();
        EXPECT_EQ(f().PendingFiles.contains(pf.path(file)), perSite);
    }
}

TEST_F(SiteStatsTest, SaversDoNotRecreateAMissingFile)
{
    loadBase();
    pf.remove(QStringLiteral("DateKP/Stat.kpb"));
    pf.remove(QStringLiteral("DateKP/NoFO.kpb"));
    sitebase::SaveSiteStats(f());
    sitebase::SaveForbiddenHosts(f());
    EXPECT_FALSE(pf.exists(QStringLiteral("DateKP/Stat.kpb")));
    EXPECT_FALSE(pf.exists(QStringLiteral("DateKP/NoFO.kpb")));
}

TEST_F(SiteStatsTest, LeavingTheHostListStoresTheSelectionOnlyForAHomeSite)
{
    loadBase();
    const QByteArray before = pf.readBytes(QStringLiteral("DateKP/NoFO.kpb"));
    clickSite(QStringLiteral("prinimaet.ru"));
    f().ListNoFO.setSelected(1, true);
    f().ListNoFO.setFocus();
    f().Text7.setFocus();
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/NoFO.kpb")), before);

    clickSite(HomeSite2);
    for (int i = 0; i < f().ListNoFO.listCount(); ++i) f().ListNoFO.setSelected(i, false);
    f().ListNoFO.setFocus();
    f().Text7.setFocus();
    EXPECT_EQ(col(10).at(3), QStringLiteral("-"));
    EXPECT_EQ(rt::ReadLines(pf.readText(QStringLiteral("DateKP/NoFO.kpb"))).at(3), QStringLiteral("-"));

    f().ListNoFO.setSelected(2, true);
    f().ListNoFO.setSelected(5, true);
    f().ListNoFO.setFocus();
    f().Text7.setFocus();
    EXPECT_EQ(col(10).at(3), f().ListNoFO.list(2) + ", " + f().ListNoFO.list(5) + ", ");
}

} // namespace
