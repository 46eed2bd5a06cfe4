// The site lists of the "ШАБЛОНЫ" page: rebuilding, counters, duplicate repair, the list
// modes, stepping, and the page's picture buttons.
#include "SiteFixture.h"

using namespace sitetest;
using sitebase::ExtraSite;
using sitebase::HomeSite1;
using sitebase::HomeSite2;

namespace {

// Adds nothing to SiteBaseTest; each test here calls loadBase before it checks the page.
class SiteListsTest : public SiteBaseTest {};

TEST_F(SiteListsTest, RebuildListsEveryRowAndStartsOnTheFirstTemplate)
{
    // Five rows in List1 order. The second field picks the engine name: 0 gives "-", 1 "DLE", 2
    // "UCOZ", 3 "Другой", and 7 an empty name. The third field is the state shown in the row's
    // first column.
    pf.writeText(QStringLiteral("DateKP/Stat.kpb"),
                 fileText({"Vardel, 0, -,", "Vardel (ФШ), 1, Ж,", HomeSite1 + ", 2, А,", HomeSite2 + ", 3, М,",
                           ExtraSite + ", 7, Б,"}));
    loadBase();
    Form1& w = f();
    // Rows of ListView2 are counted from 1, so List1 row i is item i + 1.
    ASSERT_EQ(w.ListView2.count(), 5);
    const QStringList engines = {"-", "DLE", "UCOZ", "Другой", ""};
    const QStringList states = {"-", "Ж", "А", "М", "Б"};
    for (int i = 0; i < 5; ++i) {
        const auto& item = w.ListView2.item(i + 1);
        EXPECT_EQ(item.key, w.List1.list(i));
        EXPECT_EQ(item.subItems.value(0), states[i]);
        EXPECT_EQ(item.subItems.value(1), engines[i]);
        EXPECT_EQ(item.subItems.value(2), w.ListBAZA[2].list(i));
        EXPECT_EQ(item.smallIcon, QStringLiteral("0"));
    }
    // ListView1 also counts from 1. Its second row, the second template, shows no state although
    // Stat holds "Ж" for it, while the fourth row, a site, shows "М".
    ASSERT_EQ(w.ListView1.count(), 5);
    EXPECT_EQ(w.ListView1.item(2).subItems.value(0), QString());
    EXPECT_EQ(w.ListView1.item(4).subItems.value(0), QStringLiteral("М"));

    // The first row is a template and is selected at start. The counter counts templates apart
    // from sites, so it reads 1 of the 2 templates.
    EXPECT_EQ(w.LabS.caption(), QStringLiteral("Шаблоны: 1 / 2"));
    EXPECT_EQ(w.Text6.caption(), QStringLiteral("Vardel"));
    EXPECT_EQ(w.List1.text(), QStringLiteral("Vardel"));
    // A template cannot go to the black list. PictCom4[5] mirrors that with Command21's greyed
    // face, and PictCom4[2] takes ComVID4's pressed face, which is the template face.
    EXPECT_FALSE(w.Command21.enabled());
    EXPECT_EQ(w.PictCom4[2].picture(), w.ComVID4.downPicture());
    EXPECT_EQ(w.PictCom4[5].picture(), w.Command21.disabledPicture());
}

TEST_F(SiteListsTest, CountersAndTheBlackListButtonFollowTheClickedSite)
{
    loadBase();
    struct Case { QString name; QString counter; bool movable; };
    // The counter gives the position within the site's own group: three sites and two templates.
    // Of these four cases, only ExtraSite may be moved to the black list.
    const Case cases[] = {
        {HomeSite1, "Сайты: 1 / 3", false},
        {ExtraSite, "Сайты: 3 / 3", true},
        {"Vardel (ФШ)", "Шаблоны: 2 / 2", false},
        {HomeSite2, "Сайты: 2 / 3", false},
    };
    for (const Case& c : cases) {
        clickSite(c.name);
        EXPECT_EQ(f().LabS.caption(), c.counter) << c.name.toStdString();
        EXPECT_EQ(f().Text6.caption(), c.name);
        EXPECT_EQ(f().List1.text(), c.name);
        EXPECT_EQ(f().Command21.enabled(), c.movable) << c.name.toStdString();
        // The picture button follows Command21: its normal face when enabled, its greyed face when
        // not.
        EXPECT_EQ(f().PictCom4[5].picture(), c.movable ? f().Command21.picture() : f().Command21.disabledPicture());
    }
    // The list view's click passes the row on in the same way.
    f().ListView1.select(f().ListView1.find(QStringLiteral("Vardel")));
    EXPECT_EQ(f().LabS.caption(), QStringLiteral("Шаблоны: 1 / 2"));
    f().ListView1.select(f().ListView1.find(ExtraSite));
    EXPECT_EQ(f().List1.text(), ExtraSite);
    EXPECT_EQ(f().LabS.caption(), QStringLiteral("Сайты: 3 / 3"));
    // For a site, PictCom4[2] shows Command13's face; compare the template face checked at the
    // first test's end.
    EXPECT_EQ(f().PictCom4[2].picture(), f().Command13.picture());
}

TEST_F(SiteListsTest, DuplicateNamesAreReportedAndTheLaterRowsRemoved)
{
    // Each Baza record is a data line followed by its "+++" comment line. dubl.ru appears twice,
    // and HomeSite1 and Vardel repeat rows already in the list, so three duplicates are expected.
    pf.writeText(QStringLiteral("DateKP/Baza.kpb"),
                 fileText({"dubl.ru, 0, ВИД1 (Стандарт), 1, 1, 0, 0", "+++pervyi",
                           "dubl.ru, 0, ВИД2 (Стандарт), 1, 1, 0, 0", "+++vtoroi",
                           HomeSite1 + ", 0, -, 1, 1, 0, 0", "+++",
                           "Vardel, 0, -, 1, 1, 0, 0", "+++",
                           ExtraSite + ", 0, ВИД UCOZ1 (Стандарт), 2, 1, 0, 1", "+++"}));
    // Nine rows before repair: two templates, two home sites, then the five Baza records in order.
    // Stat and NoFO get one tagged line per row, so the test can see which lines survive the
    // removal.
    const QStringList tags = {"t0", "t1", "h1", "h2", "first", "second", "h1-file", "vardel-file", "extra"};
    QStringList stat, hosts;
    for (const QString& t : tags) {
        stat << t + ", 0, П,";
        hosts << t + ".net, ";
    }
    pf.writeText(QStringLiteral("DateKP/Stat.kpb"), fileText(stat));
    pf.writeText(QStringLiteral("DateKP/NoFO.kpb"), fileText(hosts));
    loadBase();

    // Each later duplicate gives one critical box, numbered error 37.
    ASSERT_EQ(p.boxes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.boxes[i].icon(), rt::vbCritical);
        EXPECT_EQ(p.boxes[i].title, QStringLiteral("Kipora KR v 2.7.1 - Ошибка"));
    }
    EXPECT_EQ(p.boxes[0].text, QStringLiteral("Произошла ошибка № 37\r\n\r\nДва одиноковых сайта в базе:\r\n"
                                              "dubl.ru\r\n\r\nСАЙТ УДАЛЁН!!!"));
    EXPECT_TRUE(p.boxes[1].text.contains(HomeSite1));
    EXPECT_TRUE(p.boxes[2].text.contains(QStringLiteral("\r\nVardel\r\n")));

