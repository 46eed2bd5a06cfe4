// The classic views ВИД1 … ВИД4: the post, its section marks and the view's description for
// small news, built as the site selection builds them.
#include "post/classic/ClassicViews.h"
#include "post/core/BuildRig.h"
#include "post/core/PostConstants.h"

#include <gtest/gtest.h>

using namespace post_test;

namespace {

using Builder = void (*)(Form1&);
// Index 0 is empty so that Builders[n] is the builder of ВИД<n>; the loops below run n from 1 to 4
// and never reach the null entry.
const Builder Builders[] = {nullptr, post::ComVID1, post::ComVID2, post::ComVID3, post::ComVID4};

// The builder of a view name "ВИД<n> (…)".
Builder builderOf(const QString& view) { return Builders[view.mid(3, 1).toInt()]; }

// The form a picture address takes in the post in every picture mode except 1, where the bare
// address is written instead.
QString pic(const QString& address) { return "[center][img]" + address + "[/img][/center]"; }

// Three picture addresses: P opens the short news, P2 follows the short text, P3 opens the full
// news, so the tests can tell which picture lands where.
const QString P = QStringLiteral("http://kartinkin.net/i/shot1.jpg");
const QString P2 = QStringLiteral("http://kartinkin.net/i/shot2.jpg");
const QString P3 = QStringLiteral("http://kartinkin.net/i/shot3.jpg");

// Links: A… of gruzovik.cc (style 1: "GruzoVik.cc"), B of megasklad.org ("MegaSklad.org"),
// D… of the designated host fayloteka.com, Z… protected by zaschitka.cc (carrying links of
// depozitarium.net), S… on subdomains of shkatulka.net.
const QString A = QStringLiteral("http://gruzovik.cc/f/1");
const QString A2 = QStringLiteral("http://www.gruzovik.cc/f/2");
const QString A3 = QStringLiteral("http://gruzovik.cc/f/3");
const QString B = QStringLiteral("http://megasklad.org/x/1");
const QString D1 = QStringLiteral("http://fayloteka.com/d/1");
const QString D2 = QStringLiteral("http://fayloteka.com/d/2");
// Protected links: a view that unwraps one writes the address after "u=" and names that inner
// host, while ЗАЛИТО НА keeps the protecting host.
const QString Z1 = QStringLiteral("http://zaschitka.cc/go?u=http://depozitarium.net/f/1");
const QString Z2 = QStringLiteral("http://zaschitka.cc/go?u=http://depozitarium.net/f/2");
// Two different subdomains of one suffix: ВИД1 and ВИД3 put them in one run, ВИД2 opens a new run
// for each.
const QString S1 = QStringLiteral("http://dl1.shkatulka.net/a");
const QString S2 = QStringLiteral("http://dl2.shkatulka.net/b");

// The opening tag and link only; each case writes the name with "[/url]" and whatever closing
// wrappers end the block, so a name string carries the end of its line.
QString closed(const QString& link, const QString& name) { return "[url=" + link + "]" + name; }
QString open(const QString& link) { return "[url]" + link + "[/url]"; }

// The link-style line of the description for views with closed links, shared by ВИД1 and ВИД3.
const QString Closed = QStringLiteral("Закрытые ссылки по центру с [quote]");
// The link-style line of "ВИД<n> (Стандарт)": closed links in ВИД1 and ВИД3, open in ВИД2 and ВИД4.
const QString StandardLinkStyle[] = {{}, Closed, "Открытые ссылки по центру с [quote]", Closed,
                                     "Открытые ссылки по центру с [quote]"};

// Text and marks are compared apart so that a failure shows which of the two differs.
void expectBuilt(const BuildRig& rig, const QStringList& lines)
{
    const Marked expected = marked(lines);
    const Marked got = rig.result();
    EXPECT_EQ(got.text, expected.text);
    EXPECT_EQ(got.marks, expected.marks);
}

// ---- The worked example -----------------------------------------------------------------------

Draft workedDraft()
{
    // Two short-news text lines that the views join into one, a full news whose two empty lines
    // shrink to one, and two links of one host followed by one of another.
    Draft d;
    d.title = QStringLiteral("Игра");
    d.tags = QStringLiteral("гонки, экшен");
    d.shortNews = QStringList{P, "Первая строка.", "Вторая."};
    d.fullNews = QStringList{"Полная один.", "", "", "Полная два."};
    d.info = QStringList{"Размер: 1 ГБ"};
    d.links = QStringList{A, A2, B};
    return d;
}

// Heading "1" gives the "[b]Скачать:[/b]" download heading, and mainHost "1" adds " c
// FAYLOTEKA.COM" to the description's link-style line.
Site workedSite(const QString& view, const QString& pictureMode)
{
    Site s;
    s.view = view;
    s.heading = QStringLiteral("1");
    s.picture = pictureMode;
    s.mainHost = QStringLiteral("1");
    return s;
}

// The post of the worked example; with the pictures uploaded to the site (picture mode 1) the
// bare addresses stay outside the copied short and full news.
QStringList workedPost(bool pictureOnSite)
{
    // In mode 1 the short news gets the bare address, then its start mark on a line of its own; in
    // any other mode the mark comes before the wrapped picture.
    const QStringList shortPicture = pictureOnSite ? QStringList{P, "¦"} : QStringList{"¦" + pic(P), ""};
    // In mode 1 the full news opens with the bare address and an empty line, and its start mark
    // falls just before the copied short text.
    const QStringList fullPicture = pictureOnSite ? QStringList{P, "", "¦Первая строка.Вторая."}
                                                  : QStringList{"¦" + pic(P), "", "Первая строка.Вторая."};
    // Each section is a separator, its heading, a separator, the marked body and two empty lines;
    // A and A2 form one run and so become part1 and part2, while B, alone, gets no part number.
    return QStringList{SEP, "НАЗВАНИЕ:", SEP, "¦Игра¦", "", "", SEP, "ТЕГИ:", SEP, "¦гонки, экшен¦", "", "",
                       SEP, "КРАТКАЯ НОВОСТЬ:", SEP}
           + shortPicture + QStringList{"Первая строка.Вторая.¦", "", "", SEP, "ПОЛНАЯ НОВОСТЬ:", SEP}
           + fullPicture
           + QStringList{" ", "Полная один.", "", "Полная два.", " ", " ", "Размер: 1 ГБ", " ", " ",
                         "[quote][center][b]Скачать:[/b]", "",
                         closed(A, "GruzoVik.cc/part1[/url]"),
                         closed(A2, "GruzoVik.cc/part2[/url]"),
                         closed(B, "MegaSklad.org[/url][/center][/quote]¦"), "", "",
                         SEP, "ЗАЛИТО НА:", SEP, "gruzovik.cc, megasklad.org"};
}

TEST(ClassicView1, WorkedExample)
{
    BuildRig rig;
    rig.f().HotKeys5.setEnabled(true);
    rig.setDraft(workedDraft());
    rig.build(rig.addSite(workedSite("ВИД1 (Стандарт)", "2")), post::ComVID1);

    expectBuilt(rig, workedPost(false));
    // The first mark lies after SEP, "НАЗВАНИЕ:" and SEP, each ended by CR LF: 36 + 2 + 9 + 2 + 36
    // + 2 = 87, the offset where "Игра" starts.
    Form1& f = rig.f();
    // The first start mark: a 36-character separator, a 9-character label and three CR LF.
    EXPECT_EQ(f.ListHK.list(0), QStringLiteral("87"));
    // The description is the view name, the link-style line with the main host, and the picture
    // line for mode 2.
    EXPECT_EQ(f.Label1.caption(), "Шаблон: ВИД1 (Стандарт)\r\n" + Closed +
                                      " c FAYLOTEKA.COM\r\nКартинку размещать по центру и заливать на KARTINKIN.NET");
    EXPECT_FALSE(f.HotKeys5.enabled());
    // The hosts written in ЗАЛИТО НА, one list item each.
    EXPECT_EQ(f.ListFO.items(), (QStringList{"gruzovik.cc", "megasklad.org"}));
}

TEST(ClassicView1, WorkedExampleWithPicturesUploadedToTheSite)
{
    BuildRig rig;
    rig.setDraft(workedDraft());
    rig.build(rig.addSite(workedSite("ВИД1 (Стандарт)", "1")), post::ComVID1);

    expectBuilt(rig, workedPost(true));
    EXPECT_EQ(rig.f().Label1.caption(), "Шаблон: ВИД1 (Стандарт)\r\n" + Closed +
                                            " c FAYLOTEKA.COM\r\nКартинку размещать по центру и заливать на САЙТ");
}

// A build repeated on the same row must replace the post, marks and description rather than add to
// them; the listCount of 8 shows the marks are not counted twice.
TEST(ClassicViews, ASecondBuildGivesTheSamePostMarksAndDescription)
{
    for (const char* view : {"ВИД1 (Hide)", "ВИД2 (Стандарт)", "ВИД3 (Ссылки слева)", "ВИД4 (Hide Ссылки слева)"}) {
        BuildRig rig;
        Draft d = workedDraft();
        // A text line, a link of the designated host and a protected link, together with a refused
        // host, so that every kind of link line takes part in the rebuild.
        d.links << "текст" << D1 << Z1;
        d.notes = QStringLiteral("Заметка");
        rig.setDraft(d);
        Site s = workedSite(view, "1");
        s.refused = QStringLiteral("megasklad.org, ");
        const int row = rig.addSite(s);
        rig.build(row, builderOf(view));
        const Marked first = rig.result();
        const QString label = rig.f().Label1.caption();
        rig.build(row, builderOf(view));
        EXPECT_EQ(rig.f().Text7.text(), first.text) << view;
        EXPECT_EQ(rig.f().ListHK.items(), first.marks) << view;
        EXPECT_EQ(rig.f().Label1.caption(), label) << view;
        // Eight marks: a start and an end for the title, the tags, the short news and the full
        // news.
        EXPECT_EQ(rig.f().ListHK.listCount(), 8) << view;
    }
}

// ---- Every field empty --------------------------------------------------------------------------

TEST(ClassicViews, EveryFieldEmpty)
{
    // Every view gets the same empty draft; only ВИД1 differs, by its ЗАЛИТО НА section.
    for (int n = 1; n <= 4; ++n) {
        const QString view = QStringLiteral("ВИД%1 (Стандарт)").arg(n);
        BuildRig rig;
        Draft d;
        // The category is emptied as well, so that no field of the draft holds anything.
        d.category.clear();
        rig.setDraft(d);
        rig.build(rig.addSite(workedSite(view, "0")), Builders[n]);

        // With no tags the tags section loses its heading and blank lines, and both of its marks
        // sit right before the short news separator; the empty link block keeps only its heading
        // and wrappers.
        QStringList lines = {SEP, "НАЗВАНИЕ:", SEP, "¦¦", "", "",
                             "¦¦" + SEP, "КРАТКАЯ НОВОСТЬ:", SEP, "¦", "", "", "¦", "", "",
                             SEP, "ПОЛНАЯ НОВОСТЬ:", SEP, "¦ ", " ", "[quote][center][b]Скачать:[/b][/center][/quote]¦"};
        // ВИД1 alone ends with a ЗАЛИТО НА section, here with an empty host list.
        if (n == 1) lines << "" << "" << SEP << "ЗАЛИТО НА:" << SEP << "";
        SCOPED_TRACE(view.toStdString());
        expectBuilt(rig, lines);
        // Picture mode "0" adds no picture line; the link-style line comes from the view number.
        EXPECT_EQ(rig.f().Label1.caption(), "Шаблон: " + view + "\r\n" + StandardLinkStyle[n] + " c FAYLOTEKA.COM");
    }
}

// ---- Link blocks ----------------------------------------------------------------------------------

struct LinkCase {
    // One case of the link block: the view and download heading chosen, the link lines of the
    // draft, and what is expected between the wrappers.
    const char* name;
    QString view;
    QString heading;
    QStringList links;
    QStringList block;      // the lines from the opening wrapper to the closing one
    // Left empty for ВИД2 to ВИД4, which write no ЗАЛИТО НА section.
    QString hosts = {};     // the "ЗАЛИТО НА:" body (ВИД1)
    // The site's refused-hosts field; "-" names no host of these links, so no link is dropped.
    QString refused = QStringLiteral("-");
    // The name style of the links: " 1" gives names such as "GruzoVik.cc", "0" the host in lower
    // case, and "9" an empty name.
    QString style = QStringLiteral(" 1");
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkBlocks : public ::testing::TestWithParam<LinkCase> {};

// The news around the link block: title "T", no tags, short news "S", full news "F", file
// information "I", no pictures, no notes.
TEST_P(LinkBlocks, PostWithItsLinkBlock)
{
    const LinkCase& c = GetParam();
    BuildRig rig;
    Draft d;
    d.title = QStringLiteral("T");
    d.shortNews = QStringList{"S"};
    d.fullNews = QStringList{"F"};
    d.info = QStringList{"I"};
    d.links = c.links;
    rig.setDraft(d);
    Site s;
    s.view = c.view;
    s.heading = c.heading;
    s.refused = c.refused;
    s.style = c.style;
    rig.build(rig.addSite(s), builderOf(c.view));

    QStringList lines = {SEP, "НАЗВАНИЕ:", SEP, "¦T¦", "", "",
                         "¦¦" + SEP, "КРАТКАЯ НОВОСТЬ:", SEP, "¦", "", "S¦", "", "",
                         SEP, "ПОЛНАЯ НОВОСТЬ:", SEP, "¦", "S", " ", "F", " ", " ", "I", " ", " "};
    // The full news end mark follows the last line of the block, so the cases can list their lines
    // without it.
    QStringList block = c.block;
    block.last() += "¦";
    lines << block;
    // ВИД1 alone adds a ЗАЛИТО НА section, with the hosts of the links that were kept, in order.
    if (c.view.startsWith("ВИД1")) lines << "" << "" << SEP << "ЗАЛИТО НА:" << SEP << c.hosts;
    expectBuilt(rig, lines);
}

// Heading 1 opens a block, and an empty line follows it before the first link.
const QString Heading1 = QStringLiteral("[quote][center][b]Скачать:[/b]");

// In ВИД1 the links of one host in a row are numbered part1, part2 and so on, while a link alone
// gets no number; a text line ends a run, empty lines and refused links do not, and a host that
// comes back is listed again. A heading number outside 0 to 11 gives the same block as heading 0.
INSTANTIATE_TEST_SUITE_P(
    View1, LinkBlocks,
    ::testing::Values(
        LinkCase{"one link", "ВИД1 (Стандарт)", "1", {A},
                 {Heading1, "", closed(A, "GruzoVik.cc[/url][/center][/quote]")}, "gruzovik.cc"},
        LinkCase{"run of one host then another", "ВИД1 (Стандарт)", "1", {A, A2, B},
                 {Heading1, "", closed(A, "GruzoVik.cc/part1[/url]"), closed(A2, "GruzoVik.cc/part2[/url]"),
                  closed(B, "MegaSklad.org[/url][/center][/quote]")},
                 "gruzovik.cc, megasklad.org"},
        LinkCase{"text line ends a run", "ВИД1 (Стандарт)", "1", {A, A2, "зеркало:", A3},
                 {Heading1, "", closed(A, "GruzoVik.cc/part1[/url]"), closed(A2, "GruzoVik.cc/part2[/url]"),
                  "зеркало:", closed(A3, "GruzoVik.cc[/url][/center][/quote]")},
                 "gruzovik.cc"},
        LinkCase{"refused host inside a run", "ВИД1 (Стандарт)", "1", {A, B, A2},
                 {Heading1, "", closed(A, "GruzoVik.cc/part1[/url]"),
                  closed(A2, "GruzoVik.cc/part2[/url][/center][/quote]")},
                 "gruzovik.cc", "megasklad.org, "},
        LinkCase{"refused host written with www", "ВИД1 (Стандарт)", "1", {A2, B},
                 {Heading1, "", closed(B, "MegaSklad.org[/url][/center][/quote]")}, "megasklad.org", "gruzovik.cc, "},
        LinkCase{"host coming back is listed again", "ВИД1 (Стандарт)", "1", {A, B, A3},
                 {Heading1, "", closed(A, "GruzoVik.cc[/url]"), closed(B, "MegaSklad.org[/url]"),
                  closed(A3, "GruzoVik.cc[/url][/center][/quote]")},
                 "gruzovik.cc, megasklad.org, gruzovik.cc"},
        LinkCase{"empty lines inside a run", "ВИД1 (Стандарт)", "1", {A, "", "", A2},
                 {Heading1, "", closed(A, "GruzoVik.cc/part1[/url]"), "",
                  closed(A2, "GruzoVik.cc/part2[/url][/center][/quote]")},
                 "gruzovik.cc"},
        LinkCase{"no links", "ВИД1 (Стандарт)", "1", {}, {"[quote][center][b]Скачать:[/b][/center][/quote]"}, ""},
        LinkCase{"https link", "ВИД1 (Стандарт)", "1", {"https://megasklad.org/s/1"},
                 {Heading1, "", closed("https://megasklad.org/s/1", "MegaSklad.org[/url][/center][/quote]")},
                 "megasklad.org"},
        LinkCase{"leading blank makes a text line", "ВИД1 (Стандарт)", "1", {" " + A, A2},
                 {Heading1, "", " " + A, closed(A2, "GruzoVik.cc[/url][/center][/quote]")}, "gruzovik.cc"},
        LinkCase{"host without a slash", "ВИД1 (Стандарт)", "1", {"http://gruzovik.cc"},
                 {Heading1, "", closed("http://gruzovik.cc", "GruzoVik.cc[/url][/center][/quote]")}, "gruzovik.cc"},
        LinkCase{"query string kept whole", "ВИД1 (Стандарт)", "1", {"http://gruzovik.cc/get.php?id=42"},
                 {Heading1, "", closed("http://gruzovik.cc/get.php?id=42", "GruzoVik.cc[/url][/center][/quote]")},
                 "gruzovik.cc"},
        LinkCase{"protected link unwrapped", "ВИД1 (Стандарт)", "1", {Z1},
                 {Heading1, "", closed("http://depozitarium.net/f/1", "Depozitarium.net[/url][/center][/quote]")},
                 "zaschitka.cc"},
        LinkCase{"subdomains of the suffix row form one run", "ВИД1 (Стандарт)", "1", {S1, S2},
                 {Heading1, "", closed(S1, "Shkatulka.net/part1[/url]"),
                  closed(S2, "Shkatulka.net/part2[/url][/center][/quote]")},
                 "shkatulka.net"},
        LinkCase{"style 0", "ВИД1 (Стандарт)", "1", {A},
                 {Heading1, "", closed(A, "gruzovik.cc[/url][/center][/quote]")}, "gruzovik.cc", "-", "0"},
        // Every download heading.
        LinkCase{"heading 0", "ВИД1 (Стандарт)", "0", {A},
                 {"[quote][center]" + closed(A, "GruzoVik.cc[/url][/center][/quote]")}, "gruzovik.cc"},
        LinkCase{"heading 2", "ВИД1 (Стандарт)", "2", {A},
                 {"[quote][center][b]СКАЧАТЬ:[/b]", "", closed(A, "GruzoVik.cc[/url][/center][/quote]")},
                 "gruzovik.cc"},
        LinkCase{"heading 3, Hide", "ВИД1 (Hide)", "3", {A},
                 {"[hide][quote][center][img]" + post::HeadingPictureUrl[0] + "[/img]",
                  closed(A, "GruzoVik.cc[/url][/center][/quote][/hide]")},
                 "gruzovik.cc"},
        LinkCase{"heading 4, links left", "ВИД1 (Ссылки слева)", "4", {A},
                 {"[quote][b]Скачать/Download: T[/b]", "", closed(A, "GruzoVik.cc[/url][/quote]")}, "gruzovik.cc"},
        LinkCase{"heading 5", "ВИД1 (Стандарт)", "5", {A},
                 {"[quote][center][b]Скачать / Download[/b]", "", closed(A, "GruzoVik.cc[/url][/center][/quote]")},
                 "gruzovik.cc"},
        LinkCase{"heading 6", "ВИД1 (Стандарт)", "6", {A},
                 {"[quote][center][b]Скачать | Download[/b]", "", closed(A, "GruzoVik.cc[/url][/center][/quote]")},
                 "gruzovik.cc"},
        LinkCase{"heading 7", "ВИД1 (Стандарт)", "7", {A},
                 {"[quote][center][b]Скачать: T[/b]", "", closed(A, "GruzoVik.cc[/url][/center][/quote]")},
                 "gruzovik.cc"},
        LinkCase{"heading 8", "ВИД1 (Стандарт)", "8", {A},
                 {"[quote][center][img]" + post::HeadingPictureUrl[1] + "[/img]",
                  closed(A, "GruzoVik.cc[/url][/center][/quote]")},
                 "gruzovik.cc"},
        LinkCase{"heading 9", "ВИД1 (Стандарт)", "9", {A},
                 {"[quote][center][img]" + post::HeadingPictureUrl[2] + "[/img]",
                  closed(A, "GruzoVik.cc[/url][/center][/quote]")},
                 "gruzovik.cc"},
        LinkCase{"heading 10", "ВИД1 (Стандарт)", "10", {A},
                 {"[quote][center][b]Download[/b]", "", closed(A, "GruzoVik.cc[/url][/center][/quote]")},
                 "gruzovik.cc"},
        LinkCase{"heading 11, Hide links left", "ВИД1 (Hide Ссылки слева)", "11", {A},
                 {"[hide][quote][b]Download Links[/b]", "", closed(A, "GruzoVik.cc[/url][/quote][/hide]")},
                 "gruzovik.cc"},
        LinkCase{"unknown heading number", "ВИД1 (Стандарт)", "12", {A},
                 {"[quote][center]" + closed(A, "GruzoVik.cc[/url][/center][/quote]")}, "gruzovik.cc"}));

// Heading 2 writes the download word in capitals; an empty line follows it, as with heading 1.
const QString Heading2 = QStringLiteral("[quote][center][b]СКАЧАТЬ:[/b]");

// In ВИД2 the links are open, under a bold line that names the host of each run. A text line opens
// a new run and an empty line does not; the designated host's links are written bare; subdomains
// each open a run, and hosts differing in letter case are different runs.
INSTANTIATE_TEST_SUITE_P(
    View2, LinkBlocks,
    ::testing::Values(
        LinkCase{"one link", "ВИД2 (Стандарт)", "2", {A},
                 {Heading2, "", "[b]GruzoVik.cc[/b]", open(A) + "[/center][/quote]"}},
        LinkCase{"runs follow the lines", "ВИД2 (Стандарт)", "2", {A, A2, B, A3},
                 {Heading2, "", "[b]GruzoVik.cc[/b]", open(A), open(A2), "[b]MegaSklad.org[/b]", open(B),
                  "[b]GruzoVik.cc[/b]", open(A3) + "[/center][/quote]"}},
        LinkCase{"text line opens a new run", "ВИД2 (Стандарт)", "2", {A, "зеркало:", A3},
                 {Heading2, "", "[b]GruzoVik.cc[/b]", open(A), "зеркало:", "[b]GruzoVik.cc[/b]",
                  open(A3) + "[/center][/quote]"}},
        LinkCase{"empty line keeps the run", "ВИД2 (Стандарт)", "2", {A, "", A3},
                 {Heading2, "", "[b]GruzoVik.cc[/b]", open(A), "", open(A3) + "[/center][/quote]"}},
        LinkCase{"text before the first link", "ВИД2 (Стандарт)", "2", {"Ссылки:", A},
                 {Heading2, "", "Ссылки:", "[b]GruzoVik.cc[/b]", open(A) + "[/center][/quote]"}},
        LinkCase{"designated host bare", "ВИД2 (Стандарт)", "2", {D1, D2},
                 {Heading2, "", "[b]FayloTeka.com[/b]", D1, D2 + "[/center][/quote]"}},
        LinkCase{"refused host inside a run", "ВИД2 (Стандарт)", "2", {A, B, A3},
                 {Heading2, "", "[b]GruzoVik.cc[/b]", open(A), open(A3) + "[/center][/quote]"}, "",
                 "megasklad.org, "},
        LinkCase{"rewritten host opens a run each time", "ВИД2 (Стандарт)", "2", {S1, S2},
                 {Heading2, "", "[b]Shkatulka.net[/b]", open(S1), "[b]Shkatulka.net[/b]",
                  open(S2) + "[/center][/quote]"}},
        LinkCase{"protected link unwrapped for the first of a run only", "ВИД2 (Стандарт)", "2", {Z1, Z2},
                 {Heading2, "", "[b]Depozitarium.net[/b]", open("http://depozitarium.net/f/1"),
                  open(Z2) + "[/center][/quote]"}},
        LinkCase{"query strings kept whole", "ВИД2 (Стандарт)", "2",
                 {"http://gruzovik.cc/get?id=1", "http://gruzovik.cc/get?id=2"},
                 {Heading2, "", "[b]GruzoVik.cc[/b]", open("http://gruzovik.cc/get?id=1"),
                  open("http://gruzovik.cc/get?id=2") + "[/center][/quote]"}},
        LinkCase{"host in other letter case is another run", "ВИД2 (Стандарт)", "2", {"http://GRUZOVIK.cc/1", A},
                 {Heading2, "", "[b]GRUZOVIK.cc[/b]", open("http://GRUZOVIK.cc/1"), "[b]GruzoVik.cc[/b]",
                  open(A) + "[/center][/quote]"}},
        LinkCase{"style without names", "ВИД2 (Стандарт)", "2", {A},
                 {Heading2, "", "[b][/b]", open(A) + "[/center][/quote]"}, "", "-", "9"},
        LinkCase{"text lines only", "ВИД2 (Стандарт)", "2", {"только текст"},
                 {Heading2, "", "только текст[/center][/quote]"}},
        LinkCase{"no links", "ВИД2 (Стандарт)", "2", {}, {"[quote][center][b]СКАЧАТЬ:[/b][/center][/quote]"}},
        LinkCase{"Hide links left, heading 0", "ВИД2 (Hide Ссылки слева)", "0", {A},
                 {"[hide][quote][b]GruzoVik.cc[/b]", open(A) + "[/quote][/hide]"}}));

// In ВИД3 the links are closed and named "Скачать с " plus the host, numbered within a run as in
// ВИД1; every protected link is unwrapped, and a line whose scheme is in capitals counts as text,
// so it splits the run in two.
INSTANTIATE_TEST_SUITE_P(
    View3, LinkBlocks,
    ::testing::Values(
        LinkCase{"one link", "ВИД3 (Стандарт)", "1", {A},
                 {Heading1, "", closed(A, "Скачать с GruzoVik.cc[/url][/center][/quote]")}},
        LinkCase{"run of three then another host", "ВИД3 (Стандарт)", "1", {A, A2, A3, B},
                 {Heading1, "", closed(A, "Скачать с GruzoVik.cc/part1[/url]"),
                  closed(A2, "Скачать с GruzoVik.cc/part2[/url]"), closed(A3, "Скачать с GruzoVik.cc/part3[/url]"),
                  closed(B, "Скачать с MegaSklad.org[/url][/center][/quote]")}},
        LinkCase{"text line ends a run", "ВИД3 (Стандарт)", "1", {A, "зеркало:", A3},
                 {Heading1, "", closed(A, "Скачать с GruzoVik.cc[/url]"), "зеркало:",
                  closed(A3, "Скачать с GruzoVik.cc[/url][/center][/quote]")}},
        LinkCase{"empty line inside a run", "ВИД3 (Стандарт)", "1", {A, "", A3},
                 {Heading1, "", closed(A, "Скачать с GruzoVik.cc/part1[/url]"), "",
                  closed(A3, "Скачать с GruzoVik.cc/part2[/url][/center][/quote]")}},
        LinkCase{"refused host inside a run", "ВИД3 (Стандарт)", "1", {A, B, A3},
                 {Heading1, "", closed(A, "Скачать с GruzoVik.cc/part1[/url]"),
                  closed(A3, "Скачать с GruzoVik.cc/part2[/url][/center][/quote]")},
                 "", "megasklad.org, "},
        LinkCase{"subdomains of the suffix row form one run", "ВИД3 (Стандарт)", "1", {S1, S2},
                 {Heading1, "", closed(S1, "Скачать с Shkatulka.net/part1[/url]"),
                  closed(S2, "Скачать с Shkatulka.net/part2[/url][/center][/quote]")}},
        LinkCase{"every protected link unwrapped", "ВИД3 (Стандарт)", "1", {Z1, Z2},
                 {Heading1, "", closed("http://depozitarium.net/f/1", "Скачать с Depozitarium.net/part1[/url]"),
                  closed("http://depozitarium.net/f/2", "Скачать с Depozitarium.net/part2[/url][/center][/quote]")}},
        LinkCase{"style without names", "ВИД3 (Стандарт)", "1", {A, A2},
                 {Heading1, "", closed(A, "Скачать с /part1[/url]"),
                  closed(A2, "Скачать с /part2[/url][/center][/quote]")},
                 "", "-", "9"},
        LinkCase{"scheme in capitals is a text line", "ВИД3 (Стандарт)", "1", {A, "HTTP://gruzovik.cc/x", A3},
                 {Heading1, "", closed(A, "Скачать с GruzoVik.cc[/url]"), "HTTP://gruzovik.cc/x",
                  closed(A3, "Скачать с GruzoVik.cc[/url][/center][/quote]")}},
        LinkCase{"text lines only", "ВИД3 (Стандарт)", "1", {"a", "b"}, {Heading1, "", "a", "b[/center][/quote]"}},
        LinkCase{"no links", "ВИД3 (Стандарт)", "1", {}, {"[quote][center][b]Скачать:[/b][/center][/quote]"}},
        LinkCase{"links left, heading 0", "ВИД3 (Ссылки слева)", "0", {A},
                 {"[quote]" + closed(A, "Скачать с GruzoVik.cc[/url][/quote]")}}));

// In ВИД4 the links are open with no host names; only the first link of a run is unwrapped, and a
// refused host's link is dropped.
INSTANTIATE_TEST_SUITE_P(
    View4, LinkBlocks,
    ::testing::Values(
        // A further link of a run is written as it stands, even when it carries another link.
        LinkCase{"worked example", "ВИД4 (Ссылки слева)", "2",
                 {A, "http://gruzovik.cc/go?u=http://megasklad.org/9", D1},
                 {"[quote][b]СКАЧАТЬ:[/b]", "", open(A), open("http://gruzovik.cc/go?u=http://megasklad.org/9"),
                  D1 + "[/quote]"}},
        LinkCase{"links of several hosts", "ВИД4 (Стандарт)", "2", {A, A2, B, A3},
                 {Heading2, "", open(A), open(A2), open(B), open(A3) + "[/center][/quote]"}},
        LinkCase{"protected link unwrapped for the first of a run only", "ВИД4 (Стандарт)", "2", {Z1, Z2},
                 {Heading2, "", open("http://depozitarium.net/f/1"), open(Z2) + "[/center][/quote]"}},
        LinkCase{"text line opens a new run", "ВИД4 (Стандарт)", "2", {Z1, "текст", Z2},
                 {Heading2, "", open("http://depozitarium.net/f/1"), "текст",
                  open("http://depozitarium.net/f/2") + "[/center][/quote]"}},
        LinkCase{"designated host bare", "ВИД4 (Стандарт)", "2", {D1, D2},
                 {Heading2, "", D1, D2 + "[/center][/quote]"}},
        LinkCase{"refused host dropped", "ВИД4 (Стандарт)", "2", {A, B, A3},
                 {Heading2, "", open(A), open(A3) + "[/center][/quote]"}, "", "megasklad.org, "},
        LinkCase{"text lines only", "ВИД4 (Стандарт)", "2", {"a", "", "b"},
                 {Heading2, "", "a", "", "b[/center][/quote]"}},
        LinkCase{"no links", "ВИД4 (Стандарт)", "2", {}, {"[quote][center][b]СКАЧАТЬ:[/b][/center][/quote]"}},
        LinkCase{"Hide, heading 9", "ВИД4 (Hide)", "9", {A},
                 {"[hide][quote][center][img]" + post::HeadingPictureUrl[2] + "[/img]",
                  open(A) + "[/center][/quote][/hide]"}}));

// ---- Pictures in every picture mode -----------------------------------------------------------

struct PictureCase {
    // A picture mode and the line it adds to the description; "" when it adds none.
    QString mode;
    QString labelLine;       // the picture-placement line of the description
};

// Every picture mode in every view: the short news holds two pictures and the full news one, so
// the test shows which pictures each mode keeps and where it puts them.
TEST(ClassicViews, PicturesInEveryPictureMode)
{
    const PictureCase cases[] = {
        {"0", ""},
        {"1", "Картинку размещать по центру и заливать на САЙТ"},
        {"2", "Картинку размещать по центру и заливать на KARTINKIN.NET"},
        {"3", "Картинку размещать по центру и заливать на KARTINKIN.NET макс. ширина 350 пикселей"},
        {"4", "Картинку размещать по центру и заливать на KARTINKIN.NET макс. размер 250\u0445250 пикселей"},
        {"5", "Картинку размещать по центру и заливать на KARTINKIN.NET макс. размер 450\u0445450 пикселей"},
        {"6", "Картинку заливать на KARTINKIN.NET"},
        {"7", "Картинку размещать слева и заливать на САЙТ"},
    };
    for (int n = 1; n <= 4; ++n) {
        const QString view = QStringLiteral("ВИД%1 (Стандарт)").arg(n);
        for (const PictureCase& c : cases) {
            SCOPED_TRACE((view + " " + c.mode).toStdString());
            BuildRig rig;
            Draft d;
            d.title = QStringLiteral("T");
            d.shortNews = QStringList{P, "S", P2};
            d.fullNews = QStringList{P3, "F"};
            d.info = QStringList{"I"};
            rig.setDraft(d);
            Site s;
            s.view = view;
            s.picture = c.mode;
            rig.build(rig.addSite(s), Builders[n]);

            QStringList lines = {SEP, "НАЗВАНИЕ:", SEP, "¦T¦", "", "", "¦¦" + SEP, "КРАТКАЯ НОВОСТЬ:", SEP};
            // Mode 1 gathers all three bare addresses at the head of the full news, ahead of its
            // start mark; the other modes wrap P in both news, drop P2 from the short news and
            // keep P3 before the full text.
            if (c.mode == "1")
                lines << P << "¦" << "S¦" << "" << "" << SEP << "ПОЛНАЯ НОВОСТЬ:" << SEP
                      << P << "" << P2 << "" << P3 << "" << "¦S" << " " << "F";
            else
                lines << "¦" + pic(P) << "" << "S¦" << "" << "" << SEP << "ПОЛНАЯ НОВОСТЬ:" << SEP
                      << "¦" + pic(P) << "" << pic(P2) << "" << "S" << " " << pic(P3) << "F";
            // With no links the block is only its wrappers, and the default site gives no heading.
            lines << " " << " " << "I" << " " << " " << "[quote][center][/center][/quote]¦";
            if (n == 1) lines << "" << "" << SEP << "ЗАЛИТО НА:" << SEP << "";
            expectBuilt(rig, lines);
            // The picture line, when there is one, comes after a further CR LF at the end of the
            // description.
            EXPECT_EQ(rig.f().Label1.caption(), "Шаблон: " + view + "\r\n" + StandardLinkStyle[n] +
                                                    (c.labelLine.isEmpty() ? QString() : "\r\n" + c.labelLine));
        }
    }
}

TEST(ClassicViews, ShortNewsOfAPictureOnlyInPictureMode1)
{
    // ВИД2 adds the extra line break of a short news without text before its start mark.
    QStringList got[5];
    for (int n = 1; n <= 4; ++n) {
        BuildRig rig;
        Draft d;
        d.shortNews = QStringList{P, "ab"};
        rig.setDraft(d);
        Site s;
        s.view = QStringLiteral("ВИД%1 (Стандарт)").arg(n);
        s.picture = QStringLiteral("1");
        rig.build(rig.addSite(s), Builders[n]);
        const QString text = rig.f().Text7.text();
        // The offset just past the picture address in the post text.
        const int afterPicture = int(text.indexOf(P) + P.size());
        // The last line "ab" of the short news is kept.
        EXPECT_EQ(text.mid(afterPicture, 8), QStringLiteral("\r\n\r\nab\r\n")) << n;
        got[n] = rig.f().ListHK.items();
        // The short news start mark is the fifth mark; here it falls after the first CR LF that
        // follows the picture.
        EXPECT_EQ(got[n][4].toInt(), afterPicture + 2) << n;
    }
    // One rig for both views: each addSite makes a new row, and each build replaces the text and
    // marks.
    BuildRig rig;
    Draft d;
    d.shortNews = QStringList{P};
    rig.setDraft(d);
    const QString views[] = {{}, "ВИД1 (Стандарт)", "ВИД2 (Стандарт)"};
    QString texts[3];
    int starts[3] = {};
    for (int n = 1; n <= 2; ++n) {
        Site s;
        s.view = views[n];
        s.picture = QStringLiteral("1");
        rig.build(rig.addSite(s), Builders[n]);
        // Up to the full news (the views differ after it).
        texts[n] = rig.f().Text7.text().section(QStringLiteral("ПОЛНАЯ НОВОСТЬ:"), 0, 0);
        starts[n] = rig.f().ListHK.list(4).toInt();
    }
    EXPECT_EQ(texts[1], texts[2]);
    const int afterPicture = int(texts[1].indexOf(P) + P.size());
    // ВИД1 places the start mark 2 past the picture and ВИД2 places it 4 past, one CR LF further
    // on, though the text up to there is the same.
    EXPECT_EQ(starts[1], afterPicture + 2);
    EXPECT_EQ(starts[2], afterPicture + 4);
}

// ---- The news text --------------------------------------------------------------------------------

TEST(ClassicViews, MusicCarriesTheFileInformationBeforeTheShortText)
{
    // For music the file information comes first: "IS" in the short news, and "I" then " S" in the
    // full news.
    BuildRig rig;
    Draft d;
    d.title = QStringLiteral("T");
    d.category = QStringLiteral("Музыка");
    d.shortNews = QStringList{"S"};
    d.fullNews = QStringList{"F"};
    d.info = QStringList{"I"};
    rig.setDraft(d);
    rig.build(rig.addSite(Site{}), post::ComVID1);
    expectBuilt(rig, {SEP, "НАЗВАНИЕ:", SEP, "¦T¦", "", "", "¦¦" + SEP, "КРАТКАЯ НОВОСТЬ:", SEP,
                      "¦", "IS¦", "", "", SEP, "ПОЛНАЯ НОВОСТЬ:", SEP,
                      "¦", "I", " S", " ", "F", " ", " ", "[quote][center][/center][/quote]¦",
                      "", "", SEP, "ЗАЛИТО НА:", SEP, ""});
}

// Leading empty lines of the full news are dropped, a line opening with "[URL=" is dropped while
// "[url=" is kept, three empty lines become one, and the short lines are joined with nothing
// between them.
TEST(ClassicViews, FullNewsLinesKeptDroppedAndJoined)
{
    BuildRig rig;
    Draft d;
    d.title = QStringLiteral("T");
    d.shortNews = QStringList{"S1", "S2"};
    d.fullNews = QStringList{"", "", "[URL=http://x.test]скрыто[/URL]", "[url=http://y.test]видно[/url]", "",
                             "", "", "F"};
    rig.setDraft(d);
    Site s;
    s.view = QStringLiteral("ВИД3 (Стандарт)");
    rig.build(rig.addSite(s), post::ComVID3);
    expectBuilt(rig, {SEP, "НАЗВАНИЕ:", SEP, "¦T¦", "", "", "¦¦" + SEP, "КРАТКАЯ НОВОСТЬ:", SEP,
                      "¦", "", "S1S2¦", "", "", SEP, "ПОЛНАЯ НОВОСТЬ:", SEP,
                      "¦", "S1S2", " ", "[url=http://y.test]видно[/url]", "", "F", " ", " ",
                      "[quote][center][/center][/quote]¦"});
    // The last line kept from the full news is left in sLastFullLine.
    EXPECT_EQ(rig.f().sLastFullLine, QStringLiteral("F"));
}

// The notes come after the link block in a section of their own, before ВИД1's ЗАЛИТО НА, in every
// view with links on the left.
TEST(ClassicViews, TagsNotesAndTheLinksCopyCommand)
{
    for (int n = 1; n <= 4; ++n) {
        BuildRig rig;
        rig.f().HotKeys5.setEnabled(true);
        Draft d;
        d.title = QStringLiteral("T");
        d.tags = QStringLiteral("теги");
        d.links = QStringList{A};
        d.notes = QStringLiteral("Заметка");
        rig.setDraft(d);
        Site s;
        s.view = QStringLiteral("ВИД%1 (Ссылки слева)").arg(n);
        rig.build(rig.addSite(s), Builders[n]);
        const QString text = rig.f().Text7.text();
        // The expected end of the post after the link block: three CR LF, the notes section, and
        // for ВИД1 the host section as well.
        QString tail = CRLF + CRLF + CRLF + SEP + CRLF + "ЗАМЕТКИ:" + CRLF + SEP + CRLF + "Заметка";
        if (n == 1) tail += CRLF + CRLF + CRLF + SEP + CRLF + "ЗАЛИТО НА:" + CRLF + SEP + CRLF + "gruzovik.cc";
        EXPECT_TRUE(text.endsWith("[/quote]" + tail)) << n << visible(text.right(200)).toStdString();
        const QStringList marks = rig.f().ListHK.items();
        ASSERT_EQ(marks.size(), 8) << n;
        // The third and fourth marks enclose exactly the tags.
        EXPECT_EQ(text.mid(marks[2].toInt(), marks[3].toInt() - marks[2].toInt()), QStringLiteral("теги"));
        // The full-news pair ends with the closing wrapper; the notes lie outside every pair.
        EXPECT_EQ(marks[7].toInt(), text.size() - tail.size()) << n;
        EXPECT_FALSE(rig.f().HotKeys5.enabled()) << n;
    }
}

// ---- The description ------------------------------------------------------------------------------

TEST(ClassicViews, DescriptionOfEveryViewName)
{
    // Rows are chosen by n % 2 == 0, so the even views take the open-links line and the odd ones
    // the closed; columns follow the variants in order.
    const QString styles[2][4] = {
        {"Закрытые ссылки по центру с [quote]", "Закрытые ссылки по центру с [quote] и [hide]",
         "Закрытые ссылки слева с [quote]", "Закрытые ссылки слева с [quote] и [hide]"},
        {"Открытые ссылки по центру с [quote]", "Открытые ссылки по центру с [quote] и [hide]",
         "Открытые ссылки слева с [quote]", "Открытые ссылки слева с [quote] и [hide]"},
    };
    const QString variants[] = {"Стандарт", "Hide", "Ссылки слева", "Hide Ссылки слева"};
    for (int n = 1; n <= 4; ++n) {
        for (int v = 0; v < 4; ++v) {
            // Such as "ВИД3 (Ссылки слева)", which gives the closed-links line "слева с [quote]".
            const QString view = QStringLiteral("ВИД%1 (%2)").arg(n).arg(variants[v]);
            const QString head = "Шаблон: " + view + "\r\n" + styles[n % 2 == 0][v];
            BuildRig rig;
            rig.setDraft(Draft{});
            Site site;
            site.view = view;
            site.mainHost = QStringLiteral("1");
            site.picture = QStringLiteral("3");
            // Main host and picture mode both "0": the description stops after the link-style
            // line.
            Site plain = site;
            plain.mainHost = QStringLiteral("0");
            plain.picture = QStringLiteral("0");
            Site vardelRow = site;
            vardelRow.name = QStringLiteral("Vardel");
            Site templateRow = site;
            templateRow.name = QStringLiteral("ВИД пример");

            // The rig is reused: each addSite adds a row, and each build rewrites Label1 for that
            // row alone.
            rig.build(rig.addSite(site), Builders[n]);
            EXPECT_EQ(rig.f().Label1.caption(),
                      head + " c FAYLOTEKA.COM\r\nКартинку размещать по центру и заливать на KARTINKIN.NET "
                             "макс. ширина 350 пикселей");
            rig.build(rig.addSite(plain), Builders[n]);
            EXPECT_EQ(rig.f().Label1.caption(), head);
            rig.build(rig.addSite(vardelRow), Builders[n]);
            EXPECT_EQ(rig.f().Label1.caption(), head);
            rig.build(rig.addSite(templateRow), Builders[n]);
            EXPECT_EQ(rig.f().Label1.caption(), head);
        }
    }
}

} // namespace
