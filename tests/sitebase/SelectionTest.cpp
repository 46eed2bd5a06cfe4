// Selecting a site: the current row, the builder for each view name, the settings panel,
// sLastPost; the site-settings mode; storing the panel back into the row.
#include "SiteFixture.h"

#include "post/classic/ClassicViews.h"
#include "post/constructor/Constructor.h"
#include "post/core/PostConstants.h"
#include "post/ucoz/Ucoz.h"
#include "post/vardel/Vardel.h"
#include "sitebase/SiteTable.h"

using namespace sitetest;
using sitebase::ExtraSite;
using sitebase::HomeSite1;
using sitebase::HomeSite2;

namespace {

// Fixture for the selection tests. SetUp writes a four-site base with kino-portal.ru, bez-vida.ru,
// shirokii.ru and ExtraSite. It removes Stat.kpb and NoFO.kpb, so the load starts without them. It
// puts two links into Text7 and only then calls loadBase.
class SelectionTest : public SiteBaseTest {
protected:
    void SetUp() override
    {
        SiteBaseTest::SetUp();
        // Each site is one line followed by a notes line that starts with "+++". The fields after
        // the name are Combo1, view, Combo6, Combo5, 0, Combo7. For example, kino-portal.ru gives
        // Combo1 3, Combo6 4, Combo5 2 and Combo7 2. The notes line "+++Только фильмы" shows as
        // "Только фильмы".
        pf.writeText(QStringLiteral("DateKP/Baza.kpb"),
                     fileText({QStringLiteral("kino-portal.ru, 3, ВИД2 (Стандарт), 4, 2, 0, 2"),
                               QStringLiteral("+++Только фильмы"),
                               QStringLiteral("bez-vida.ru, 0, -, 1, 1, 0, 0"), QStringLiteral("+++"),
                               QStringLiteral("shirokii.ru, 24, Vardel, 11, 7, 0, 3"), QStringLiteral("+++"),
                               ExtraSite + QStringLiteral(", 0, ВИД UCOZ1 (Стандарт), 2, 1, 0, 1"),
                               QStringLiteral("+++")}));
        // Both files are removed after Baza.kpb is written, so the statistics and refused-host
        // columns come only from what loadBase does without them.
        pf.remove(QStringLiteral("DateKP/Stat.kpb"));
        pf.remove(QStringLiteral("DateKP/NoFO.kpb"));
        // These links are what the selection later searches for the site's refused host.
        f().Text5.setText(QStringLiteral("http://fayloteka.com/file/1\r\nhttp://gruzovik.cc/f/2"));
        loadBase();
    }
    // Gives the site's index in List1, or -1 when the name is absent, because QList::indexOf
    // returns -1.
    int row(const QString& name) { return int(f().List1.items().indexOf(name)); }
};

TEST_F(SelectionTest, EachViewNameRunsItsBuilder)
{
    // Pairs a view name with the builder BuilderOfView must return; nullptr means the name has no
    // builder.
    struct Case { const char* view; sitebase::ViewBuilder builder; };
    // Lookup is exact and case-sensitive: "вид1 (стандарт)" gives no builder while "ВИД1
    // (Стандарт)" does. "ВИД6 (Ссылки слева)" maps to ComVID5678 but "ВИД6 (Hide)" maps to
    // nothing. "-", the constructor view and the empty name have no builder either.
    const Case cases[] = {
        {"Vardel", post::ComVardel}, {"Vardel (ФШ)", post::ComVardel}, {"Vardel BR", post::ComVardel},
        {"ВИД1 (Стандарт)", post::ComVID1}, {"ВИД1 (Hide Ссылки слева)", post::ComVID1},
        {"ВИД2 (Hide)", post::ComVID2}, {"ВИД3 (Ссылки слева)", post::ComVID3}, {"ВИД4 (Стандарт)", post::ComVID4},
        {"ВИД UCOZ1 (Ссылки слева)", post::ComVIDucoz}, {"ВИД UCOZ2 (Центр)", post::ComVIDucoz},
        {"ВИД UCOZ4", post::ComVIDucoz}, {"ВИД5", post::ComVID5678}, {"ВИД6 (Ссылки слева)", post::ComVID5678},
        {"ВИД8", post::ComVID5678}, {"-", nullptr}, {"ВИД КОНСТРУКТОР", nullptr}, {"вид1 (стандарт)", nullptr},
        {"ВИД6 (Hide)", nullptr}, {"", nullptr},
    };
    // The view name is streamed into each failure so the failing entry is identified.
    for (const Case& c : cases)
        EXPECT_EQ(sitebase::BuilderOfView(QString::fromUtf8(c.view)), c.builder) << c.view;
}

TEST_F(SelectionTest, SelectingASiteMakesItCurrentBuildsItsPostAndFillsThePanel)
{
    clickSite(QStringLiteral("kino-portal.ru"));
    Form1& w = f();
    EXPECT_EQ(w.CurrentSiteIndex, row(QStringLiteral("kino-portal.ru")));
    EXPECT_EQ(w.LastSelectedSite, QStringLiteral("kino-portal.ru"));
    // Each box takes the row's stored number as its list index, in the field order written in
    // SetUp.
    EXPECT_EQ(w.Combo1.listIndex(), 3);
    EXPECT_EQ(w.Combo4.text(), QStringLiteral("ВИД2 (Стандарт)"));
    EXPECT_EQ(w.Combo5.listIndex(), 2);
    EXPECT_EQ(w.Combo6.listIndex(), 4);
    EXPECT_EQ(w.Combo7.listIndex(), 2);
    // Text10 and Text11 both show the notes with their "+++" prefix dropped.
    EXPECT_EQ(w.Text10.text(), QStringLiteral("Только фильмы"));
    EXPECT_EQ(w.Text11.text(), QStringLiteral("Только фильмы"));
    for (forms::Control* c : std::initializer_list<forms::Control*>{&w.Command26, &w.Command28, &w.Command40,
                                                                     &w.Combo1, &w.Command3, &w.Combo4})
        EXPECT_TRUE(c->enabled()) << c->name().toStdString();
    // "YES" marks a load that reached its end; a load stopped by a bad stored number leaves "NO".
    EXPECT_EQ(w.sComboLive, QStringLiteral("YES"));
    // The classic builder laid the post out; its copy is kept.
    EXPECT_FALSE(w.Text7.text().isEmpty());
    // sLastPost holds the built text, so a later edit of Text7 can be told apart from the built
    // post.
    EXPECT_EQ(w.sLastPost, w.Text7.text());
    // The statistics of the row are split for the site page.
    EXPECT_EQ(col(14), (QStringList{"kino-portal.ru", "0", "П"}));
    // Its refused host that occurs in the links is found; the list shows its selection.
    EXPECT_EQ(col(11), QStringList{post::DesignatedHost});
    EXPECT_TRUE(w.ListNoFO.selected(0));
}

TEST_F(SelectionTest, SameRowAgainDoesNothingUnlessTheLastNameIsEmptied)
{
    clickSite(QStringLiteral("kino-portal.ru"));
    // The built post is kept so it can be compared once the selection is forced to run again.
    const QString built = f().Text7.text();
    f().Text7.setText(QStringLiteral("правка руками"));
    // Clicking the same row while LastSelectedSite still names it builds nothing, so the hand edit
    // survives.
    clickSite(QStringLiteral("kino-portal.ru"));
    EXPECT_EQ(f().Text7.text(), QStringLiteral("правка руками"));
    EXPECT_EQ(f().sLastPost, built);

    f().LastSelectedSite.clear();
    // Setting List1's text to its own value fires the selection again; with the last name cleared,
    // it rebuilds Text7 from scratch.
    f().List1.setText(f().List1.text());
    EXPECT_EQ(f().Text7.text(), built);
    EXPECT_EQ(f().sLastPost, built);
}

TEST_F(SelectionTest, RowWithoutViewGivesAnEmptyPost)
{
    clickSite(QStringLiteral("kino-portal.ru"));
    // A marker caption, so that its change shows the preview was redrawn.
    f().Label1.setCaption(QStringLiteral("описание"));
    clickSite(QStringLiteral("bez-vida.ru"));
    EXPECT_TRUE(f().Text7.text().isEmpty());
    // A row whose view is "-" has no builder, so both the shown post and its copy end up empty.
    EXPECT_TRUE(f().sLastPost.isEmpty());
    EXPECT_EQ(f().Combo4.text(), QStringLiteral("-"));
    // Emptying the notes redraws the template preview, which rewrites the description.
    EXPECT_NE(f().Label1.caption(), QStringLiteral("описание"));
}

// shirokii.ru stores the last item of each box: Combo1 24, Combo5 7, Combo6 11, Combo7 3. No
// message box may appear.
TEST_F(SelectionTest, StoredNumbersAtTheEndOfEachListLoad)
{
    clickSite(QStringLiteral("shirokii.ru"));
    EXPECT_TRUE(p.boxes.isEmpty());
    EXPECT_EQ(f().Combo1.listIndex(), 24);
    EXPECT_EQ(f().Combo5.listIndex(), 7);
    EXPECT_EQ(f().Combo6.listIndex(), 11);
    EXPECT_EQ(f().Combo7.listIndex(), 3);
    // A view the chooser does not offer shows "-".
    EXPECT_EQ(f().Combo4.text(), QStringLiteral("-"));
    EXPECT_EQ(f().sComboLive, QStringLiteral("YES"));
}

// A stored number that is no item of its box ends the selection at the panel's load: the
// boxes before it show the new site, it and those after it the previous one; the notes, the
// copy of the post and the row itself are left as they were.
TEST_F(SelectionTest, AStoredNumberThatIsNoItemOfItsBoxStopsTheLoad)
{
    // One case per bad stored value; the row of shirokii.ru is changed in memory before it is
    // selected.
    struct Case {
        const char* name;
        int column;        // 1, 3, 4: the row's column; 7: the view settings (ListBIG)
        QString stored;
        int loaded;        // how many of Combo1, Combo5, Combo6, Combo7 took the new row's value
    };
    // The boxes load in the order Combo1, Combo5, Combo6, Combo7, fed by columns 1, 4, 3 and
    // ListBIG. For example, "8" in column 4 lets Combo1 take 24 but stops at Combo5, so loaded is
    // 1. 99999999999 does not fit an int and stops at Combo6 exactly as "12" does.
    const Case cases[] = {
        {"an add-news path past the last", 1, QStringLiteral("25"), 0},
        {"a negative add-news path", 1, QStringLiteral("-1"), 0},
        {"a picture placement past the last", 4, QStringLiteral("8"), 1},
        {"a download heading past the last", 3, QStringLiteral("12"), 2},
        {"a host-name style past the last", 7, QStringLiteral("4"), 3},
        {"a number too large for any list", 3, QStringLiteral("99999999999"), 2},
    };
    // The row index is read once; each case starts with loadBase, then changes one stored value.
    const int r = row(QStringLiteral("shirokii.ru"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadBase();
        // Column 7 selects ListBIG; every other column indexes ListBAZA.
        forms::ListBox& target = c.column == 7 ? f().ListBIG : f().ListBAZA[c.column];
        target.setList(r, c.stored);
        // Selecting kino-portal.ru first fills the boxes with 3, 2, 4, 2, so the boxes the stopped
        // load never reached show those values.
        clickSite(QStringLiteral("kino-portal.ru"));
        const QString kinoPost = f().sLastPost;
        ASSERT_FALSE(kinoPost.isEmpty());
        // Only the box raised by the broken selection should be counted.
        p.boxes.clear();

        clickSite(QStringLiteral("shirokii.ru"));
        ASSERT_EQ(p.boxes.size(), 1);
        // A critical box with this fixed text, titled with the form caption, is the one box the
        // stopped load raises.
        EXPECT_EQ(p.lastBox().text, QStringLiteral("Произошла ошибка № 8-18"));
        EXPECT_EQ(p.lastBox().title, f().caption() + QStringLiteral(" - Критическая ошибка"));
        EXPECT_EQ(p.lastBox().icon(), int(rt::vbCritical));
        const int now[] = {f().Combo1.listIndex(), f().Combo5.listIndex(), f().Combo6.listIndex(),
                           f().Combo7.listIndex()};
        const int shirokii[] = {24, 7, 11, 3};
        const int kino[] = {3, 2, 4, 2};
        // Box k shows shirokii.ru's value when k is below loaded, otherwise kino-portal.ru's. For
        // example, loaded 2 gives 24, 7, 4, 2.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(now[k], k < c.loaded ? shirokii[k] : kino[k]) << "box " << k;
        // The view box changes exactly when Combo1 did, so it is loaded between Combo1 and Combo5.
        EXPECT_EQ(f().Combo4.text(), c.loaded > 0 ? QStringLiteral("-") : QStringLiteral("ВИД2 (Стандарт)"));
        // The current index has already moved to shirokii.ru even though the panel load stopped.
        EXPECT_EQ(f().CurrentSiteIndex, r);
        EXPECT_TRUE(f().Text10.text().isEmpty());
        EXPECT_EQ(f().sLastPost, kinoPost);
        EXPECT_EQ(f().sComboLive, QStringLiteral("NO"));
        // The bad value stays in the row; nothing corrects it.
        EXPECT_EQ(target.list(r), c.stored);

        // The next site loads as usual.
        clickSite(QStringLiteral("kino-portal.ru"));
        // Still one box: the next selection raises no new one.
        EXPECT_EQ(p.boxes.size(), 1);
        EXPECT_EQ(f().Combo1.listIndex(), 3);
        EXPECT_EQ(f().Text10.text(), QStringLiteral("Только фильмы"));
        EXPECT_EQ(f().sComboLive, QStringLiteral("YES"));
    }
}

TEST_F(SelectionTest, TemplateRowKeepsThePanelAndLocksStoring)
{
    // A user site is selected first, so it can be seen that the template leaves its values in the
    // panel.
    clickSite(QStringLiteral("kino-portal.ru"));
    clickSite(QStringLiteral("Vardel (ФШ)"));
    Form1& w = f();
    // "Vardel (ФШ)" is at List1 row 1 among the template rows.
    EXPECT_EQ(w.CurrentSiteIndex, 1);
    EXPECT_EQ(w.Combo4.text(), QStringLiteral("ВИД2 (Стандарт)"));
    EXPECT_EQ(w.Text10.text(), QString());
    EXPECT_FALSE(w.Command26.enabled());
    EXPECT_FALSE(w.Command28.enabled());
    EXPECT_FALSE(w.Command40.enabled());
    EXPECT_FALSE(w.Frame17.visible());
    // The PictCom6 pictures track the disabled buttons by borrowing other buttons' down or
    // disabled pictures.
    EXPECT_EQ(w.PictCom6[4].picture(), w.Command23.downPicture());
    EXPECT_EQ(w.PictCom6[5].picture(), w.Command23.disabledPicture());
    EXPECT_EQ(w.PictCom6[7].picture(), w.ComOBNOVLENIE.downPicture());
    // Templates cannot be black-listed or opened; the previous-site step is not offered.
    EXPECT_FALSE(w.Command21.enabled());
    EXPECT_FALSE(w.Command24.enabled());
    EXPECT_EQ(w.PictCom4[2].picture(), w.ComVID4.downPicture());
    EXPECT_EQ(w.LabS.caption(), QStringLiteral("Шаблоны: 2 / 2"));
}

TEST_F(SelectionTest, HomeSitesLockThePanelButKeepTheSitePage)
{
    // A home site shows its stored view and notes but every editing control stays disabled.
    clickSite(HomeSite2);
    Form1& w = f();
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &w.Combo1, &w.Command3, &w.Combo4, &w.Combo5, &w.Combo6, &w.Combo7, &w.Text10, &w.Command26,
             &w.Command28, &w.Command21})
        EXPECT_FALSE(c->enabled()) << c->name().toStdString();
    // Only the site page button stays enabled among the site tools.
    EXPECT_TRUE(w.Command40.enabled());
    EXPECT_EQ(w.Combo4.text(), QStringLiteral("ВИД UCOZ4"));
    // The notes box shows SiteWarningNote from its fourth character on.
    EXPECT_EQ(w.Text10.text(), sitebase::SiteWarningNote.mid(3));
}