    // The first dubl.ru is kept together with its own comment. The second dubl.ru and the Baza
    // copies of HomeSite1 and Vardel are dropped, which takes 9 rows down to 6.
    EXPECT_EQ(f().List1.items(), (QStringList{"Vardel", "Vardel (ФШ)", HomeSite1, HomeSite2, "dubl.ru", ExtraSite}));
    EXPECT_EQ(f().ListCOMMENT.list(4), QStringLiteral("+++pervyi"));
    EXPECT_EQ(f().ListView2.count(), 6);
    const QString baza = readFile(QStringLiteral("DateKP/Baza.kpb"));
    EXPECT_EQ(baza.count(QStringLiteral("dubl.ru")), 1);
    // The lines tagged second, h1-file and vardel-file leave NoFO and Stat along with their rows.
    // The trailing empty entry comes from the final line break, which is why Stat has 7 lines.
    EXPECT_EQ(rt::ReadLines(readFile(QStringLiteral("DateKP/NoFO.kpb"))),
              (QStringList{"t0.net, ", "t1.net, ", "h1.net, ", "h2.net, ", "first.net, ", "extra.net, ", ""}));
    const QStringList statLines = rt::ReadLines(readFile(QStringLiteral("DateKP/Stat.kpb")));
    ASSERT_EQ(statLines.size(), 7);
    EXPECT_TRUE(statLines[4].startsWith(QStringLiteral("first,")));
    EXPECT_TRUE(statLines[5].startsWith(QStringLiteral("extra,")));
}

