// The site probe after a site was opened: its marks for the current news and its engine.
#include "WebFixture.h"

#include "web/Probe.h"

using namespace webtest;

namespace {

const QString Home = QStringLiteral("http://") + SiteA;
const QString Marks = QStringLiteral("MyNews/0001_Stat.kpb");
const QString Stat = QStringLiteral("DateKP/Stat.kpb");

struct ProbeCase {
    const char* name;
    QString stat;            // the site's line in Stat.kpb
    bool listShown;
    QStringList pages;       // what the home page gives on each fetch; missing = failure
    QString icon;            // in both lists afterwards
    QString storedMark;      // the site's line in the marks file, "" when none
    QString engine;          // ListView2's engine name afterwards
    QString statLine;        // the site's line in Stat.kpb afterwards
    int fetches;
};

class ProbeTest : public WebTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, MarksTheSiteAndRecognisesItsEngine)
{
    const ProbeCase& c = GetParam();
    start(c.stat);
    selectSite(SiteA);
    pf.remove(Marks);
    const QByteArray statBefore = pf.readBytes(Stat);
    int fetch = 0;
    p.net.during = [&](const QString& url) {
        if (fetch < c.pages.size() && !c.pages[fetch].isNull()) p.net.pages[url] = c.pages[fetch];
        else p.net.pages.remove(url);
        ++fetch;
    };
    f().Check20.setValue(c.listShown ? 0 : 1);
    ASSERT_EQ(f().ListView1.visible(), c.listShown);

    web::ProbeSite(f());

    EXPECT_EQ(p.net.requests, QStringList(QVector<QString>(c.fetches, Home).toList()));
    EXPECT_EQ(icon(f().ListView1, SiteA), c.icon);
    EXPECT_EQ(icon(f().ListView2, SiteA), c.icon);
    const QString marks = pf.exists(Marks) ? pf.readText(Marks) : QString();
    if (c.storedMark.isEmpty()) EXPECT_FALSE(marks.contains(SiteA)) << marks.toStdString();
    else EXPECT_TRUE(marks.contains(c.storedMark + rt::CrLf)) << marks.toStdString();
    EXPECT_EQ(engine(SiteA), c.engine);
    if (c.statLine.isEmpty()) EXPECT_EQ(pf.readBytes(Stat), statBefore);
    else EXPECT_TRUE(pf.readText(Stat).contains(rt::CrLf + c.statLine + rt::CrLf)) << pf.readText(Stat).toStdString();
    EXPECT_TRUE(p.boxes.isEmpty());
}

const QString Plain = QStringLiteral("<html><title>Сайт</title></html>");
const QString Ucoz = QStringLiteral("<script src=\"//s1.ucoz.net/x.js\"></script>");
const QString Dle = QStringLiteral("<link href=\"/engine/classes/style.css\">");
const QString Failed;   // a null page: the fetch fails

INSTANTIATE_TEST_SUITE_P(
    Pages, ProbeTest,
    ::testing::Values(
        // Not answering: icon 3; the marks were saved before the full table got its 3.
        ProbeCase{"Unreachable", "-, 0, П,", true, {Failed}, "3", "", "-", "", 1},
        ProbeCase{"NotFound", "-, 0, П,", true, {QStringLiteral("<h1>HTTP 404 Not Found</h1>")}, "3", "", "-", "", 1},
        ProbeCase{"ServerError", "-, 2, А,", true, {QStringLiteral("500 Internal Server Error")}, "3", "", "UCOZ", "", 1},
        // The search is case-sensitive: this page counts as working.
        ProbeCase{"NotFoundOtherCase", "-, 1, П,", true, {QStringLiteral("http 404 not found")}, "2",
                  "sait-a.ru, 2", "DLE", "sait-a.ru, 1, П, ", 1},
        // A known engine: no second fetch, the row written back unchanged.
        ProbeCase{"KnownDle", "-, 1, А,", true, {Ucoz}, "2", "sait-a.ru, 2", "DLE", "sait-a.ru, 1, А, ", 1},
        ProbeCase{"DleFound", "-, 0, П,", true, {Dle}, "2", "sait-a.ru, 2", "DLE", "sait-a.ru, 1, П, ", 1},
        ProbeCase{"BothMarkersEndAsUcoz", "-, 0, П,", true, {Dle + Ucoz}, "2", "sait-a.ru, 2", "UCOZ",
                  "sait-a.ru, 2, П, ", 1},
        ProbeCase{"NothingFoundIsOther", "-, 0, П,", true, {Plain, Plain}, "2", "sait-a.ru, 2", "Другой",
                  "sait-a.ru, 3, П, ", 2},
        ProbeCase{"OtherBecomesUcozOnTheSecondPage", "-, 3, П,", true, {Plain, Ucoz}, "2", "sait-a.ru, 2", "UCOZ",
                  "sait-a.ru, 2, П, ", 2},
        // Site-settings mode: the lists are left alone and no page counts as failed.
        ProbeCase{"HiddenListUnreachable", "-, 0, П,", false, {Failed, Failed}, "0", "", "Другой",
                  "sait-a.ru, 3, П, ", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebTest, ProbeLeavesTemplatesAndAnEmptySiteAlone)
{
    start();
    for (const QString& name : {QStringLiteral("Vardel"), QStringLiteral("Vardel (ФШ)"), QString()}) {
        selectSite(QStringLiteral("Vardel"));
        f().Text6.setCaption(name);
        const QByteArray stat = pf.readBytes(Stat);
        web::ProbeSite(f());
        EXPECT_TRUE(p.net.requests.isEmpty());
        EXPECT_EQ(pf.readBytes(Stat), stat);
    }
}

} // namespace