TEST_F(SelectionTest, SiteToolsFollowThePositionInTheList)
{
    // List7: two templates, the two home sites, four sites of the user.
    struct Case { QString name; bool prev, next, up, down; };
    // Expected tool states by position: the last entry has no next step and no down step. Up and
    // down are offered only among the user's sites, never across their first or last entry.
    // HomeSite1 and the first template offer no previous step.
    const Case cases[] = {
        {HomeSite2, true, true, false, false},
        {"kino-portal.ru", true, true, false, true},
        {"bez-vida.ru", true, true, true, true},
        {ExtraSite, true, false, true, false},
        {HomeSite1, false, true, false, false},
        {"Vardel", false, true, false, false},
    };
    for (const Case& c : cases) {
        clickSite(c.name);
        EXPECT_EQ(f().Command24.enabled(), c.prev) << c.name.toStdString();
        EXPECT_EQ(f().Command25.enabled(), c.next) << c.name.toStdString();
        EXPECT_EQ(f().Command10.enabled(), c.up) << c.name.toStdString();
        EXPECT_EQ(f().Command37.enabled(), c.down) << c.name.toStdString();
        // The picture strip copies each enabled button's picture, or a substitute picture when the
        // button is off.
        EXPECT_EQ(f().PictCom6[0].picture(), c.prev ? f().Command24.picture() : f().Command29.picture());
        EXPECT_EQ(f().PictCom6[3].picture(), c.down ? f().Command37.picture() : f().Command23.picture());
    }
}

