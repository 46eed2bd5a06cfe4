// Naming the file hosts of download links in the four host-name styles.
#include "post/core/BuildRig.h"
#include "post/core/FileHosts.h"
#include "post/core/PostConstants.h"

#include <gtest/gtest.h>

using namespace post_test;

namespace {

// One naming case: expectedHost is what host holds after the call, since NameFileHost rewrites the
// host it is given.
struct NameCase {
    const char* name;
    QString host;
    int style;
    QString expectedName;
    QString expectedHost;   // the host as the link loop groups it afterwards
};

// The style is printed too, because the same case names recur in several styles.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name << " (style " << c.style << ")"; }

class HostNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(HostNames, NameAndGroupingHost)
{
    const NameCase& c = GetParam();
    QString host = c.host;
    // host is a modifiable copy, so the rewritten host can be checked on the next line.
    EXPECT_EQ(post::NameFileHost(host, c.style), c.expectedName);
    EXPECT_EQ(host, c.expectedHost);
}

// Rows of the table used here: gruzovik.cc (ordinary), shkatulka.net (the suffix row),
// kachalka.com.ua (two-part domain), fayloteka.ru (the ".ru" twin of fayloteka.com),
// upvagon.com (no style-3 spelling), filebochka.tv (keeps its domain in style 3),
// sklad-obmena.net (all styles), gruzovik.zerkalka.com (mirror), zaschitka.cc (protection).
INSTANTIATE_TEST_SUITE_P(
    Style0, HostNames,
    ::testing::Values(
        NameCase{"ordinary row as it stands", "gruzovik.cc", 0, "gruzovik.cc", "gruzovik.cc"},
        NameCase{"www removed", "www.gruzovik.cc", 0, "gruzovik.cc", "gruzovik.cc"},
        NameCase{"WWW in capitals stays", "WWW.gruzovik.cc", 0, "WWW.gruzovik.cc", "WWW.gruzovik.cc"},
        NameCase{"subdomain of the suffix row", "dl3.shkatulka.net", 0, "shkatulka.net", "shkatulka.net"},
        NameCase{"all-styles row", "sklad-obmena.net", 0, "sklad-obmena.net", "sklad-obmena.net"},
        NameCase{"mirror row", "gruzovik.zerkalka.com", 0, "gruzovik.ru", "gruzovik.zerkalka.com"},
        NameCase{"protection row", "zaschitka.cc", 0, "depozitarium.net", "zaschitka.cc"},
        NameCase{"protected link glued to its host", "zaschitka.cc=http:", 0, "zaschitka.cc", "zaschitka.cc"},
        NameCase{"capitals stay", "GruzoVik.CC", 0, "GruzoVik.CC", "GruzoVik.CC"},
        NameCase{"empty host", "", 0, "", ""}));

// Going by the style 1 cases: a known row gives its own capitalised spelling with the domain, and
// a mirror or protection row gives the name of the host it stands for. A host glued to "=http:"
// loses that tail, then takes its row if ordinary and a generic form if protected. An unknown host
// gets its first letter raised, and a host in capitals matches no row. Subdomains of the suffix
// row are cut from host itself.
INSTANTIATE_TEST_SUITE_P(
    Style1, HostNames,
    ::testing::Values(
        NameCase{"ordinary row", "gruzovik.cc", 1, "GruzoVik.cc", "gruzovik.cc"},
        NameCase{"two-part domain", "kachalka.com.ua", 1, "KachalKa.com.ua", "kachalka.com.ua"},
        NameCase{"ru twin has its own spelling", "fayloteka.ru", 1, "FayloTeka.ru", "fayloteka.ru"},
        NameCase{"row without style-3 spelling", "upvagon.com", 1, "UpVagon.com", "upvagon.com"},
        NameCase{"subdomain of the suffix row", "s1.shkatulka.net", 1, "Shkatulka.net", "shkatulka.net"},
        NameCase{"all-styles row", "sklad-obmena.net", 1, "Sklad-Obmena.net", "sklad-obmena.net"},
        NameCase{"mirror row", "gruzovik.zerkalka.com", 1, "GruzoVik.ru", "gruzovik.zerkalka.com"},
        NameCase{"protection row", "zaschitka.cc", 1, "Depozitarium.net", "zaschitka.cc"},
        NameCase{"glued protected host: generic", "zaschitka.cc=http:", 1, "Zaschitka.cc", "zaschitka.cc"},
        NameCase{"glued ordinary host: its row", "gruzovik.cc=http:", 1, "GruzoVik.cc", "gruzovik.cc"},
        NameCase{"unknown host: first letter up", "novyhost.org", 1, "Novyhost.org", "novyhost.org"},
        NameCase{"capitals are no key", "GRUZOVIK.cc", 1, "GRUZOVIK.cc", "GRUZOVIK.cc"},
        NameCase{"empty host", "", 1, "", ""}));

// Style 2 cuts one last label of two or three letters and keeps the case: "kachalka.com.ua" gives
// "kachalka.com" and "name.xy.xyz" gives "name.xy". A last label of one letter or of four stays,
// and a host that is only a domain gives an empty name.
INSTANTIATE_TEST_SUITE_P(
    Style2, HostNames,
    ::testing::Values(
        NameCase{"two-letter domain cut", "gruzovik.cc", 2, "gruzovik", "gruzovik.cc"},
        NameCase{"three-letter domain cut", "megasklad.org", 2, "megasklad", "megasklad.org"},
        NameCase{"two-part domain: one label cut", "kachalka.com.ua", 2, "kachalka.com", "kachalka.com.ua"},
        NameCase{"two short labels: one cut", "name.xy.xyz", 2, "name.xy", "name.xy.xyz"},
        NameCase{"four-letter domain stays", "zakachka.info", 2, "zakachka.info", "zakachka.info"},
        NameCase{"one-letter label stays", "host.x", 2, "host.x", "host.x"},
        NameCase{"no lower-casing", "GruzoVik.cc", 2, "GruzoVik", "GruzoVik.cc"},
        NameCase{"all-styles row", "sklad-obmena.net", 2, "sklad-obmena", "sklad-obmena.net"},
        NameCase{"mirror row", "gruzovik.zerkalka.com", 2, "gruzovik", "gruzovik.zerkalka.com"},
        NameCase{"protection row", "zaschitka.cc", 2, "depozitarium", "zaschitka.cc"},
        NameCase{"glued protected host: generic", "zaschitka.cc=http:", 2, "zaschitka", "zaschitka.cc"},
        NameCase{"only a domain: no name", ".ab", 2, "", ".ab"},
        NameCase{"empty host", "", 2, "", ""}));

// Style 3 drops the domain: rows use their spelling without it, except filebochka.tv and
// zakachka.info, which keep theirs. fayloteka.ru shares the fayloteka.com spelling. A row without
// a style-3 spelling and an unknown host get the generic form with the first letter raised. Both
// short labels of "name.xy.xyz" go, while a long last label stays. www and subdomains are cut, so
// host ends as "shkatulka.net".
INSTANTIATE_TEST_SUITE_P(
    Style3, HostNames,
    ::testing::Values(
        NameCase{"ordinary row", "gruzovik.cc", 3, "GruzoVik", "gruzovik.cc"},
        NameCase{"two-part domain", "kachalka.com.ua", 3, "KachalKa", "kachalka.com.ua"},
        NameCase{"ru twin shares the com spelling", "fayloteka.ru", 3, "FayloTeka", "fayloteka.ru"},
        NameCase{"row without style-3 spelling: generic", "upvagon.com", 3, "Upvagon", "upvagon.com"},
        NameCase{"row keeping its domain", "filebochka.tv", 3, "FileBochka.tv", "filebochka.tv"},
        NameCase{"last row keeping its domain", "zakachka.info", 3, "ZaKachka.info", "zakachka.info"},
        NameCase{"two short labels: both cut", "name.xy.xyz", 3, "Name", "name.xy.xyz"},
        NameCase{"unknown host", "novyhost.org", 3, "Novyhost", "novyhost.org"},
        NameCase{"long domain stays", "ab.verylongtld", 3, "Ab.verylongtld", "ab.verylongtld"},
        NameCase{"all-styles row", "sklad-obmena.net", 3, "Sklad-Obmena", "sklad-obmena.net"},
        NameCase{"mirror row", "gruzovik.zerkalka.com", 3, "GruzoVik", "gruzovik.zerkalka.com"},
        NameCase{"protection row", "zaschitka.cc", 3, "Depozitarium", "zaschitka.cc"},
        NameCase{"subdomain of the suffix row", "www.s2.shkatulka.net", 3, "Shkatulka", "shkatulka.net"},
        NameCase{"only a domain: no name", ".ab", 3, "", ".ab"},
        NameCase{"empty host", "", 3, "", ""}));

// Any other style, here 4 and -1, gives no name, yet the host is still normalised.
INSTANTIATE_TEST_SUITE_P(
    OtherStyles, HostNames,
    ::testing::Values(
        NameCase{"no name, host still normalised", "www.gruzovik.cc", 4, "", "gruzovik.cc"},
        NameCase{"nothing selected", "s1.shkatulka.net", -1, "", "shkatulka.net"}));

// Every ordinary row must have a style-1 spelling, and an empty string, whose first character is
// zero, marks a spelling a row lacks. The counts pin 31 ordinary rows, exactly one of them without
// a style-3 spelling, and the first row must be ordinary.
TEST(FileHostTable, HasTheRowKindsTheNamingRelies)
{
    int ordinary = 0, withoutStyle3 = 0;
    for (const auto& row : post::FileHostTable) {
        if (row.kind != post::HostRowKind::Ordinary) continue;
        ++ordinary;
        EXPECT_NE(*row.spelling[1], u'\0') << QString::fromUtf16(row.key).toStdString();
        if (*row.spelling[3] == u'\0') ++withoutStyle3;
    }
    EXPECT_EQ(ordinary, 31);
    EXPECT_EQ(withoutStyle3, 1);
    EXPECT_EQ(post::FileHostTable.front().kind, post::HostRowKind::Ordinary);
    // The designated host and the example hosts are known hosts.
    QString designated = post::DesignatedHost;
    EXPECT_EQ(post::NameFileHost(designated, 1), QStringLiteral("FayloTeka.com"));
    EXPECT_EQ(post::DefaultRefusableHosts.size(), 8);
    EXPECT_EQ(post::DefaultRefusableHosts.first(), post::DesignatedHost);
}

TEST(ProtectedLinks, OnlyALinkCarriedAfterTheFirstEqualsSignIsUnwrapped)
{
    const struct {
        QString link, published;
    } cases[] = {
        {"http://zaschitka.cc/go?u=http://depozitarium.net/f/1", "http://depozitarium.net/f/1"},
        {"http://zaschitka.cc/go?u=https://depozitarium.net/f/1", "https://depozitarium.net/f/1"},
        {"http://zaschitka.cc=http://depozitarium.net/f/1", "http://depozitarium.net/f/1"},
        // Ordinary links with a query string are published whole.
        {"http://gruzovik.cc/get.php?id=42", "http://gruzovik.cc/get.php?id=42"},
        {"http://gruzovik.cc/a?x=1&u=http://y.cc/", "http://gruzovik.cc/a?x=1&u=http://y.cc/"},
        {"http://gruzovik.cc/a=", "http://gruzovik.cc/a="},
        {"http://gruzovik.cc/a", "http://gruzovik.cc/a"},
    };
    for (const auto& c : cases) EXPECT_EQ(post::UnwrapProtectedLink(c.link), c.published) << c.link.toStdString();
}

// press sets the host and the link that ComFOvid reads, then runs it. ComFOvid writes the name to
// sFOName and the normalised host and link back into sFOHost and sLink.
class ComFOvidPress : public ::testing::Test {
protected:
    BuildRig rig;
    Form1& f = rig.f();