TEST_F(SiteListsTest, StepsBetweenSitesSkipTheTemplatesForwards)
{
    loadBase();
    // From either template, Command25 skips the remaining template and lands on the first site.
    // List7 and List1 both follow.
    for (const QString& start : {QStringLiteral("Vardel"), QStringLiteral("Vardel (ФШ)")}) {
        clickSite(HomeSite2);
        clickSite(start);
        f().Command25.press();
        EXPECT_EQ(f().List7.text(), HomeSite1);
        EXPECT_EQ(f().List1.text(), HomeSite1);
    }
    // Stepping back from HomeSite2 reaches HomeSite1. Command24 is then greyed, because it does
    // not step into the templates. Command25 is greyed on ExtraSite, the last site.
    clickSite(HomeSite2);
    f().Command24.press();
    EXPECT_EQ(f().List1.text(), HomeSite1);
    EXPECT_FALSE(f().Command24.enabled());
    clickSite(ExtraSite);
    EXPECT_FALSE(f().Command25.enabled());
}

TEST_F(SiteListsTest, EmptyBlackListModeClearsThePageAndGreysTheTools)
{
    loadBase();
    clickSite(ExtraSite);
    // A left press (first argument 1) on PictCom4[4] enters black-list mode. No BlackBaza is
    // written, so the list is empty and the counter reads 0 / 0.
    f().PictCom4[4].MouseDown(1, 0, 0, 0);
    Form1& w = f();
    EXPECT_TRUE(w.Option11.value());
    EXPECT_FALSE(w.Option10.value());
    EXPECT_EQ(w.SiteListMode, sitebase::BlackListMode);
    EXPECT_EQ(w.Command21.caption(), QStringLiteral("Перенести в БС"));
    EXPECT_EQ(w.LabS.caption(), QStringLiteral("Сайты: 0 / 0"));
    EXPECT_TRUE(w.Text6.caption().isEmpty());
    EXPECT_TRUE(w.Text7.text().isEmpty());
    EXPECT_TRUE(w.Label1.caption().isEmpty());
    EXPECT_EQ(w.ListView1.count(), 0);
    // Every site tool is greyed on an empty list. Only Command27 stays enabled.
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &w.Command21, &w.Command24, &w.Command25, &w.Command26, &w.Command28, &w.Command10, &w.Command37,
             &w.Command40})
        EXPECT_FALSE(c->enabled()) << c->name().toStdString();
    EXPECT_TRUE(w.Command27.enabled());
    EXPECT_EQ(w.PictCom4[5].picture(), w.ComVID5678.disabledPicture());
    EXPECT_EQ(w.PictCom4[4].picture(), w.Option11.disabledPicture());
    EXPECT_EQ(w.PictCom6[1].picture(), w.Command29.downPicture());
    // The greyed black-list button takes no hover face, so a press does nothing.
    int moved = 0;
    // The handler is replaced by a counter, so a press can be seen without running its effect.
    w.Command21.Click = [&moved] { ++moved; };
    w.PictCom4[5].MouseDown(1, 0, 0, 0);
    EXPECT_EQ(moved, 0);

    // Back to all sites.
    w.PictCom4[3].MouseDown(1, 0, 0, 0);
    EXPECT_EQ(w.SiteListMode, sitebase::AllSitesMode);
    EXPECT_EQ(w.Command21.caption(), QStringLiteral("Перенести в ЧС"));
    EXPECT_EQ(w.ListView1.count(), 5);
    EXPECT_EQ(w.LabS.caption(), QStringLiteral("Шаблоны: 1 / 2"));
}

TEST_F(SiteListsTest, BlackListModeShowsTheBlackListedSites)
{
    pf.writeText(QStringLiteral("DateKP/Baza.kpb"),
                 fileText({"chernyi.ru, 0, ВИД1 (Стандарт), 1, 1, 0, 0", "+++", "vtoroi.ru, 0, ВИД1 (Стандарт), 1, 1, 0, 0",
                           "+++"}));
    // BlackBaza lists vtoroi.ru before chernyi.ru, the opposite of Baza. The black-list mode
    // follows BlackBaza's order, so vtoroi.ru is first and reads 1 / 2.
    pf.writeText(QStringLiteral("DateKP/BlackBaza.kpb"), fileText({"vtoroi.ru", "chernyi.ru"}));
    loadBase();
    // Setting Option11 directly enters the mode just as its picture button does.
    f().Option11.setValue(true);
    Form1& w = f();
    EXPECT_EQ(w.List8.text(), QStringLiteral("vtoroi.ru"));
    EXPECT_EQ(w.List1.text(), QStringLiteral("vtoroi.ru"));
    EXPECT_EQ(w.Text6.caption(), QStringLiteral("vtoroi.ru"));
    EXPECT_EQ(w.LabS.caption(), QStringLiteral("Сайты: 1 / 2"));
    EXPECT_TRUE(w.Command21.enabled());
    ASSERT_EQ(w.ListView1.count(), 2);
    EXPECT_EQ(w.ListView1.item(1).text, QStringLiteral("vtoroi.ru"));

    // Index 1 is chernyi.ru, the last entry, so the counter reads 2 / 2 and Command25 is greyed.
    w.List8.setListIndex(1);
    EXPECT_EQ(w.List1.text(), QStringLiteral("chernyi.ru"));
    EXPECT_EQ(w.LabS.caption(), QStringLiteral("Сайты: 2 / 2"));
    EXPECT_EQ(w.PictCom4[5].picture(), w.ComVIDucoz.downPicture());
    EXPECT_FALSE(w.Command25.enabled());
}