TEST_F(SelectionTest, AnErrorEndsTheSelectionWithItsStep)
{
    // Removing ExtraSite's item from ListBIG leaves that row without view settings, so its
    // selection fails part-way.
    f().ListBIG.removeItem(row(ExtraSite));
    clickSite(ExtraSite);
    ASSERT_FALSE(p.boxes.isEmpty());
    EXPECT_EQ(p.lastBox().text, QStringLiteral("Произошла ошибка № 8-18"));
    EXPECT_EQ(p.lastBox().title, QStringLiteral("Kipora KR v 2.7.1 - Критическая ошибка"));
    // "NO" shows the failed selection did not reach the point where the panel counts as loaded.
    EXPECT_EQ(f().sComboLive, QStringLiteral("NO"));
}

TEST_F(SelectionTest, SiteSettingsModeShowsThePanelsAndRebuildsOnEverySelection)
{
    clickSite(QStringLiteral("kino-portal.ru"));
    // Check20 set to 1 switches into site-settings mode, which swaps the post and list view for
    // the panels.
    f().Check20.setValue(1);
    Form1& w = f();
    EXPECT_TRUE(w.Frame16.visible());
    EXPECT_TRUE(w.Frame17.visible());
    EXPECT_TRUE(w.Frame24.visible());
    EXPECT_FALSE(w.Text7.visible());
    EXPECT_TRUE(w.PictCom4[8].visible());
    EXPECT_FALSE(w.PictCom4[6].visible());
    EXPECT_FALSE(w.ListView1.visible());
    EXPECT_EQ(w.CurrentSiteIndex, row(QStringLiteral("kino-portal.ru")));

    // Each selection in the mode leaves the last name empty, so the next one rebuilds.
    clickSite(QStringLiteral("kino-portal.ru"));
    // In the mode each selection clears LastSelectedSite, so clicking the same site again rebuilds
    // the post.
    EXPECT_EQ(w.LastSelectedSite, QString());
    w.Text7.setText(QStringLiteral("правка"));
    clickSite(QStringLiteral("kino-portal.ru"));
    EXPECT_EQ(w.Text7.text(), w.sLastPost);
    EXPECT_NE(w.Text7.text(), QStringLiteral("правка"));

    // Leaving the mode writes the statistics and rebuilds the lists.
    w.ListBAZA[13].setList(4, QStringLiteral("kino-portal.ru, 1, А, "));
    w.Check20.setValue(0);
    EXPECT_FALSE(w.Frame17.visible());
    EXPECT_TRUE(w.ListView1.visible());
    EXPECT_FALSE(w.PictCom4[8].visible());
    // The line is written with a CRLF ending.
    EXPECT_TRUE(readFile(QStringLiteral("DateKP/Stat.kpb")).contains(QStringLiteral("kino-portal.ru, 1, А, \r\n")));
    EXPECT_EQ(w.LabS.caption(), QStringLiteral("Шаблоны: 1 / 2"));
}

