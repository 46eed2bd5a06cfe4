// Moving sites up and down, removing them, and moving them into the black list and out.
#include "SiteFixture.h"

using namespace sitetest;
using sitebase::ExtraSite;
using sitebase::HomeSite1;
using sitebase::HomeSite2;

namespace {

// Eight rows: the templates at 0 and 1, the home sites at 2 and 3, pervyi.ru at 4, a-sait.ru at 5,
// b-sait.ru at 6 and ExtraSite at 7. Stat and NoFO each hold one line per row in that order.
class SiteMovesTest : public SiteBaseTest {
protected:
    void SetUp() override
    {
        SiteBaseTest::SetUp();
        write();
        loadBase();
    }
    // Each Baza record is a data line and a "+++" comment line; a-sait.ru and b-sait.ru carry
    // comment text, so moved comments can be checked.
    void write()
    {
        pf.writeText(QStringLiteral("DateKP/Baza.kpb"),
                     fileText({"pervyi.ru, 0, ВИД1 (Стандарт), 1, 1, 0, 0", "+++",
                               "a-sait.ru, 2, ВИД2 (Hide), 3, 4, 1, 1", "+++заметка A",
                               "b-sait.ru, 5, ВИД4 (Стандарт), 6, 7, 0, 2", "+++заметка B",
                               ExtraSite + ", 0, ВИД UCOZ1 (Стандарт), 2, 1, 0, 1", "+++"}));
        pf.writeText(QStringLiteral("DateKP/Stat.kpb"),
                     fileText({"Vardel, 0, -,", "Vardel (ФШ), 0, -,", HomeSite1 + ", 2, П,", HomeSite2 + ", 2, П,",
                               "pervyi.ru, 0, П,", "a-sait.ru, 1, А,", "b-sait.ru, 3, М,", ExtraSite + ", 2, П,"}));
        pf.writeText(QStringLiteral("DateKP/NoFO.kpb"),
                     fileText({"-", "-", "fayloteka.com, ", "fayloteka.com, ", "-", "gruzovik.cc, ",
                               "megasklad.org, upvagon.com, ", "fayloteka.com, "}));
    }
    // Collects one row across the parallel lists: ListBAZA columns 1 to 5, ListBIG, ListCOMMENT,
    // then ListBAZA[10] (the NoFO line) and ListBAZA[13] (the Stat line). mid(7) therefore gives
    // the NoFO and Stat values. A name missing from List1 gives an empty list.
    QStringList rowOf(Form1& w, const QString& name)
    {
        const int r = int(w.List1.items().indexOf(name));
        QStringList values;
        if (r < 0) return values;
        for (int c : {1, 2, 3, 4, 5}) values << w.ListBAZA[c].list(r);
        values << w.ListBIG.list(r) << w.ListCOMMENT.list(r) << w.ListBAZA[10].list(r) << w.ListBAZA[13].list(r);
        return values;
    }
};

// b-sait.ru is at row 6. PictCom6[2], Command10's twin, swaps it with a-sait.ru at row 5. The
// selection and CurrentSiteIndex follow it to 5, and Combo4 shows b-sait.ru's view.
TEST_F(SiteMovesTest, MovingASiteUpSwapsWholeRowsAndSurvivesARestart)
{
    const QStringList a = rowOf(f(), QStringLiteral("a-sait.ru"));
    const QStringList b = rowOf(f(), QStringLiteral("b-sait.ru"));
    clickSite(QStringLiteral("b-sait.ru"));
    ASSERT_TRUE(f().Command10.enabled());
    f().PictCom6[2].MouseDown(1, 0, 0, 0);

    EXPECT_EQ(f().List7.list(5), QStringLiteral("b-sait.ru"));
    EXPECT_EQ(f().List7.list(6), QStringLiteral("a-sait.ru"));
    EXPECT_EQ(f().List1.list(5), QStringLiteral("b-sait.ru"));
    EXPECT_EQ(f().List7.text(), QStringLiteral("b-sait.ru"));
    EXPECT_EQ(f().CurrentSiteIndex, 5);
    EXPECT_EQ(f().Combo4.text(), QStringLiteral("ВИД4 (Стандарт)"));
    // Every parallel value moves with its row, so each row's collected values are unchanged.
    EXPECT_EQ(rowOf(f(), QStringLiteral("a-sait.ru")), a);
    EXPECT_EQ(rowOf(f(), QStringLiteral("b-sait.ru")), b);
    EXPECT_TRUE(readFile(QStringLiteral("DateKP/Baza.kpb")).indexOf(QStringLiteral("b-sait.ru")) <
                readFile(QStringLiteral("DateKP/Baza.kpb")).indexOf(QStringLiteral("a-sait.ru")));

    // A fresh window loaded from disk shows the swap was written to Baza, NoFO and Stat. Stat
    // reads back with a closing blank.
    auto again = makeWindow();
    loadBase(*again);
    EXPECT_EQ(again->List1.list(5), QStringLiteral("b-sait.ru"));
    EXPECT_EQ(rowOf(*again, QStringLiteral("b-sait.ru")).mid(7, 1), QStringList{"megasklad.org, upvagon.com, "});
    EXPECT_EQ(rowOf(*again, QStringLiteral("a-sait.ru")).mid(7), (QStringList{"gruzovik.cc, ", "a-sait.ru, 1, А, "}));
}

// pervyi.ru, the first Baza site at row 4, cannot move up past the home sites. Moving down swaps
// it with a-sait.ru and keeps it selected at index 5.
TEST_F(SiteMovesTest, TheFirstSiteMovesDownButNotUp)
{
    clickSite(QStringLiteral("pervyi.ru"));
    EXPECT_FALSE(f().Command10.enabled());
    EXPECT_TRUE(f().Command37.enabled());
    f().Command37.press();
    EXPECT_EQ(f().List7.list(4), QStringLiteral("a-sait.ru"));
    EXPECT_EQ(f().List7.text(), QStringLiteral("pervyi.ru"));
    EXPECT_EQ(f().List7.listIndex(), 5);
}

TEST_F(SiteMovesTest, RemovingASiteAsksThenTakesItsLineOutOfEveryFile)
{
    clickSite(QStringLiteral("a-sait.ru"));
    // A "No" answer to the yes/no box keeps the site.
    p.answers.push_back(rt::vbNo);
    f().Command28.press();
    EXPECT_EQ(p.lastBox().text, QStringLiteral("Точно удалить сайт из базы"));
    EXPECT_EQ(p.lastBox().title, QStringLiteral("Kipora KR v 2.7.1 [a-sait.ru]"));
    EXPECT_EQ(p.lastBox().buttons(), rt::vbYesNo);
    EXPECT_TRUE(f().List1.items().contains(QStringLiteral("a-sait.ru")));

    // "Yes" removes the row from every list, so each parallel column's count still matches List1.
    // Command28 is then greyed.
    p.answers.push_back(rt::vbYes);
    f().Command28.press();
    EXPECT_FALSE(f().List1.items().contains(QStringLiteral("a-sait.ru")));
    EXPECT_FALSE(f().List7.items().contains(QStringLiteral("a-sait.ru")));
    EXPECT_FALSE(f().Command28.enabled());
    for (int c : {1, 2, 3, 4, 5, 10, 13}) EXPECT_EQ(f().ListBAZA[c].listCount(), f().List1.listCount());

    // After the reload, b-sait.ru still has its own NoFO and Stat lines, so the removed site's
    // file lines were taken out in step.
    auto again = makeWindow();
    loadBase(*again);
    EXPECT_FALSE(again->List1.items().contains(QStringLiteral("a-sait.ru")));
    EXPECT_EQ(rowOf(*again, QStringLiteral("b-sait.ru")).mid(7),
              (QStringList{"megasklad.org, upvagon.com, ", "b-sait.ru, 3, М, "}));
}

TEST_F(SiteMovesTest, BlackListingAndReleasingKeepsTheRowAndItsPlace)
{
    const QStringList a = rowOf(f(), QStringLiteral("a-sait.ru"));
    clickSite(QStringLiteral("a-sait.ru"));
    // Command21 moves a-sait.ru into List8 and BlackBaza and out of List7. find returns 0 because
    // ListView1 counts rows from 1. The page is then cleared and its tools greyed.
    f().Command21.press();
    EXPECT_EQ(f().List8.items(), QStringList{"a-sait.ru"});
    EXPECT_FALSE(f().List7.items().contains(QStringLiteral("a-sait.ru")));
    EXPECT_EQ(f().ListView1.find(QStringLiteral("a-sait.ru")), 0);
    EXPECT_EQ(readFile(QStringLiteral("DateKP/BlackBaza.kpb")), fileText({"a-sait.ru"}));
    EXPECT_TRUE(f().Text6.caption().isEmpty());
    EXPECT_FALSE(f().Command21.enabled());
    EXPECT_FALSE(f().Command26.enabled());

    // In black-list mode, Command21 moves the site back. BlackBaza is left holding one line break,
    // and a-sait.ru returns to row 5 with its original values.
    f().Option11.setValue(true);
    ASSERT_EQ(f().List8.text(), QStringLiteral("a-sait.ru"));
    f().Command21.press();
    EXPECT_EQ(f().List8.listCount(), 0);
    EXPECT_EQ(f().List7.list(5), QStringLiteral("a-sait.ru"));
    EXPECT_EQ(readFile(QStringLiteral("DateKP/BlackBaza.kpb")), rt::CrLf);
    EXPECT_EQ(rowOf(f(), QStringLiteral("a-sait.ru")), a);
}

class BlackListMovesTest : public SiteMovesTest {
protected:
    void SetUp() override
    {
        // SiteBaseTest::SetUp is called rather than SiteMovesTest::SetUp, so the base loads only
        // once, after BlackBaza is written.
        SiteBaseTest::SetUp();
        write();
        pf.writeText(QStringLiteral("DateKP/BlackBaza.kpb"), fileText({"b-sait.ru", "a-sait.ru", "pervyi.ru"}));
        loadBase();
        f().Option11.setValue(true);
    }
};

TEST_F(BlackListMovesTest, MovingInTheBlackListReordersOnlyTheBlackList)
{
    const QByteArray baza = pf.readBytes(QStringLiteral("DateKP/Baza.kpb"));
    // a-sait.ru at index 1 moves up over b-sait.ru. Only List8 and BlackBaza change; Baza's bytes
    // stay the same.
    f().List8.setListIndex(1);
    ASSERT_TRUE(f().Command10.enabled());
    f().Command10.press();
    EXPECT_EQ(f().List8.items(), (QStringList{"a-sait.ru", "b-sait.ru", "pervyi.ru"}));
    EXPECT_EQ(f().List8.text(), QStringLiteral("a-sait.ru"));
    EXPECT_EQ(readFile(QStringLiteral("DateKP/BlackBaza.kpb")), fileText({"a-sait.ru", "b-sait.ru", "pervyi.ru"}));
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Baza.kpb")), baza);
}

TEST_F(BlackListMovesTest, MovingASiteWithoutViewIsRefusedAndUndone)
{
    f().List8.setListIndex(1);
    // With the view set to "-", Command37 is refused with a warning. List8's order is kept, and
    // the selection ends on pervyi.ru.
    f().Combo4.setText(QStringLiteral("-"));
    f().Command37.press();
    EXPECT_EQ(p.lastBox().text, QStringLiteral("ВНИМАНИЕ!\r\n\r\nНе выбран шаблон"));
    EXPECT_EQ(f().List8.items(), (QStringList{"b-sait.ru", "a-sait.ru", "pervyi.ru"}));
    EXPECT_EQ(f().List8.text(), QStringLiteral("pervyi.ru"));
}

TEST_F(BlackListMovesTest, RemovingABlackListedSiteTakesItOffTheBlackList)
{
    // Removing b-sait.ru at index 0 takes it out of List8, BlackBaza and Baza.
    f().List8.setListIndex(0);
    p.answers.push_back(rt::vbYes);
    f().Command28.press();
    EXPECT_EQ(f().List8.items(), (QStringList{"a-sait.ru", "pervyi.ru"}));
    EXPECT_EQ(readFile(QStringLiteral("DateKP/BlackBaza.kpb")), fileText({"a-sait.ru", "pervyi.ru"}));
    EXPECT_FALSE(readFile(QStringLiteral("DateKP/Baza.kpb")).contains(QStringLiteral("b-sait.ru")));
}

} // namespace
