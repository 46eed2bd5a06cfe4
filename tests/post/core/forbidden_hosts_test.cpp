// The current site's refused file hosts that occur in the links, and their selection in the
// host list of the site settings.
#include "post/core/BuildRig.h"

#include <gtest/gtest.h>

using namespace post_test;

namespace {

// The host list of the site settings. Its last entry starts with a capital, so the letter case of
// the match can be tested.
const QStringList HostList = {"fayloteka.com", "gruzovik.cc", "megasklad.org", "Upvagon.com"};

struct RefusedCase {
    const char* name;
    QString refused;          // the site's ForbiddenHosts
    QString links;            // Text5
    QStringList linkHosts;    // expected ListBAZA(11)
    QStringList selected;     // expected selection of ListNoFO
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class ForbiddenHosts : public ::testing::TestWithParam<RefusedCase> {
protected:
    BuildRig rig;
    Form1& f = rig.f();

    // multiSelect 1 lets several hosts be selected at once.
    void SetUp() override
    {
        for (const QString& h : HostList) f.ListNoFO.addItem(h);
        f.ListNoFO.multiSelect = 1;
    }

    QStringList selectedHosts() const
    {
        QStringList s;
        for (int i = 0; i < f.ListNoFO.listCount(); ++i)
            if (f.ListNoFO.selected(i)) s << f.ListNoFO.list(i);
        return s;
    }
};

TEST_P(ForbiddenHosts, RefusedHostsInTheLinksAndTheirSelection)
{
    const RefusedCase& c = GetParam();
    Site s;
    s.refused = c.refused;
    rig.addSite(s);
    f.CurrentSiteIndex = 0;
    f.Text5.setText(c.links);
    // Left over from another site: cleared first.
    f.ListBAZA[11].addItem(QStringLiteral("old.host"));
    // Row 0 is selected beforehand, so the cases show that the selection is rebuilt: in "none
    // refused" it ends with nothing selected.
    f.ListNoFO.setSelected(0, true);

    post::ExpandForbiddenHosts(f);
    EXPECT_EQ(f.ListBAZA[11].items(), c.linkHosts);
    EXPECT_EQ(selectedHosts(), c.selected);
    // No current item is left in the host list afterwards.
    EXPECT_EQ(f.ListNoFO.listIndex(), -1);
    EXPECT_TRUE(rig.platform().boxes.isEmpty());

    // A second run gives the same.
    post::ExpandForbiddenHosts(f);
    EXPECT_EQ(f.ListBAZA[11].items(), c.linkHosts);
    EXPECT_EQ(selectedHosts(), c.selected);
}

// Going by the cases: ForbiddenHosts is split at ", ", and "-" means none. A refused host enters
// ListBAZA(11) when it occurs in Text5 as a case-sensitive substring, even inside a longer host,
// whether or not the host list has it. Every refused host that the host list holds with the same
// case is selected, whether or not the links hold it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForbiddenHosts,
    ::testing::Values(
        RefusedCase{"none refused", "-", "http://gruzovik.cc/1", {}, {}},
        RefusedCase{"only the second occurs", "gruzovik.cc, megasklad.org, ",
                    "http://megasklad.org/1\r\nhttp://pereliv.cc/2", {"megasklad.org"},
                    {"gruzovik.cc", "megasklad.org"}},
        RefusedCase{"found inside a text line", "fayloteka.com, ", "см. fayloteka.com", {"fayloteka.com"},
                    {"fayloteka.com"}},
        RefusedCase{"found inside a longer host", "fayloteka.com, ", "http://myfayloteka.com/x",
                    {"fayloteka.com"}, {"fayloteka.com"}},
        RefusedCase{"other letter case in the links", "gruzovik.cc, ", "http://GRUZOVIK.cc/1", {},
                    {"gruzovik.cc"}},
        RefusedCase{"other letter case in the host list", "upvagon.com, ", "http://upvagon.com/1",
                    {"upvagon.com"}, {}},
        RefusedCase{"not in the host list", "pereliv.cc, ", "http://pereliv.cc/1", {"pereliv.cc"}, {}},
        RefusedCase{"empty links", "gruzovik.cc, ", "", {}, {"gruzovik.cc"}},
        // Comma without a blank: the next host keeps its first character.
        RefusedCase{"comma without a blank", "gruzovik.cc,megasklad.org, ",
                    "http://gruzovik.cc/1\r\nhttp://megasklad.org/2", {"gruzovik.cc", "megasklad.org"},
                    {"gruzovik.cc", "megasklad.org"}},
        // The last host without its ", " still counts.
        RefusedCase{"last host without its separator", "gruzovik.cc, megasklad.org",
                    "http://gruzovik.cc/1\r\nhttp://megasklad.org/2", {"gruzovik.cc", "megasklad.org"},
                    {"gruzovik.cc", "megasklad.org"}},
        RefusedCase{"a single host alone", "megasklad.org", "http://megasklad.org/2", {"megasklad.org"},
                    {"megasklad.org"}}));

TEST(ForbiddenHostsRow, NoCurrentRowMeansNoRefusedHosts)
{
    BuildRig rig;
    Form1& f = rig.f();
    Site s;
    s.refused = QStringLiteral("gruzovik.cc, ");
    rig.addSite(s);
    f.Text5.setText(QStringLiteral("http://gruzovik.cc/1"));
    // Row -1 and row 5, past the only site, both count as no current row. old.host is added before
    // each run to show that the list is emptied.
    for (int row : {-1, 5}) {
        f.CurrentSiteIndex = row;
        f.ListBAZA[11].addItem(QStringLiteral("old.host"));
        post::ExpandForbiddenHosts(f);
        EXPECT_EQ(f.ListBAZA[11].listCount(), 0) << row;
    }
    EXPECT_TRUE(rig.platform().boxes.isEmpty());
}

// A base can hold more sites than a 16-bit index reaches: the rows past it are rows like
// any other.
TEST(ForbiddenHostsRow, ARowPastTheSixteenBitRangeIsReadLikeAnyOther)
{
    BuildRig rig;
    Form1& f = rig.f();
    Site s;
    // 40000 filler sites put the last one at row 40000, above 32767, the largest signed 16-bit
    // value.
    for (int i = 0; i < 40000; ++i) {
        s.name = QStringLiteral("site%1.test").arg(i);
        rig.addSite(s);
    }
    s.name = QStringLiteral("last.test");
    s.refused = QStringLiteral("gruzovik.cc, megasklad.org, ");
    const int last = rig.addSite(s);
    ASSERT_EQ(last, 40000);
    f.Text5.setText(QStringLiteral("http://gruzovik.cc/1"));
    f.CurrentSiteIndex = last;
    post::ExpandForbiddenHosts(f);
    // Only gruzovik.cc occurs in the links, so megasklad.org stays out of ListBAZA(11).
    EXPECT_EQ(f.ListBAZA[11].items(), QStringList{QStringLiteral("gruzovik.cc")});
    EXPECT_TRUE(rig.platform().boxes.isEmpty());
}

} // namespace
