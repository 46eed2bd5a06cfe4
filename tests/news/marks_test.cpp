// The per-news site marks (MyNews/NNNN_Stat.kpb) and stepping between news.
#include "NewsTestSupport.h"

#include "news/NewsStore.h"
#include "runtime/Runtime.h"

#include <gtest/gtest.h>

using news_test::NewsWindow;

namespace {

// The order of these three sites is the order in which icons() reports, so every expected list
// below reads alpha.ru, beta.net, gamma.org.
const QStringList Sites = {QStringLiteral("alpha.ru"), QStringLiteral("beta.net"), QStringLiteral("gamma.org")};

// The site lists: every site in List1 and ListView2, the first and the last in ListView1; the
// site table's columns get a row per site.
void addSites(Form1& f)
{
    // Loads each of the columns 1 to 14 that does not exist yet, so every one exists before it is
    // used; only columns 1 to 5 get rows here.
    for (int c = 1; c <= 14; ++c)
        if (!f.ListBAZA.exists(c)) f.ListBAZA.load(c);
    for (const QString& site : Sites) {
        // Each site gets a "0" row in columns 1 to 5 and in ListBIG, so the site table has as many
        // rows as List1 has sites.
        for (int c = 1; c <= 5; ++c) f.ListBAZA[c].addItem(QStringLiteral("0"));
        f.ListBIG.addItem(QStringLiteral("0"));
        f.List1.addItem(site);
        f.ListView2.add(site, site, QStringLiteral("0"));
    }
    // beta.net is left out of ListView1, so its icon there reads "(none)" in every test.
    f.ListView1.add(Sites[0], Sites[0], QStringLiteral("0"));
    f.ListView1.add(Sites[2], Sites[2], QStringLiteral("0"));
}

// A findKey result of 0 is taken as no item with that key, which yields "(none)"; for example,
// beta.net in ListView1.
QString icon(const forms::ListView& list, const QString& site)
{
    const int i = list.findKey(site);
    return i ? list.item(i).smallIcon : QStringLiteral("(none)");
}

// Reads the icons in Sites order, not in the list's own order.
QStringList icons(const forms::ListView& list)
{
    QStringList out;
    for (const QString& site : Sites) out.append(icon(list, site));
    return out;
}

// The result of findKey is used unchecked, so callers pass only sites that the list holds.
void setIcon(forms::ListView& list, const QString& site, const QString& value)
{
    list.item(list.findKey(site)).smallIcon = value;
}

} // namespace

TEST(NewsMarks, NoCurrentNewsTouchesNothing)
{
    NewsWindow w;
    Form1& f = w.f();
    addSites(f);
    setIcon(f.ListView2, Sites[1], QStringLiteral("2"));
    f.CurrentNewsName.clear();
    news::LoadNewsMarks(f);
    news::SaveNewsMarks(f);
    EXPECT_EQ(icon(f.ListView2, Sites[1]), QStringLiteral("2"));
    EXPECT_TRUE(w.platform().listFiles(w.pf.path(QStringLiteral("MyNews")), QStringLiteral("*.kpb")).isEmpty());
}