TEST_F(SiteListsTest, DoubleClickOpensOnlyASite)
{
    loadBase();
    int opened = 0;
    f().Command13.Click = [&opened] { ++opened; };
    clickSite(QStringLiteral("Vardel"));
    // A double-click on a template opens nothing. On a site, both List7 and ListView1 reach
    // Command13, which gives 2 opens.
    f().List7.DblClick();
    EXPECT_EQ(opened, 0);
    clickSite(ExtraSite);
    f().List7.DblClick();
    f().ListView1.DblClick();
    EXPECT_EQ(opened, 2);
}

TEST_F(SiteListsTest, TheSettingsButtonTakesTheFaceSetOfTheOptionAndOpenSiteOnlyTheLeftButton)
{
    loadBase();
    Form1& w = f();
    // КОНСТРУКТОР: wide faces with Check20, narrow ones with ComLOADnews; nothing otherwise.
    struct Case { QString option; const forms::PictureSlots* faces; };
    // With sDopOption2 at "NO", the face set comes from Check20; with "YES", from ComLOADnews;
    // with any other value, no face is set.
    const Case cases[] = {{"NO", &w.Check20}, {"YES", &w.ComLOADnews}, {"", nullptr}};
    for (const Case& c : cases) {
        w.sDopOption2 = c.option;
        // The picture is cleared first, so a press that sets no face leaves it empty and the
        // empty-picture checks hold.
        w.PictCom4[0].setPicture({});
        // A right press (2) sets Check20 to 1 and shows the greyed face. The left press that
        // follows resets Check20 to 0 and shows the normal face.
        w.PictCom4[0].MouseDown(2, 0, 0, 0);
        EXPECT_EQ(w.Check20.value(), c.faces ? 1 : 0) << c.option.toStdString();
        EXPECT_EQ(w.PictCom4[0].picture(), c.faces ? c.faces->disabledPicture() : forms::Picture{});
        w.PictCom4[0].MouseDown(1, 0, 0, 0);
        EXPECT_EQ(w.Check20.value(), 0);
        EXPECT_EQ(w.PictCom4[0].picture(), c.faces ? c.faces->picture() : forms::Picture{});
    }

    int opened = 0;
    w.Command13.Click = [&opened] { ++opened; };
    clickSite(ExtraSite);
    // Only the left button opens the site; the right one leaves the count at 0.
    w.PictCom4[2].MouseDown(2, 0, 0, 0);
    EXPECT_EQ(opened, 0);
    w.PictCom4[2].MouseDown(1, 0, 0, 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(w.PictCom4[2].picture(), w.Command13.picture());
    // A template cannot be opened: the button is greyed and takes no press.
    clickSite(QStringLiteral("Vardel"));
    w.PictCom4[2].MouseDown(1, 0, 0, 0);
    EXPECT_EQ(opened, 1);
}

TEST_F(SiteListsTest, ToolButtonsPressOnlyEnabledTwinsAndShowTheirPressedFace)
{
    loadBase();
    clickSite(HomeSite2);
    int stored = 0, removed = 0;
    f().Command26.Click = [&stored] { ++stored; };
    f().Command28.Click = [&removed] { ++removed; };
    // On HomeSite2, Command26 is greyed, so its twin PictCom6[4] does not call it.
    f().PictCom6[4].MouseDown(1, 0, 0, 0);
    EXPECT_EQ(stored, 0);
    clickSite(ExtraSite);
    // On ExtraSite, PictCom6[5] presses Command28 once and afterwards shows Command28's greyed
    // face.
    f().PictCom6[5].MouseDown(1, 0, 0, 0);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(f().PictCom6[5].picture(), f().Command28.disabledPicture());

    // The black-list button acts on its hover face only.
    int moved = 0;
    f().Command21.Click = [&moved] { ++moved; };
    // The press is ignored unless the button shows Command21's pressed face, which is set by hand
    // here. After acting, the button shows the greyed face, as it does for a site that is no
    // longer movable.
    f().PictCom4[5].MouseDown(1, 0, 0, 0);
    EXPECT_EQ(moved, 0);
    f().PictCom4[5].setPicture(f().Command21.downPicture());
    f().PictCom4[5].MouseDown(1, 0, 0, 0);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(f().PictCom4[5].picture(), f().Command21.disabledPicture());
}

} // namespace