    void press(const QString& host, const QString& link)
    {
        f.sFOHost = host;
        f.sLink = link;
        post::ComFOvid(f);
    }
};

TEST_F(ComFOvidPress, TakesTheStyleOfTheSelectedSiteAndFollowsTheSelection)
{
    Site a;
    // The leading blank in " 2" still reads as style 2.
    a.style = QStringLiteral(" 2");
    Site b;
    b.style = QStringLiteral("3");
    rig.addSite(a);
    rig.addSite(b);
    // List1 selects row 1 while CurrentSiteIndex is 0. The press makes row 1 current and names the
    // host in that row's style 3.
    f.List1.setListIndex(1);
    f.CurrentSiteIndex = 0;
    press(QStringLiteral("www.gruzovik.cc"), QStringLiteral("http://zaschitka.cc/go?u=http://depozitarium.net/1"));
    EXPECT_EQ(f.CurrentSiteIndex, 1);
    EXPECT_EQ(f.sFOName, QStringLiteral("GruzoVik"));
    EXPECT_EQ(f.sFOHost, QStringLiteral("gruzovik.cc"));
    EXPECT_EQ(f.sLink, QStringLiteral("http://depozitarium.net/1"));

    f.List1.setListIndex(0);
    press(QStringLiteral("gruzovik.cc"), QStringLiteral("http://gruzovik.cc/1"));
    EXPECT_EQ(f.sFOName, QStringLiteral("gruzovik"));

    // No site selected: the style of the last press, and no current row.
    f.List1.setListIndex(-1);
    press(QStringLiteral("megasklad.org"), QStringLiteral("http://megasklad.org/1"));
    EXPECT_EQ(f.CurrentSiteIndex, -1);
    EXPECT_EQ(f.sFOName, QStringLiteral("megasklad"));
}

TEST_F(ComFOvidPress, SettingsThatHoldNoNumberGiveStyle0)
{
    Site s;
    // A style text that holds no number counts as style 0, which names the host as it stands.
    s.style = QStringLiteral("abc");
    rig.addSite(s);
    f.List1.setListIndex(0);
    press(QStringLiteral("gruzovik.cc"), QStringLiteral("http://gruzovik.cc/1"));
    EXPECT_EQ(f.sFOName, QStringLiteral("gruzovik.cc"));
}

TEST_F(ComFOvidPress, ConstructorSiteTakesTheStyleOfItsOptionList)
{
    Site s;
    s.view = QStringLiteral("ВИД КОНСТРУКТОР");
    s.style = QStringLiteral(" 0 1 ");
    rig.addSite(s);
    f.List1.setListIndex(0);
    // Combo index 19 is loaded only when it is missing.
    if (!f.Combo.exists(19)) f.Combo.load(19);
    for (const char* item : {"a", "b", "c", "d"}) f.Combo[19].addItem(QString::fromLatin1(item));
    // With item 3 of the four in Combo(19) chosen, the name comes out as style 3 gives it for an
    // ordinary row.
    f.Combo[19].setListIndex(3);
    press(QStringLiteral("gruzovik.cc"), QStringLiteral("http://gruzovik.cc/1"));
    EXPECT_EQ(f.sFOName, QStringLiteral("GruzoVik"));

    // Nothing chosen: no name, but the host and the link are still normalised.
    f.Combo[19].setListIndex(-1);
    press(QStringLiteral("www.gruzovik.cc"), QStringLiteral("http://zaschitka.cc/?u=http://depozitarium.net/2"));
    EXPECT_EQ(f.sFOName, QString());
    EXPECT_EQ(f.sFOHost, QStringLiteral("gruzovik.cc"));
    EXPECT_EQ(f.sLink, QStringLiteral("http://depozitarium.net/2"));
}

} // namespace