TEST_F(SelectionTest, InTheSiteSettingsModeThePostStaysHiddenUnderThePanel)
{
    // Sites with notes and without: a site without notes runs no preview refresh while it is
    // selected, and the post must not stay shown (and able to take keys) under the panel.
    Form1& w = f();
    // Sites with notes and without are both covered, because only notes trigger a preview refresh
    // that could re-show Text7.
    for (const QString& site : {QStringLiteral("kino-portal.ru"), QStringLiteral("shirokii.ru"),
                                QStringLiteral("bez-vida.ru")}) {
        w.Check20.setValue(0);
        clickSite(site);
        EXPECT_TRUE(w.Text7.visible()) << site.toStdString();
        w.Check20.setValue(1);
        EXPECT_TRUE(w.Frame17.visible()) << site.toStdString();
        EXPECT_FALSE(w.Text7.visible()) << site.toStdString();
        // Focusing a hidden control throws, which proves Text7 cannot take keys while hidden.
        EXPECT_THROW(w.Text7.setFocus(), rt::RuntimeError) << site.toStdString();
    }
    // Leaving the mode shows the post again.
    w.Check20.setValue(0);
    EXPECT_TRUE(w.Text7.visible());
}

TEST_F(SelectionTest, SiteSettingsModeOnAnEmptyBlackListClearsEverything)
{
    // Option11 selects the black list; in this fixture it is empty, so the mode finds no site to
    // show.
    f().Option11.setValue(true);
    f().Check20.setValue(1);
    Form1& w = f();
    EXPECT_TRUE(w.Text7.text().isEmpty());
    EXPECT_TRUE(w.Text6.caption().isEmpty());
    EXPECT_FALSE(w.Text7.visible());
    EXPECT_FALSE(w.Frame17.visible());
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &w.Command24, &w.Command25, &w.Command26, &w.Command28, &w.Command10, &w.Command37, &w.Command40})
        EXPECT_FALSE(c->enabled()) << c->name().toStdString();
    // Only the add-sites button stays enabled, so sites can still be added to an empty list.
    EXPECT_TRUE(w.Command27.enabled());
}