// A missing marks file resets the icons in both lists to "0" and is made with only an empty line.
TEST(NewsMarks, NewsWithoutAMarksFileGetsAnEmptyOne)
{
    NewsWindow w;
    Form1& f = w.f();
    addSites(f);
    setIcon(f.ListView1, Sites[0], QStringLiteral("3"));
    setIcon(f.ListView2, Sites[1], QStringLiteral("2"));
    f.CurrentNewsName = QStringLiteral("0007");
    news::LoadNewsMarks(f);
    EXPECT_EQ(icons(f.ListView2), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(icons(f.ListView1), (QStringList{QStringLiteral("0"), QStringLiteral("(none)"), QStringLiteral("0")}));
    EXPECT_EQ(w.newsText(QStringLiteral("0007_Stat.kpb")), QStringLiteral("\r\n"));
    EXPECT_TRUE(f.ListView1.visible());
}

// beta.net still shows "3" from another news; the load resets it to "0" because the file gives it
// no mark.
TEST(NewsMarks, MarksOfTheFileAreShownOnBothLists)
{
    NewsWindow w;
    Form1& f = w.f();
    addSites(f);
    setIcon(f.ListView2, Sites[1], QStringLiteral("3"));   // left from another news
    w.pf.writeText(QStringLiteral("MyNews/0007_Stat.kpb"),
                   QStringLiteral("alpha.ru, 2\r\nnot.in.base, 2\r\n\r\ngamma.org, 3\r\n\r\n"));
    f.CurrentNewsName = QStringLiteral("0007");
    news::LoadNewsMarks(f);
    EXPECT_EQ(icons(f.ListView2), (QStringList{QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("3")}));
    EXPECT_EQ(icons(f.ListView1), (QStringList{QStringLiteral("2"), QStringLiteral("(none)"), QStringLiteral("3")}));
    // The site that is not in the base is dropped by the next save, which keeps the order of
    // the site table.
    news::SaveNewsMarks(f);
    EXPECT_EQ(w.newsText(QStringLiteral("0007_Stat.kpb")), QStringLiteral("alpha.ru, 2\r\ngamma.org, 3\r\n\r\n"));
}

// Only icons other than "0" are written, one "site, icon" line each, in List1's order.
TEST(NewsMarks, SaveWritesTheNonZeroIconsInSiteOrder)
{
    NewsWindow w;
    Form1& f = w.f();
    addSites(f);
    setIcon(f.ListView2, Sites[0], QStringLiteral("2"));
    setIcon(f.ListView2, Sites[2], QStringLiteral("3"));
    f.CurrentNewsName = QStringLiteral("0012");
    news::SaveNewsMarks(f);
    EXPECT_EQ(w.newsText(QStringLiteral("0012_Stat.kpb")), QStringLiteral("alpha.ru, 2\r\ngamma.org, 3\r\n\r\n"));
    // A site without an item in ListView2 stops the save before anything is written.
    f.List1.addItem(QStringLiteral("delta.info"));
    // Clearing alpha.ru's mark means that any write would change the file; the unchanged text
    // after the throw shows that nothing was written.
    setIcon(f.ListView2, Sites[0], QStringLiteral("0"));
    EXPECT_THROW(news::SaveNewsMarks(f), rt::RuntimeError);
    EXPECT_EQ(w.newsText(QStringLiteral("0012_Stat.kpb")), QStringLiteral("alpha.ru, 2\r\ngamma.org, 3\r\n\r\n"));
}

// With no handler on Check20, setting it changes only its value, so the hidden ListView1 comes
// from LoadNewsMarks alone.
TEST(NewsMarks, SiteSettingsModeKeepsTheShownListHidden)
{
    NewsWindow w;
    Form1& f = w.f();
    addSites(f);
    f.Check20.Click = nullptr;
    f.Check20.setValue(1);
    f.CurrentNewsName = QStringLiteral("0001");
    news::LoadNewsMarks(f);
    EXPECT_FALSE(f.ListView1.visible());
    // An unreadable marks file leaves the icons at 0 and reports nothing.
    w.pf.writeText(QStringLiteral("MyNews/0002_Stat.kpb"), QStringLiteral("alpha.ru, 2\r\n"));
    w.platform().failingReads.insert(w.pf.path(QStringLiteral("MyNews/0002_Stat.kpb")));
    f.CurrentNewsName = QStringLiteral("0002");
    news::LoadNewsMarks(f);
    EXPECT_EQ(icon(f.ListView2, Sites[0]), QStringLiteral("0"));
    EXPECT_TRUE(w.boxes().isEmpty());
}

// ---- Stepping ---------------------------------------------------------------------------

namespace {

// Sites are added before the start, so their lists already exist when the first news' marks are
// loaded; Option2 is the templates page that the stepping tests rely on.
void startOnTemplates(NewsWindow& w)
{
    addSites(w.f());
    w.startWithThree();
    w.f().Option2.setValue(true);
}

} // namespace

TEST(NewsStepping, PreviousAndNextInTheNewsList)
{
    NewsWindow w;
    startOnTemplates(w);
    Form1& f = w.f();
    w.pf.writeText(QStringLiteral("MyNews/0002_Stat.kpb"), QStringLiteral("beta.net, 2\r\n\r\n"));
    ASSERT_EQ(f.CurrentNewsRow, 2);
    // The site list's current entry is selected again (its click builds the post), with the
    // remembered site emptied first so that the post is built for the new news.
    QStringList rebuiltFor;
    f.List1.Click = [&f, &rebuiltFor] { rebuiltFor.append(f.LastSelectedSite + u'|' + f.Text1.text()); };
    f.List1.setListIndex(0);
    // setListIndex(0) has already fired the recording click once, so only calls made by Command7
    // are kept.
    rebuiltFor.clear();
    f.LastSelectedSite = QStringLiteral("alpha.ru");
    f.Command7.press();
    // A single rebuild, with the site already emptied and Text1 already holding the previous news.
    EXPECT_EQ(rebuiltFor, QStringList{QStringLiteral("|Заметки без категории")});
    EXPECT_EQ(f.List6.listIndex(), 1);
    EXPECT_EQ(f.CurrentNewsNumber, 2);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Заметки без категории"));
    EXPECT_EQ(f.LastSelectedSite, QString());
    EXPECT_EQ(icon(f.ListView2, Sites[1]), QStringLiteral("2"));   // the new news' marks
    EXPECT_TRUE(f.Command7.enabled());
    EXPECT_TRUE(f.Command8.enabled());
    f.Command7.press();
    EXPECT_EQ(f.List6.listIndex(), 0);
    EXPECT_FALSE(f.Command7.enabled());
    // Stepping to 0001, which has no marks file, resets beta.net to "0".
    EXPECT_EQ(icon(f.ListView2, Sites[1]), QStringLiteral("0"));
    f.Command8.press();
    f.Command8.press();
    EXPECT_EQ(f.List6.listIndex(), 2);
    EXPECT_FALSE(f.Command8.enabled());
    // Never past the ends.
    f.Command8.press();
    EXPECT_EQ(f.List6.listIndex(), 2);
}

TEST(NewsStepping, WithACategoryTheFilteredListIsStepped)
{
    NewsWindow w;
    startOnTemplates(w);
    Form1& f = w.f();
    f.Combo3.setText(QStringLiteral("Игры (2)"));
    // Row 1 is the last of the two "Игры" news, so Next is disabled before any press.
    ASSERT_EQ(f.CurrentFilteredRow, 1);
    EXPECT_FALSE(f.Command8.enabled());
    f.Command7.press();
    EXPECT_EQ(f.ListFiltrNews.listIndex(), 0);
    EXPECT_EQ(f.List6.listIndex(), 0);        // the row ListBAZA(9) names
    EXPECT_EQ(f.CurrentNewsNumber, 1);
    EXPECT_FALSE(f.Command7.enabled());
    EXPECT_TRUE(f.Command8.enabled());
}

TEST(NewsStepping, OutsideTheTemplatesPageOnlyTheMarksAreShown)
{
    NewsWindow w;
    startOnTemplates(w);
    Form1& f = w.f();
    f.Option8.Click = nullptr;
    f.Option8.setValue(true);
    f.Option2.setValue(false);
    // Previous leaves the list on row 2 while Option2 is off; only the marks of news 0003 are
    // loaded, and loading them creates its marks file.
    f.Command7.press();
    EXPECT_EQ(f.List6.listIndex(), 2);
    EXPECT_TRUE(w.hasNews(QStringLiteral("0003_Stat.kpb")));
}

TEST(NewsStepping, DoubleClickOnTheFilteredListWithoutASelectedRow)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    f.Combo3.setText(QStringLiteral("Игры (2)"));
    f.List6.setListIndex(1);
    f.ListFiltrNews.setListIndex(-1);
    f.Text1.setText(QStringLiteral("правка"));
    // With no row selected in the filtered list, no news is loaded and the edit in Text1 stays,
    // but the templates page is still selected.
    f.ListFiltrNews.DblClick();
    EXPECT_EQ(f.List6.listIndex(), 1);
    EXPECT_EQ(f.CurrentNewsRow, 1);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("правка"));
    EXPECT_TRUE(f.Option2.value());
}

TEST(NewsStepping, DoubleClickLoadsOnceAndSwitchesToTemplates)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    f.List6.setListIndex(1);
    f.Text1.setText(QStringLiteral("правка"));
    // Row 1 is already current, so its file is not read again; as the middle of three rows, it
    // enables both Previous and Next.
    f.List6.DblClick();
    EXPECT_EQ(f.Text1.text(), QStringLiteral("правка"));   // not read again
    EXPECT_TRUE(f.Option2.value());
    EXPECT_EQ(f.CurrentNewsRow, 1);
    EXPECT_TRUE(f.Command7.enabled());
    EXPECT_TRUE(f.Command8.enabled());
}
