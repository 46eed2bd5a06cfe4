// The uCoz views of ComVIDucoz: "ВИД UCOZ1 (…)", "ВИД UCOZ2 (…)", "ВИД UCOZ3" and "ВИД UCOZ4",
// with the built-in sites that get a layout of their own.
#include "post/vardel/PostRig.h"
#include "post/core/PostConstants.h"
#include "post/ucoz/Ucoz.h"
#include "post/ucoz/UcozSites.h"

#include <gtest/gtest.h>

namespace ucoz_test {
namespace {

using vardel_test::BuildRig;
using vardel_test::crlf;
using vardel_test::expectViewBuild;
using vardel_test::Draft;
using vardel_test::marks;
using vardel_test::setDraft;
using vardel_test::Site;
using vardel_test::str;

// Patterns as in the rig ("<SEP>", "\n", "¦", "«"), and "<F>" for the frame line of ВИД UCOZ4,
// "<B1>" for the first banner picture's address.
QString expand(const QString& pattern)
{
    QString s = pattern;
    s.replace(QStringLiteral("<F>"), QString(62, u'='));
    s.replace(QStringLiteral("<B1>"), post::HeadingPictureUrl[0]);
    return s;
}

const QString SiteA = post::ucoz::SiteA;
const QString SiteB = post::ucoz::SiteB;
const QString SiteC = post::ucoz::SiteC;
const QString SiteAOtherForm = post::ucoz::Ucoz1SpecialSites.at(1);
const QString Aliased = post::ucoz::AliasedHostDomain;   // megasklad.org, "MegaSklad.org" in style 1
const QString Alias = post::ucoz::HostAliasDomain;

const QString Suffix = " c " + post::DesignatedHost.toUpper();
const QString OnSite = QStringLiteral("\nКартинку размещать по центру и заливать на САЙТ");
const QString OnHost = "\nКартинку заливать на " + post::PictureHost.toUpper();

const QString Title = QStringLiteral("<SEP>\nНАЗВАНИЕ:\n<SEP>\n¦T¦\n\n\n");
const QString TitleAndTags = Title + QStringLiteral("<SEP>\nТЕГИ:\n<SEP>\n¦G¦\n\n\n");
const QString ShortHead = QStringLiteral("<SEP>\nКРАТКАЯ НОВОСТЬ:\n<SEP>\n");
const QString FullHead = QStringLiteral("<SEP>\nПОЛНАЯ НОВОСТЬ:\n<SEP>«");
// The usual news of the tables: short text, full text and file information, no pictures.
const QString PlainShort = ShortHead + QStringLiteral("¦\n\nShort¦\n\n\n");
const QString PlainFull = FullHead + QStringLiteral("\n\nShort\n \nFull\n \n \nI");

struct ViewCase {
    const char* name;
    Site site;
    Draft draft;
    QString post;
    QString label;
    QString hosts;          // ListFO after the build
    bool linksCopy = false;
};

const ViewCase ViewCases[] = {
    // Runs of one host numbered "/PART" n; pictures as numbered slots; centred links.
    {"Ucoz1Standard",
     {"site.test", "ВИД UCOZ1 (Стандарт)", "1", "2", "0"},
     {"T", "G", "Игры", "http://p/1.jpg\nSh1\nSh2", "F", "I",
      "http://a.test/1\nhttp://a.test/2\nhttp://a.test/3\nhttp://b.test/1", ""},
     TitleAndTags + ShortHead + "¦[c]$IMAGE1$[/c]\n\nSh1Sh2¦\n\n\n" + FullHead +
         "\n[c]$IMAGE1$[/c]\n\nSh1Sh2\n \nF\n \n \nI\n \n[c]\n[b]Скачать:[/b]\n\n"
         "[url=http://a.test/1]A.test/PART1[/url]\n[url=http://a.test/2]A.test/PART2[/url]\n"
         "[url=http://a.test/3]A.test/PART3[/url]\n[url=http://b.test/1]B.test[/url][/c]¦"
         "\n\n\n<SEP>\nЗАЛИТО НА:\n<SEP>\na.test, b.test",
     "Шаблон: ВИД UCOZ1 (Стандарт)\nЗакрытые ссылки по центру без [quote]" + OnSite, "a.test|b.test"},
    // No tags: six marks. Music puts the file information before the short text. Full news:
    // leading empty lines go, a run of empty lines becomes one, "[URL=h" lines go, a picture
    // takes the next slot (slot 1, since the short news has none) and ends the text, so the
    // banner heading follows. A refused host's link leaves no trace; a text line ends a run.
    {"Ucoz1LeftMusic",
     {"site.test", "ВИД UCOZ1 (Ссылки слева)", "3", "0", "1", "bad.test, "},
     {"T", "", "Музыка", "Short line", "\n\nF1\n\n\n\nF2\n[URL=http://x]y\nhttp://p/f.jpg", "I",
      "http://a.test/1\ntext\nhttp://bad.test/z\nhttp://a.test/2", "N"},
     Title + ShortHead + "¦\nIShort line¦\n\n\n" + FullHead +
         "\n[c]$IMAGE1$[/c]\n\nI\n Short line\n \nF1\n\nF2\n[c]$IMAGE1$[/c]\n \n[img]<B1>[/img]\n"
         "[url=http://a.test/1]A.test[/url]\ntext\n[url=http://a.test/2]A.test[/url]¦"
         "\n\n\n<SEP>\nЗАМЕТКИ:\n<SEP>\nN\n\n\n\n\n\n<SEP>\nЗАЛИТО НА:\n<SEP>\na.test",
     "Шаблон: ВИД UCOZ1 (Ссылки слева)\nЗакрытые ссылки слева без [quote]" + Suffix + OnSite, "a.test"},
    // A template row: no suffix, no picture line. Nothing to write: the wrapper and an empty
    // "ЗАЛИТО НА:" all the same.
    {"Ucoz1TemplateRowEmpty",
     {"ВИД UCOZ1 (Стандарт)", "ВИД UCOZ1 (Стандарт)", "0", "0", "1"},
     {"T", "", "Игры", "", "", "", "", ""},
     Title + ShortHead + "¦\n\n\n¦\n\n\n" + FullHead + "\n \n[c][/c]¦\n\n\n<SEP>\nЗАЛИТО НА:\n<SEP>\n",
     "Шаблон: ВИД UCOZ1 (Стандарт)\nЗакрытые ссылки по центру без [quote]", ""},

    // Site A: its words in the tags (also without tags) and in heading 2; one link a line with a
    // line holding a blank between the links.
    {"Ucoz1SiteAOneLinkALine",
     {SiteA, "ВИД UCOZ1 (Ссылки слева)", "2", "0", "0"},
     {"T", "", "Игры", "Short", "Full", "I", "http://a.test/1\nhttp://a.test/2\nhttp://b.test/1", ""},
     Title + "<SEP>\nТЕГИ:\n<SEP>\n¦Бесплатно скачать¦\n\n\n" + PlainShort + PlainFull +
         "\n \n[b]БЕСПЛАТНО СКАЧАТЬ:[/b]\n\n[url=http://a.test/1]A.test/PART1[/url]\n \n"
         "[url=http://a.test/2]A.test/PART2[/url]\n \n[url=http://b.test/1]B.test[/url]¦"
         "\n\n\n<SEP>\nЗАЛИТО НА:\n<SEP>\na.test, b.test",
     "Шаблон: ВИД UCOZ1 (Ссылки слева)\nЗакрытые ссылки слева без [quote]" + OnSite, "a.test|b.test"},
    {"Ucoz1SiteAWithTags",
     {SiteA, "ВИД UCOZ1 (Ссылки слева)", "0", "0", "0"},
     {"T", "G", "Игры", "Short", "Full", "I", "", ""},
     Title + "<SEP>\nТЕГИ:\n<SEP>\n¦Бесплатно скачать, G¦\n\n\n" + PlainShort + PlainFull + "¦" +
         "\n\n\n<SEP>\nЗАЛИТО НА:\n<SEP>\n",
     "Шаблон: ВИД UCOZ1 (Ссылки слева)\nЗакрытые ссылки слева без [quote]" + OnSite, ""},
    // The other spelling of site A is special for its links only; the host alias goes into every
    // address, the last one's included, and leaves the display names alone.
    {"Ucoz1OtherSpellingHostAlias",
     {SiteAOtherForm, "ВИД UCOZ1 (Ссылки слева)", "2", "0", "0"},
     {"T", "G", "Игры", "Short", "Full", "I", "http://" + Aliased + "/f/1\nhttp://" + Aliased + "/f/2", ""},
     TitleAndTags + PlainShort + PlainFull + "\n \n[b]СКАЧАТЬ:[/b]\n\n[url=http://" + Alias +
         "/f/1]MegaSklad.org/PART1[/url]\n \n[url=http://" + Alias + "/f/2]MegaSklad.org/PART2[/url]¦" +
         "\n\n\n<SEP>\nЗАЛИТО НА:\n<SEP>\n" + Aliased,
     "Шаблон: ВИД UCOZ1 (Ссылки слева)\nЗакрытые ссылки слева без [quote]" + OnSite, Aliased},
    // Site C: a blank after the first picture and in place of heading 0. Episode words: each
    // title and its links on one line, an empty line between the groups.
    {"Ucoz1SiteCEpisodes",
     {SiteC, "ВИД UCOZ1 (Стандарт)", "0", "0", "0"},
     {"T", "G", "Игры", "http://p/1.jpg\nShort", "Full", "I",
      "Серия 1\nhttp://a.test/1\nhttp://b.test/1\n\nСерия 2\nhttp://c.test/1", ""},
     TitleAndTags + ShortHead + "¦[c]$IMAGE1$[/c]\n \nShort¦\n\n\n" + FullHead +
         "\n[c]$IMAGE1$[/c]\n\nShort\n \nFull\n \n \nI\n \n[c]\n Серия 1 [url=http://a.test/1]A.test[/url] "
         "[url=http://b.test/1]B.test[/url]\n\nСерия 2 [url=http://c.test/1]C.test[/url][/c]¦"
         "\n\n\n<SEP>\nЗАЛИТО НА:\n<SEP>\na.test, b.test, c.test",
     "Шаблон: ВИД UCOZ1 (Стандарт)\nЗакрытые ссылки по центру без [quote]" + OnSite,
     "a.test|b.test|c.test"},
    // A special site whose links field has no link writes its lines the ordinary way.
    {"Ucoz1SiteCTextOnly",
     {SiteC, "ВИД UCOZ1 (Ссылки слева)", "1", "0", "0"},
     {"T", "G", "Игры", "Short", "Full", "I", "Выпуск 1\nsee below", ""},
     TitleAndTags + ShortHead + "¦\n \nShort¦\n\n\n" + PlainFull +
         "\n \n[b]Скачать:[/b]\n \nВыпуск 1\nsee below¦\n\n\n<SEP>\nЗАЛИТО НА:\n<SEP>\n",
     "Шаблон: ВИД UCOZ1 (Ссылки слева)\nЗакрытые ссылки слева без [quote]" + OnSite, ""},

    // Центр: the first picture opens the short and the full news with "[c]"; "[/c]" closes the
    // short news and the links. Full-news pictures in place; "/part" labels; a link ending with
    // "=" has its own host.
    {"Ucoz2Centre",
     {"site.test", "ВИД UCOZ2 (Центр)", "5", "0", "0"},
     {"T", "G", "Игры", "http://p/1.jpg\nShort", "Full\nhttp://p/2.jpg", "I",
      "http://a.test/1\nhttp://a.test/2\nhttp://b.test/get?id=", ""},
     TitleAndTags + ShortHead + "¦[c][img]http://p/1.jpg[/img]\n\nShort[/c]¦\n\n\n" + FullHead +
         "\n[c][img]http://p/1.jpg[/img]\n\nShort\n \nFull\n[img]http://p/2.jpg[/img]\n \n \nI\n \n \n"
         "[b]Скачать / Download[/b]\n\n[url=http://a.test/1]A.test/part1[/url]\n"
         "[url=http://a.test/2]A.test/part2[/url]\n[url=http://b.test/get?id=]B.test[/url][/c]¦",
     "Шаблон: ВИД UCOZ2 (Центр)\nЗакрытые ссылки без [quote] всё по центру" + OnHost, "a.test|b.test"},
    // Picture placement 1: the bare address, only the first picture. An empty line keeps a run.
    {"Ucoz2StandardOnSiteMusic",
     {"site.test", "ВИД UCOZ2 (Стандарт)", "3", "1", "0"},
     {"T", "", "Музыка", "http://p/1.jpg\nhttp://p/2.jpg\nShort", "Full", "I",
      "http://a.test/1\n\nhttp://a.test/2", ""},
     Title + ShortHead + "¦http://p/1.jpg\nIShort¦\n\n\n" + FullHead +
         "\nhttp://p/1.jpg\n\nI\n Short\n \nFull\n \n \n[img]<B1>[/img]\n"
         "[url=http://a.test/1]A.test/part1[/url]\n\n[url=http://a.test/2]A.test/part2[/url]¦",
     "Шаблон: ВИД UCOZ2 (Стандарт)\nЗакрытые ссылки без [quote]" + OnHost, "a.test"},
    // Центр without a picture: both closings, no opening; no links.
    {"Ucoz2CentreNoPictureNoLinks",
     {"ВИД UCOZ2 (Центр)", "ВИД UCOZ2 (Центр)", "0", "0", "1"},
     {"T", "G", "Игры", "Short", "Full", "I", "", "N"},
     TitleAndTags + ShortHead + "¦\n\nShort[/c]¦\n\n\n" + PlainFull + "\n [/c]¦" +
         "\n\n\n<SEP>\nЗАМЕТКИ:\n<SEP>\nN\n\n\n",
     "Шаблон: ВИД UCOZ2 (Центр)\nЗакрытые ссылки без [quote] всё по центру", ""},

    // Open links in a section of their own; the full news ending with a picture takes the file
    // information on its next line; slot 2 is written nowhere.
    {"Ucoz3",
     {"site.test", "ВИД UCOZ3", "3", "1", "1", "bad.test, "},
     {"T", "G", "Игры", "http://p/1.jpg\nhttp://p/2.jpg\nShort", "Full\nhttp://p/3.jpg", "I",
      "http://a.test/1\nhttp://bad.test/2\ntext\n\n\nhttp://b.test/3\n\n", "N"},
     TitleAndTags + ShortHead + "¦[c]$IMAGE1$[/c]\n\nShort¦\n\n\n" + FullHead +
         "\n[c]$IMAGE1$[/c]\n\nShort\n \nFull\n[c]$IMAGE3$[/c]\nI¦\n\n\n<SEP>\nССЫЛКИ:\n<SEP>\n"
         "¦http://a.test/1\ntext\n\nhttp://b.test/3¦\n\n\n<SEP>\nЗАМЕТКИ:\n<SEP>\nN\n\n\n",
     "Шаблон: ВИД UCOZ3\nОткрытые некликабельные ссылки слева без [quote]" + Suffix + OnHost, "left over", true},
    // Empty links: the section's end mark is two less than its start mark.
    {"Ucoz3TemplateRowEmpty",
     {"ВИД UCOZ3", "ВИД UCOZ3", "0", "0", "1"},
     {"T", "", "Игры", "", "", "", "", ""},
     Title + ShortHead + "¦\n\n\n¦\n\n\n" + FullHead + "¦\n\n\n<SEP>\nССЫЛКИ:\n<SEP>«¦",
     "Шаблон: ВИД UCOZ3\nОткрытые некликабельные ссылки слева без [quote]", "left over", true},

    // The framed heading with the title cut before its first bracket; the site's heading,
    // picture placement and main-host flag change nothing; ListFO is left as it was.
    {"Ucoz4",
     {"site.test", "ВИД UCOZ4", "3", "1", "1"},
     {"Film (2010) [RUS]", "", "Видео", "Short", "Full", "I",
      "http://a.test/1\nhttp://a.test/2\nhttp://b.test/1", ""},
     "<SEP>\nНАЗВАНИЕ:\n<SEP>\n¦Film (2010) [RUS]¦\n\n\n" + PlainShort + PlainFull +
         "\n \n \n<F>\n[b]СКАЧАТЬ БЕСПЛАТНО [color=red]Film[/color] БЕЗ SMS:[/b]\n<F>\n\n"
         "[url=http://a.test/1]A.test/PART1[/url]\n[url=http://a.test/2]A.test/PART2[/url]\n"
         "[url=http://b.test/1]B.test[/url]\n\n<F>¦",
     "Шаблон: ВИД UCOZ4\nЗакрытые ссылки слева без [quote]" + OnSite, "left over"},
    // Site B: free-download words (Latin "C") and one link a line with the host alias.
    {"Ucoz4SiteB",
     {SiteB, "ВИД UCOZ4", "2", "1", "0"},
     {"T", "G", "Игры", "Short", "Full", "I", "http://" + Aliased + "/1\nhttp://b.test/1", "N"},
     Title + "<SEP>\nТЕГИ:\n<SEP>\n¦Cкачать бесплатно, G¦\n\n\n" + PlainShort + PlainFull +
         "\n \n \n<F>\n[b]СКАЧАТЬ БЕСПЛАТНО [color=red]T[/color] БЕЗ SMS:[/b]\n<F>\n\n"
         "[url=http://" + Alias + "/1]MegaSklad.org[/url]\n \n[url=http://b.test/1]B.test[/url]\n\n<F>¦" +
         "\n\n\n<SEP>\nЗАМЕТКИ:\n<SEP>\nN\n\n\n",
     "Шаблон: ВИД UCOZ4\nЗакрытые ссылки слева без [quote]" + OnSite, "left over"},
    // Site B without tags still gets the section; empty links leave one empty line.
    {"Ucoz4SiteBNoTagsNoLinks",
     {SiteB, "ВИД UCOZ4", "2", "1", "0"},
     {"T", "", "Игры", "Short", "Full", "I", "", ""},
     Title + "<SEP>\nТЕГИ:\n<SEP>\n¦Cкачать бесплатно¦\n\n\n" + PlainShort + PlainFull +
         "\n \n \n<F>\n[b]СКАЧАТЬ БЕСПЛАТНО [color=red]T[/color] БЕЗ SMS:[/b]\n<F>\n\n<F>¦",
     "Шаблон: ВИД UCOZ4\nЗакрытые ссылки слева без [quote]" + OnSite, "left over"},
    // A name that differs from site B's in letter case only is an ordinary site.
    {"Ucoz4SiteBOtherCase",
     {SiteB.toUpper(), "ВИД UCOZ4", "2", "1", "0"},
     {"T", "", "Игры", "Short", "Full", "I", "", ""},
     Title + PlainShort + PlainFull +
         "\n \n \n<F>\n[b]СКАЧАТЬ БЕСПЛАТНО [color=red]T[/color] БЕЗ SMS:[/b]\n<F>\n\n<F>¦",
     "Шаблон: ВИД UCOZ4\nЗакрытые ссылки слева без [quote]" + OnSite, "left over"},
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class UcozViews : public ::testing::TestWithParam<ViewCase> {};

TEST_P(UcozViews, BuildsPostMarksDescriptionAndHosts)
{
    const ViewCase& c = GetParam();
    BuildRig rig;
    Form1& f = rig.f();
    rig.addSite({"other.test", "ВИД1 (Стандарт)"});
    const int row = rig.addSite(c.site);
    setDraft(rig, c.draft);
    f.HotKeys5.setEnabled(!c.linksCopy);
    f.Label1.setCaption(QStringLiteral("left over"));
    f.ListFO.addItem(QStringLiteral("left over"));

    expectViewBuild(rig, row, post::ComVIDucoz, expand(c.post), c.label, c.linksCopy,
                    [&] { EXPECT_EQ(f.ListFO.items().join(u'|'), c.hosts); });
}

INSTANTIATE_TEST_SUITE_P(Ucoz, UcozViews, ::testing::ValuesIn(ViewCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UcozViews, ShortTitleCutsBeforeBracketsAndSlashesThenOneBlankAndOnePeriod)
{
    const struct {
        const char* title;
        const char* shortTitle;
    } cases[] = {
        {"Film (2010) [RUS]", "Film"}, {"Name.", "Name"},   {"Name. ", "Name"},
        {"Name .", "Name "},           {"A/B (x)", "A"},    {"[RUS] Film", ""},
        {"Back\\slash", "Back"},       {"Ends) here", "Ends"}, {"Plain title", "Plain title"},
    };
    for (const auto& c : cases) {
        BuildRig rig;
        Form1& f = rig.f();
        const int row = rig.addSite({"site.test", "ВИД UCOZ4"});
        setDraft(rig, {c.title, "", "Игры", "", "", "", "", ""});
        rig.build(row, post::ComVIDucoz);
        EXPECT_EQ(str(f.ShortTitle), c.shortTitle) << c.title;
        EXPECT_TRUE(f.Text7.text().contains("[color=red]" + QString::fromUtf8(c.shortTitle) + "[/color]")) << c.title;
    }
}

TEST(UcozViews, OnlyExactViewNamesBuild)
{
    for (const char* view : {"ВИД UCOZ1", "вид ucoz3", "ВИД UCOZ4 ", "ВИД UCOZ2 (центр)", "ВИД1 (Стандарт)"}) {
        BuildRig rig;
        Form1& f = rig.f();
        const int row = rig.addSite({"site.test", view});
        setDraft(rig, {"T", "G", "Игры", "S", "F", "I", "http://a.test/1", "N"});
        rig.build(row, [](Form1& w) {
            w.Text7.setText(QStringLiteral("kept"));
            w.ListHK.addItem(QStringLiteral("3"));
            w.Label1.setCaption(QStringLiteral("before"));
            w.HotKeys5.setEnabled(true);
            post::ComVIDucoz(w);
        });
        EXPECT_EQ(str(f.Text7.text()), "kept") << view;
        EXPECT_EQ(f.ListHK.items(), QStringList{QStringLiteral("3")}) << view;
        EXPECT_EQ(str(f.Label1.caption()), "before") << view;
        EXPECT_TRUE(f.HotKeys5.enabled()) << view;
    }
}

// A link ending with "=" keeps the previous link's host in ВИД UCOZ1 (it continues that run),
// while ВИД UCOZ4 gives it its own host.
TEST(UcozViews, LinkEndingWithEqualsSignTakesThePreviousHostOnlyInUcoz1)
{
    const QString links = QStringLiteral("http://a.test/1\nhttp://b.test/get?id=");
    const struct {
        const char* view;
        const char* first;
        const char* second;
    } cases[] = {
        {"ВИД UCOZ1 (Ссылки слева)", "[url=http://a.test/1]A.test/PART1[/url]",
         "[url=http://b.test/get?id=]A.test/PART2[/url]"},
        {"ВИД UCOZ4", "[url=http://a.test/1]A.test[/url]", "[url=http://b.test/get?id=]B.test[/url]"},
    };
    for (const auto& c : cases) {
        BuildRig rig;
        Form1& f = rig.f();
        const int row = rig.addSite({"site.test", c.view});
        setDraft(rig, {"T", "", "Игры", "", "", "", links, ""});
        rig.build(row, post::ComVIDucoz);
        EXPECT_EQ(f.ListS.items(), (QStringList{c.first, c.second})) << c.view;
    }
}

} // namespace
} // namespace ucoz_test