// ---- The constructor view ----------------------------------------------------------------

// The 35 option lists of the constructor panel, as start-up builds them: fourteen items each;
// the heading option (7) offers the download headings, the host-name style option (19) the
// four styles.
class ConstructorTest : public SelectionTest {
protected:
    // Fills Combo[0..34], loading any box that does not exist yet. Each box is cleared first, so
    // repeated SetUp does not duplicate items.
    void SetUp() override
    {
        SelectionTest::SetUp();
        for (int k = 0; k <= 34; ++k) {
            forms::ComboBox& box = f().Combo.exists(k) ? f().Combo[k] : f().Combo.load(k);
            box.clear();
            // Option 7 takes Combo6's first twelve items, then "v12" and "v13". Option 19 takes
            // Combo7's four items. Every other box gets "v0" to "v13".
            for (int i = 0; i < (k == 19 ? 4 : 14); ++i)
                box.addItem(k == 7 && i < 12 ? f().Combo6.list(i) : k == 19 ? f().Combo7.list(i) : QStringLiteral("v%1").arg(i));
        }
    }
    // A constructor code: " 0", the host-name style digit, a blank, then two digits and a
    // blank for each option.
    static QString code(int style, const QVector<int>& options)
    {
        // For example, code(3, {5, 10}) gives " 03 05 10 ". The length is 4 + 3 × options, so 35
        // options give 109 and 28 give 88.
        QString c = QStringLiteral(" 0%1 ").arg(style);
        for (int v : options) c += QStringLiteral("%1 ").arg(v, 2, 10, QChar(u'0'));
        return c;
    }
    void addSite(const QString& name, const QString& settings)
    {
        // The new row has the constructor view and the code as its settings. Columns 10 and 13 and
        // List7 each get a matching entry.
        sitebase::appendRecord(f(), {name, "0", "ВИД КОНСТРУКТОР", "2", "1", "0", settings, "+++"});
        f().ListBAZA[10].addItem(QStringLiteral("-"));
        f().ListBAZA[13].addItem(name + QStringLiteral(", 0, П, "));
        f().List7.addItem(name);
    }
    QVector<int> optionIndexes()
    {
        QVector<int> v;
        // Reads the list index of each of the 35 option boxes in order.
        for (int k = 0; k <= 34; ++k) v << f().Combo[k].listIndex();
        return v;
    }
};

TEST_F(ConstructorTest, CodesUnpackIntoTheOptionListsAndStoreBackWhole)
{
    QVector<int> full;
    // Option j is (j × 5) mod 14; for example, option 3 is 1. All values stay inside the fourteen
    // items.
    for (int j = 0; j <= 34; ++j) full << (j * 5) % 14;
    // Option 19 has only four items, so it gets 2.
    full[19] = 2;
    const QString fullCode = code(3, full);
    ASSERT_EQ(rt::Len(fullCode), 109);
    addSite(QStringLiteral("konstruktor.ru"), fullCode);

    // The older code carries options 0 to 27.
    QVector<int> old;
    // Option j is 13 − (j mod 14); options 0 and 14 are both 13.
    for (int j = 0; j <= 27; ++j) old << 13 - (j % 14);
    old[19] = 3;
    const QString oldCode = code(1, old);
    ASSERT_EQ(rt::Len(oldCode), 88);
    addSite(QStringLiteral("staryi-kod.ru"), oldCode);

    clickSite(QStringLiteral("konstruktor.ru"));
    EXPECT_TRUE(p.boxes.isEmpty());
    EXPECT_EQ(f().Combo4.text(), QStringLiteral("ВИД КОНСТРУКТОР"));
    // The style digit 3 in the code does not reach Combo7, which shows 0.
    EXPECT_EQ(f().Combo7.listIndex(), 0);
    EXPECT_EQ(optionIndexes(), full);

    clickSite(QStringLiteral("staryi-kod.ru"));
    EXPECT_TRUE(p.boxes.isEmpty());
    const QVector<int> got = optionIndexes();
    EXPECT_EQ(got.mid(0, 28), old);
    // The full news' picture options follow the short news'.
    EXPECT_EQ(got.mid(29, 4), old.mid(0, 4));

    // Stored again, the code is rebuilt from the lists; the style digit is option 19's.
    clickSite(QStringLiteral("konstruktor.ru"));
    // Storing rebuilds the code from the boxes. Combo7 then takes option 19's index, so the style
    // digit becomes 2.
    f().Command26.press();
    const int r = int(f().List1.items().indexOf(QStringLiteral("konstruktor.ru")));
    EXPECT_EQ(f().Combo7.listIndex(), full[19]);
    EXPECT_EQ(f().ListBIG.list(r), code(full[19], full));
    // The code already starts with a blank, so it follows "0," directly.
    EXPECT_TRUE(readFile(QStringLiteral("DateKP/Baza.kpb"))
                    .contains(QStringLiteral("konstruktor.ru, 0, ВИД КОНСТРУКТОР, 2, 1, 0,") + code(full[19], full) +
                              QStringLiteral("\r\n+++\r\n")));
}

// ---- Storing the settings ---------------------------------------------------------------

class StoreTest : public SelectionTest {};

TEST_F(StoreTest, NoViewChosenIsRefusedAndNothingWritten)
{
    clickSite(QStringLiteral("bez-vida.ru"));
    // The file bytes are kept to prove that a refused store leaves Baza.kpb untouched.
    const QByteArray baza = pf.readBytes(QStringLiteral("DateKP/Baza.kpb"));
    f().Text10.setText(QStringLiteral("изменено"));
    f().Command26.press();
    ASSERT_FALSE(p.boxes.isEmpty());
    EXPECT_EQ(p.lastBox().text, QStringLiteral("ВНИМАНИЕ!\r\n\r\nНе выбран шаблон"));
    EXPECT_EQ(p.lastBox().title, QStringLiteral("Kipora KR v 2.7.1 - Ошибка"));
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Baza.kpb")), baza);
    // The edited notes did not reach the row either.
    EXPECT_EQ(f().ListCOMMENT.list(row(QStringLiteral("bez-vida.ru"))), QStringLiteral("+++"));
}

TEST_F(StoreTest, ThePanelGoesIntoTheRowAndTheFiles)
{
    clickSite(QStringLiteral("bez-vida.ru"));
    Form1& w = f();
    w.Combo1.setListIndex(12);
    w.Combo4.setText(QStringLiteral("ВИД3 (Hide)"));
    w.Combo5.setListIndex(7);
    w.Combo6.setListIndex(11);
    w.Combo7.setListIndex(3);
    // Items 1 and 4 are selected; the store joins them with ", " and a trailing ", ".
    for (int i = 0; i < w.ListNoFO.listCount(); ++i) w.ListNoFO.setSelected(i, i == 1 || i == 4);
    w.Text10.setText(QStringLiteral("+++с плюсами"));
    w.Command26.press();

    const int r = row(QStringLiteral("bez-vida.ru"));
    EXPECT_EQ(col(1).at(r), QStringLiteral("12"));
    EXPECT_EQ(col(2).at(r), QStringLiteral("ВИД3 (Hide)"));
    EXPECT_EQ(col(3).at(r), QStringLiteral("11"));
    EXPECT_EQ(col(4).at(r), QStringLiteral("7"));
    const QString hosts = w.ListNoFO.list(1) + ", " + w.ListNoFO.list(4) + ", ";
    EXPECT_EQ(col(10).at(r), hosts);
    EXPECT_TRUE(readFile(QStringLiteral("DateKP/Baza.kpb"))
                    .contains(QStringLiteral("bez-vida.ru, 12, ВИД3 (Hide), 11, 7, 0, 3\r\n++++++с плюсами\r\n")));
    EXPECT_EQ(rt::ReadLines(readFile(QStringLiteral("DateKP/NoFO.kpb"))).at(r), hosts);

    // Selected again, the site shows what was stored, the notes whole.
    clickSite(QStringLiteral("kino-portal.ru"));
    clickSite(QStringLiteral("bez-vida.ru"));
    // Reloading drops one "+++" prefix, so the notes come back exactly as typed.
    EXPECT_EQ(w.Text10.text(), QStringLiteral("+++с плюсами"));
    EXPECT_EQ(w.Combo6.listIndex(), 11);

    for (int i = 0; i < w.ListNoFO.listCount(); ++i) w.ListNoFO.setSelected(i, false);
    w.Command26.press();
    // With no host selected, the column stores "-".
    EXPECT_EQ(col(10).at(r), QStringLiteral("-"));
}

TEST_F(StoreTest, StoringFromCodeIntoARowThePanelWasNotLoadedForOnlySavesTheFiles)
{
    clickSite(QStringLiteral("kino-portal.ru"));
    // A rebuild of the lists makes the template current; the panel still shows the site.
    sitebase::RefreshSiteLists(f());
    ASSERT_EQ(f().List1.text(), QStringLiteral("Vardel"));
    ASSERT_FALSE(f().Command26.enabled());
    // Baza.kpb is removed so that its reappearance proves the press wrote the files.
    pf.remove(QStringLiteral("DateKP/Baza.kpb"));
    f().Command26.press();
    // Row 0 keeps its own view, number and notes; the panel was not written into it.
    EXPECT_EQ(col(2).at(0), QStringLiteral("Vardel BR"));
    EXPECT_EQ(col(1).at(0), QStringLiteral("0"));
    EXPECT_EQ(f().ListCOMMENT.list(0), QStringLiteral("+++"));
    EXPECT_TRUE(pf.exists(QStringLiteral("DateKP/Baza.kpb")));
}

} // namespace
