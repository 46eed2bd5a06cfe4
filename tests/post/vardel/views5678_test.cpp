// The views "ВИД5", "ВИД6 (…)", "ВИД7" and "ВИД8" of ComVID5678.
#include "PostRig.h"
#include "post/core/PostConstants.h"
#include "post/vardel/Vardel.h"
#include "runtime/Runtime.h"

#include <gtest/gtest.h>

namespace vardel_test {
namespace {

// Upper-cased because the description line and the warning box show the designated host in
// capitals.
const QString Designated = post::DesignatedHost.toUpper();   // "c " suffix, warning
// Ends the description's picture line when the pictures are not uploaded to the site; the cases
// with "САЙТ" there have the fourth site field set to "1".
const QString PictureHost = post::PictureHost.toUpper();
// The table expects this suffix on the description only for an ordinary site whose fifth field is
// "1". Template rows and rows with "0" go without it, as Vid5Site and Vid6TemplateRowEmptyFullNews
// show.
const QString MainHostSuffix = " c " + Designated;   // a Latin "c"

// One row of the view table; unlike TemplateCase it holds QStrings, so the patterns can be built
// from the constants above.
struct ViewCase {
    const char* name;
    Site site;
    Draft draft;
    QString post;       // pattern: <SEP>, \n, ¦, «
    QString label;
    bool linksCopy;     // HotKeys5 enabled after the build
};

// The title section with its mark pair; posts whose draft has no tags follow it with "¦¦", an
// empty pair in the tags' place.
const QString Title = QStringLiteral("<SEP>\nНАЗВАНИЕ:\n<SEP>\n¦T¦\n\n\n");
const QString TitleAndTags = Title + QStringLiteral("<SEP>\nТЕГИ:\n<SEP>\n¦G¦\n\n\n");
// The line that separates the short news from the full news in the ВИД7 posts.
const QString Break = QStringLiteral("[----------------------BREAK----------------------]");

// In these cases the description's picture line ends in PictureHost when the fourth site field is
// "0" or "2", and in "САЙТ" when it is "1". The line is missing for "5", for template rows and for
// every ВИД8 row.
const ViewCase ViewCases[] = {
    // Runs of one host get part labels; a single link after a run starts a line of its own.
    {"Vid5Site",
     {"site.test", "ВИД5", "1", "2", "0"},
     {"T", "G", "Игры", "http://p/s.jpg\nSh", "F", "I",
      "http://a.test/1\nhttp://b.test/1\nhttp://b.test/2\nhttp://c.test/1", ""},
     TitleAndTags + "<SEP>\nURL НА СКРИНШОТ:\n<SEP>\n¦http://p/s.jpg¦\n\n\n"
                    "<SEP>\nНОВОСТЬ:\n<SEP>\n¦Sh\n[cutline]\nF\n \n \nI¦\n\n\n"
                    "<SEP>\nССЫЛКИ:\n<SEP>\n¦http://a.test/1 \n\nЧасть1 http://b.test/1\n"
                    "Часть2 http://b.test/2\nhttp://c.test/1¦",
     "Шаблон: ВИД5 (Ссылки слева)\nСсылки слева\nКартинку заливать на " + PictureHost, true},
    // Music: the file information opens the news section on a line of its own; pictures of
    // the full news uploaded to the site are left out; no links leave the section empty.
    {"Vid5TemplateRowMusicEmpty",
     {"ВИД5", "ВИД5", "1", "1", "1"},
     {"T", "", "Музыка", "", "http://p/f.jpg\nF", "I", "", "N"},
     Title + "¦¦<SEP>\nURL НА СКРИНШОТ:\n<SEP>\n¦¦\n\n\n"
             "<SEP>\nНОВОСТЬ:\n<SEP>\n\n\n¦I\n\n[cutline]\nF¦\n\n\n"
             "<SEP>\nССЫЛКИ:\n<SEP>«¦\n\n\n<SEP>\nЗАМЕТКИ:\n<SEP>\nN\n\n\n",
     "Шаблон: ВИД5 (Ссылки слева)\nСсылки слева", true},
    {"Vid5MusicShortNews",
     {"site.test", "ВИД5", "1", "0", "1"},
     {"T", "G", "Музыка", "S", "", "I", "http://a.test/1", ""},
     TitleAndTags + "<SEP>\nURL НА СКРИНШОТ:\n<SEP>\n¦¦\n\n\n"
                    "<SEP>\nНОВОСТЬ:\n<SEP>\n¦I\nS\n[cutline]¦\n\n\n"
                    "<SEP>\nССЫЛКИ:\n<SEP>\n¦http://a.test/1¦",
     "Шаблон: ВИД5 (Ссылки слева)\nСсылки слева" + MainHostSuffix +
         "\nКартинку заливать на " + PictureHost,
     true},
    // A refused host's link is dropped and does not split the run.
    {"Vid6Standard",
     {"site.test", "ВИД6 (Стандарт)", "1", "2", "1", "bad.test, "},
     {"T", "G", "Игры", "http://p/s.jpg\nShort", "F", "I",
      "http://a.test/1\nhttp://www.bad.test/x\nhttp://a.test/2", ""},
     TitleAndTags +
         "<SEP>\nКРАТКАЯ НОВОСТЬ:\n<SEP>\n¦[center][img]http://p/s.jpg[/img][/center]\n\nShort¦\n\n\n"
         "<SEP>\nПОЛНАЯ НОВОСТЬ:\n<SEP>\n¦[center][img]http://p/s.jpg[/img][/center]\n\nShort\n \nF\n \n \nI¦\n\n\n"
         "<SEP>\nССЫЛКИ:\n<SEP>\n¦[center][url=http://a.test/1]A.test/part1[/url]\n"
         "[url=http://a.test/2]A.test/part2[/url][/center]¦",
     "Шаблон: ВИД6 (Стандарт)\nЗакрытые ссылки по центру без [quote]" + MainHostSuffix +
         "\nКартинку размещать по центру и заливать на " + PictureHost,
     true},
    // Picture placement 5 has no description line here; no links and no wrapper.
    {"Vid6LeftMusicNoLinks",
     {"site.test", "ВИД6 (Ссылки слева)", "1", "5", "0"},
     {"T", "", "Музыка", "Short", "", "I", "", "N"},
     Title + "¦¦<SEP>\nКРАТКАЯ НОВОСТЬ:\n<SEP>\n¦\nIShort¦\n\n\n"
             "<SEP>\nПОЛНАЯ НОВОСТЬ:\n<SEP>\n¦\nI\n Short¦\n\n\n"
             "<SEP>\nССЫЛКИ:\n<SEP>«¦\n\n\n<SEP>\nЗАМЕТКИ:\n<SEP>\nN\n\n\n",
     "Шаблон: ВИД6 (Ссылки слева)\nЗакрытые ссылки слева без [quote]", true},
    // A template row: no suffix, no picture line; an empty line keeps the run.
    {"Vid6TemplateRowEmptyFullNews",
     {"ВИД6 (Стандарт)", "ВИД6 (Стандарт)", "0", "3", "1"},
     {"T", "", "Другое", "S", "", "I", "http://a.test/1\n\nhttp://a.test/2", ""},
     Title + "¦¦<SEP>\nКРАТКАЯ НОВОСТЬ:\n<SEP>\n¦\n\nS¦\n\n\n"
             "<SEP>\nПОЛНАЯ НОВОСТЬ:\n<SEP>\n¦\nS\n \n \nI¦\n\n\n"
             "<SEP>\nССЫЛКИ:\n<SEP>\n¦[center][url=http://a.test/1]A.test/part1[/url]\n\n"
             "[url=http://a.test/2]A.test/part2[/url][/center]¦",
     "Шаблон: ВИД6 (Стандарт)\nЗакрытые ссылки по центру без [quote]", true},
    {"Vid6PicturesOnSite",
     {"site.test", "ВИД6 (Ссылки слева)", "1", "1", "0"},
     {"T", "G", "Игры", "http://p/s.jpg\nS", "F\nhttp://p/f.jpg", "I", "http://a.test/1", ""},
     TitleAndTags + "<SEP>\nКРАТКАЯ НОВОСТЬ:\n<SEP>\nhttp://p/s.jpg\n¦\nS¦\n\n\n"
                    "<SEP>\nПОЛНАЯ НОВОСТЬ:\n<SEP>\nhttp://p/s.jpg\n\nhttp://p/f.jpg\n\n¦S\n \nF\n \n \nI¦\n\n\n"
                    "<SEP>\nССЫЛКИ:\n<SEP>\n¦[url=http://a.test/1]A.test[/url]¦",
     "Шаблон: ВИД6 (Ссылки слева)\nЗакрытые ссылки слева без [quote]\n"
     "Картинку размещать по центру и заливать на САЙТ",
     true},
    // Video: the file information is split around the news.
    {"Vid7Video",
     {"site.test", "ВИД7", "1", "2", "0"},
     {"T", "G", "Видео", "http://p/s1.jpg\nShort\nhttp://p/s2.jpg", "F1\nhttp://p/f.jpg\nF2",
      "Format: avi\nРазмер: 700 MB\n\nExtra", "http://a.test/1\nhttp://a.test/2", "N"},
     TitleAndTags +
         "<SEP>\nНОВОСТЬ:\n<SEP>\n¦[center][img 350]http://p/s1.jpg[/img][/center]\n\n"
         "Format: avi\nРазмер: 700 MB\n\nShort\n \n" + Break + "\n \n"
         "[center][img 350]http://p/s2.jpg[/img][/center]\n\n"
         "F1\n[center][img 350]http://p/f.jpg[/img][/center]\nF2\n \nExtra\n \n \n"
         "[quote][b]Скачать:[/b]\n\n[url=http://a.test/1]A.test/part1[/url]\n"
         "[url=http://a.test/2]A.test/part2[/url][/quote]¦\n\n\n<SEP>\nЗАМЕТКИ:\n<SEP>\nN\n\n\n",
     "Шаблон: ВИД7\nОткрытые ссылки слева с [quote]\n"
     "Картинку размещать по центру и заливать на " + PictureHost,
     false},
    {"Vid7ProgramsPicturesOnSiteEmptyFullNews",
     {"site.test", "ВИД7", "0", "1", "1"},
     {"T", "", "Программы", "http://p/s.jpg\nShort", "", "I", "", ""},
     Title + "¦¦<SEP>\nНОВОСТЬ:\n<SEP>\nhttp://p/s.jpg\n¦\nShort\n \n" + Break +
         "\n\n\n \nI\n \n \n[quote][/quote]¦",
     "Шаблон: ВИД7\nОткрытые ссылки слева с [quote]" + MainHostSuffix +
         "\nКартинку размещать по центру и заливать на САЙТ",
     false},
    // Pictures uploaded to the site: the first one opens the news outside the copied stretch,
    // the others and the full news's pictures follow the break line; a text line ends a run.
    {"Vid7PicturesOnSite",
     {"site.test", "ВИД7", "2", "1", "0"},
     {"T", "G", "Игры", "http://p/s1.jpg\nShort\nhttp://p/s2.jpg", "F1\nhttp://p/f.jpg\nF2", "I",
      "http://a.test/1\nhttp://a.test/2\ntext\nhttp://b.test/1", ""},
     TitleAndTags + "<SEP>\nНОВОСТЬ:\n<SEP>\nhttp://p/s1.jpg\n¦\nI\n\n\nShort\n \n" + Break +
         "\n \nhttp://p/s2.jpg\n\nhttp://p/f.jpg\n\nF1\nF2\n \n \n[quote][b]СКАЧАТЬ:[/b]\n\n"
         "[url=http://a.test/1]A.test/part1[/url]\n[url=http://a.test/2]A.test/part2[/url]\ntext\n"
         "[url=http://b.test/1]B.test[/url][/quote]¦",
     "Шаблон: ВИД7\nОткрытые ссылки слева с [quote]\nКартинку размещать по центру и заливать на САЙТ", false},
    {"Vid7TemplateRowOtherCategory",
     {"ВИД7", "ВИД7", "0", "2", "1"},
     {"T", "", "Игры", "S", "F", "I", "http://a.test/1", ""},
     Title + "¦¦<SEP>\nНОВОСТЬ:\n<SEP>\n¦\n\nI\n\n\nS\n \n" + Break +
         "\n\nF\n \n \n[quote][url=http://a.test/1]A.test[/url][/quote]¦",
     "Шаблон: ВИД7\nОткрытые ссылки слева с [quote]", false},
    // Music: the file information follows the picture line and the short news continues it.
    {"Vid7Music",
     {"site.test", "ВИД7", "0", "2", "0"},
     {"T", "", "Музыка", "S", "F", "I", "", ""},
     Title + "¦¦<SEP>\nНОВОСТЬ:\n<SEP>\n¦\n\nIS\n \n" + Break + "\n\nF\n \n \n[quote][/quote]¦",
     "Шаблон: ВИД7\nОткрытые ссылки слева с [quote]\n"
     "Картинку размещать по центру и заливать на " + PictureHost,
     false},
    {"Vid8Site",
     {"site.test", "ВИД8", "1", "2", "0"},
     {"T", "G", "Игры", "http://p/s1.jpg\nShort\nhttp://p/s2.jpg", "F", "I", "http://a.test/1", ""},
     TitleAndTags +
         "<SEP>\nНОВОСТЬ:\n<SEP>\n¦[center][img]http://p/s1.jpg[/img][/center]\n\nShort\n\n[cut]\n\n"
         "[center][img]http://p/s2.jpg[/img][/center]\n\nF\n \n \nI\n \n \n[b]Скачать:[/b]\n\n"
         "[url=http://a.test/1]A.test[/url]¦",
     "Шаблон: ВИД8\nЗакрытые ссылки слева", false},
    {"Vid8PicturesOnSiteMusic",
     {"site.test", "ВИД8", "0", "1", "0"},
     {"T", "", "Музыка", "http://p/s.jpg", "F", "I", "http://a.test/1", "N"},
     Title + "¦¦<SEP>\nНОВОСТЬ:\n<SEP>\nhttp://p/s.jpg\n\n¦I\n\n[cut]\n\nF\n \n \n"
             "[url=http://a.test/1]A.test[/url]¦\n\n\n<SEP>\nЗАМЕТКИ:\n<SEP>\nN\n\n\n",
     "Шаблон: ВИД8\nЗакрытые ссылки слева", false},
    {"Vid8PlaceholderSite",
     {post::PlaceholderSite, "ВИД8", "3", "1", "0"},
     {"T", "Фильм, Мультсериал", "Видео", "http://p/s1.jpg\nShort\nhttp://p/s2.jpg",
      "F\nhttp://p/f.jpg\n[URL=http://x/]y[/URL]", "I", "http://a.test/1", ""},
     Title + "<SEP>\nТЕГИ:\n<SEP>\n¦Фильм, Мультсериал¦\n\n\n"
             "<SEP>\nНОВОСТЬ:\n<SEP>\n¦[c]$IMAGE1$[/c]\n\n[b]О мультсериале:[/b] Short\n$CUT$\nF\n \n \nI\n\n"
             "[c]$IMAGE1$[/c]\n\n[c][URL=http://x/]y[/URL][/c]\n \n"
             "[c][img]" + post::HeadingPictureUrl[0] + "[/img]\n[url=http://a.test/1]A.test[/url][/c]¦",
     "Шаблон: ВИД8\nЗакрытые ссылки слева", false},
    // Pictures placed by the post: the further ones stand after the file information; a hidden
    // link of the full news is left out as everywhere.
    {"Vid8PlaceholderSitePicturesByPost",
     {post::PlaceholderSite, "ВИД8", "0", "2", "0"},
     {"T", "", "Игры", "http://p/s1.jpg\nS\nhttp://p/s2.jpg", "F\n[URL=http://x/]y[/URL]", "I",
      "http://a.test/1", ""},
     Title + "¦¦<SEP>\nНОВОСТЬ:\n<SEP>\n¦[center][img]http://p/s1.jpg[/img][/center]\n\n"
             "[b]Описание:[/b] S\n$CUT$\nF\n \n \nI\n\n[center][img]http://p/s2.jpg[/img][/center]\n \n"
             "[c][url=http://a.test/1]A.test[/url][/c]¦",
     "Шаблон: ВИД8\nЗакрытые ссылки слева", false},
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class ViewTable : public ::testing::TestWithParam<ViewCase> {};

// The switch starts opposite to the expected value and the caption holds a leftover, so
// expectViewBuild can only pass if the builder sets both.
TEST_P(ViewTable, BuildsPostMarksAndDescription)
{
    const ViewCase& c = GetParam();
    BuildRig rig;
    Form1& f = rig.f();
    // Row 0 is another site, so the tested one is row 1.
    rig.addSite({"other.test", "ВИД1 (Стандарт)"});
    const int row = rig.addSite(c.site);
    setDraft(rig, c.draft);
    f.HotKeys5.setEnabled(!c.linksCopy);
    f.Label1.setCaption(QStringLiteral("left over"));

    // expectViewBuild also builds a second time and checks that the same post and marks come back.
    expectViewBuild(rig, row, post::ComVID5678, c.post, c.label, c.linksCopy);
}

// Each instantiated test is named after its case; the names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Views5678, ViewTable, ::testing::ValuesIn(ViewCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Views5678, OtherViewNamesLeaveEverythingAsItWas)
{
    // Near misses of real views by case, spacing or a missing suffix, plus a view of ComVardel,
    // which this builder does not take.
    for (const char* view : {"ВИД6", "вид5", "ВИД7 ", "ВИД 8", "ВИД6 (стандарт)", "Vardel BR"}) {
        BuildRig rig;
        Form1& f = rig.f();
        const int row = rig.addSite({"site.test", view});
        setDraft(rig, {"T", "G", "Игры", "S", "F", "I", "http://a.test/1", "N"});
        // The state is set inside the builder because build empties the post before calling it, so
        // "kept" can survive only if ComVID5678 leaves the form untouched.
        rig.build(row, [](Form1& w) {
            w.Text7.setText(QStringLiteral("kept"));
            w.ListHK.addItem(QStringLiteral("3"));
            w.Label1.setCaption(QStringLiteral("before"));
            w.HotKeys5.setEnabled(true);
            post::ComVID5678(w);
        });
        EXPECT_EQ(str(f.Text7.text()), "kept") << view;
        // Unlike ComVardel on an unknown view, nothing is reset here: the stale mark stays the
        // only item.
        EXPECT_EQ(f.ListHK.items(), QStringList{QStringLiteral("3")}) << view;
        EXPECT_EQ(str(f.Label1.caption()), "before") << view;
        EXPECT_TRUE(f.HotKeys5.enabled()) << view;
    }
}

// The links section of ВИД5: labels of runs, single links on one line, copied lines.
struct LinksCase {
    const char* name;
    // Hosts to drop, as "host, " entries; "-" matches none of the links, so nothing is dropped.
    QString refused;
    QString links;
    QString section;   // the text between the links marks
};

// Input of "txt" followed by ten links of one host, /1 to /10, each on its own line.
QString tenLinks()
{
    QString s = QStringLiteral("txt");
    for (int i = 1; i <= 10; ++i) s += QStringLiteral("\nhttp://a.test/%1").arg(i);
    return s;
}

// The expected section for tenLinks: the text line gets a trailing space and an empty line before
// the run, and the labels go on to two digits with Часть10.
QString tenLabels()
{
    QString s = QStringLiteral("txt \n");
    for (int i = 1; i <= 10; ++i) s += QStringLiteral("\nЧасть%1 http://a.test/%1").arg(i);
    return s;
}

const LinksCase Vid5Links[] = {
    {"RunAtTheStart", "-", "http://a.test/1\nhttp://a.test/2\nhttp://a.test/3",
     "Часть1 http://a.test/1\nЧасть2 http://a.test/2\nЧасть3 http://a.test/3"},
    {"SingleLinksOnOneLine", "-", "http://a.test/1\nhttp://b.test/1\nhttps://c.test/1",
     "http://a.test/1 http://b.test/1 https://c.test/1"},
    // A refused link and an empty line keep the run; a text line ends it and starts a line.
    {"RunBrokenByText", "x.test, ",
     "http://a.test/1\nhttp://x.test/f\n\nhttp://www.a.test/2\ntxt\nhttp://a.test/3",
     "Часть1 http://a.test/1\nЧасть2 http://www.a.test/2\ntxt http://a.test/3"},
    {"TenLinksOfOneHost", "-", tenLinks(), tenLabels()},
    {"OnlyRefusedLinks", "x.test, ", "http://x.test/f", ""},
    // A query string is published whole; a protected link gives the link it carries.
    {"LinksWithEquals", "-",
     "http://a.test/get.php?id=42\nhttp://zaschitka.cc/go?u=http://b.test/f",
     "http://a.test/get.php?id=42 http://b.test/f"},
    // A host without "/" after it runs to the end of the line; the post is finished.
    {"HostWithoutSlash", "-", "http://a.test\nhttp://b.test/x", "http://a.test http://b.test/x"},
};

void PrintTo(const LinksCase& c, std::ostream* os) { *os << c.name; }

class Vid5LinksTable : public ::testing::TestWithParam<LinksCase> {};

TEST_P(Vid5LinksTable, LinksSection)
{
    const LinksCase& c = GetParam();
    BuildRig rig;
    Form1& f = rig.f();
    Site site{"site.test", "ВИД5"};
    site.refused = c.refused;
    const int row = rig.addSite(site);
    setDraft(rig, {"T", "G", "Игры", "S", "F", "I", c.links, ""});

    rig.build(row, post::ComVID5678);

    // ВИД5 posts carry five mark pairs; asserting the count stops the test before list(8) and
    // list(9) are read from a shorter list.
    ASSERT_EQ(f.ListHK.listCount(), 10);
    // Items 8 and 9 are the fifth pair, the links section's start and end.
    const int start = f.ListHK.list(8).toInt();
    const int end = f.ListHK.list(9).toInt();
    const QString text = f.Text7.text();
    const QString heading = crlf("ССЫЛКИ:\n<SEP>\n");
    // The links section closes the post, since the draft has no notes, so its end mark equals the
    // text length.
    EXPECT_EQ(end, text.size());
    // An empty section shows as "«¦" in the view table: the start mark lies two characters past
    // the end mark, for example start 102 and end 100 in a 100-character post.
    if (c.section.isEmpty()) {
        // The heading's line break is taken back: the end mark lies before the start mark.
        EXPECT_EQ(start, end + 2);
        // chopped(2) drops the heading's CR LF, so the post ends right after the separator dashes.
        EXPECT_TRUE(text.endsWith(heading.chopped(2)));
    } else {
        // Otherwise the heading ends right at the start mark, and the rest of the post is the
        // section.
        EXPECT_TRUE(text.left(start).endsWith(heading));
        EXPECT_EQ(str(text.mid(start)), str(crlf(c.section)));
    }
}

INSTANTIATE_TEST_SUITE_P(Vid5, Vid5LinksTable, ::testing::ValuesIn(Vid5Links),
                         [](const auto& info) { return std::string(info.param.name); });

// ВИД8's three particular sites wrap the download block in markup of their own.
struct WrapperCase {
    QString site;
    QString tail;   // the news section from its start mark on
};

// The first row is an ordinary site, the baseline the other four differ from; VipSiteNames[0] and
// [1] expect the same wrapper.
const WrapperCase Vid8Wrappers[] = {
    {"site.test", "¦\n\nS\n\n[cut]\n \n \nI\n \n \n[b]Скачать:[/b]¦"},
    {post::DocSite, "¦\n\nS\n\n[cut]\n \n \nI\n \n \n[doc][b]Скачать:[/b][/doc]¦"},
    {post::VipSiteNames[0], "¦\n\nS\n\n[cut]\n \n \nI\n \n \n[b]Скачать:[/b]\n\n[vip][/vip]¦"},
    {post::VipSiteNames[1], "¦\n\nS\n\n[cut]\n \n \nI\n \n \n[b]Скачать:[/b]\n\n[vip][/vip]¦"},
    {post::PlaceholderSite, "¦\n\n[b]Описание:[/b] S\n$CUT$\n \n \nI\n \n[c][b]Скачать:[/b][/c]¦"},
};

// The draft has no full news and no links, so each tail holds only the short news, the info and
// the wrapper.
TEST(Vid8, SitesWithWrappersOfTheirOwn)
{
    // A fresh rig for each site, so no post or marks carry over between wrapper rows.
    for (const WrapperCase& c : Vid8Wrappers) {
        BuildRig rig;
        Form1& f = rig.f();
        const int row = rig.addSite({c.site, "ВИД8", "1", "2", "0"});
        setDraft(rig, {"T", "", "Игры", "S", "", "I", "", ""});

        rig.build(row, post::ComVID5678);

        // Empty tags leave "¦¦" after the title, so the news pair is the third pair of marks.
        const Marked expected = marked(Title + "¦¦<SEP>\nНОВОСТЬ:\n<SEP>\n" + c.tail);
        EXPECT_EQ(str(f.Text7.text()), str(expected.text)) << str(c.site);
        EXPECT_EQ(marks(f), str(expected.marks.join(u','))) << str(c.site);
    }
}

// The cases show the label picked from the tags regardless of case, with the category also
// weighing in: "игра" gives the game label under "Игры" but the generic one under "Программы", and
// empty tags under "Игры" give the generic one too.
TEST(Vid8, GenreLabelOfThePlaceholderSite)
{
    struct Genre {
        QString tags, category, label;
    };
    const Genre genres[] = {
        {"Мультсериал, фильм", "Видео", "[b]О мультсериале:[/b] "},
        {"СЕРИАЛ", "Видео", "[b]О сериале:[/b] "},
        {"мультфильм", "Видео", "[b]О мультфильме:[/b] "},
        {"кино", "Видео", "[b]О фильме:[/b] "},
        {"Film", "Другое", "[b]О фильме:[/b] "},
        {"игра, Game", "Игры", "[b]Об игре:[/b] "},
        {"игра", "Программы", "[b]Описание:[/b] "},
        {"игры, soft", "Другое", "[b]О программе:[/b] "},
        {"Книга", "Другое", "[b]О книге:[/b] "},
        {"Программа", "Программы", "[b]О программе:[/b] "},
        {"", "Игры", "[b]Описание:[/b] "},
        {"фильм", "Музыка", ""},
    };
    for (const Genre& g : genres) {
        BuildRig rig;
        Form1& f = rig.f();
        const int row = rig.addSite({post::PlaceholderSite, "ВИД8", "1", "2", "0"});
        setDraft(rig, {"T", g.tags, g.category, "S", "", "I", "", ""});

        rig.build(row, post::ComVID5678);

        // For music no label is written and the info runs straight into the short news, "\nIS";
        // every other case has an empty line, the label, then the short news.
        const QString opening = g.category == QStringLiteral("Музыка") ? crlf("\nIS\n$CUT$")
                                                                      : crlf("\n\n") + g.label + crlf("S\n$CUT$");
        // contains rather than a full match limits the check to the news opening; the message
        // prints the tags, the category and the whole post.
        EXPECT_TRUE(f.Text7.text().contains(crlf("НОВОСТЬ:\n<SEP>\n") + opening))
            << str(g.tags) << " / " << str(g.category) << "\n" << str(f.Text7.text());
    }
}

// The warning about a missing link of the designated file host.
TEST(Vid8, MissingHostWarning)
{
    struct Warning {
        const char* name;
        QString site, refused, links;
        QString mainHost;
        // Value put into Check20 before the build; 1 silences the warning, as in SiteSettingsMode.
        int settingsMode;
        bool warned;
    };
    // A plain link to the designated host and one with a www prefix, which the cases expect to
    // count the same.
    const QString designated = QStringLiteral("http://%1/f").arg(post::DesignatedHost);
    const QString withWww = QStringLiteral("http://www.%1/f").arg(post::DesignatedHost);
    // A warning is expected only for an ordinary site with fifth field "1", Check20 at 0 and no
    // kept link to the designated host. Refusing that host drops its link, so
    // DesignatedLinkRefused warns although the link is there.
    const Warning cases[] = {
        {"NoDesignatedLink", "site.test", "-", "http://a.test/1", "1", 0, true},
        {"NoLinksAtAll", "site.test", "-", "", "1", 0, true},
        {"DesignatedLink", "site.test", "-", "http://a.test/1\n" + designated, "1", 0, false},
        {"DesignatedLinkWithWww", "site.test", "-", withWww, "1", 0, false},
        {"DesignatedLinkRefused", "site.test", post::DesignatedHost + ", ",
         designated + "\nhttp://a.test/1", "1", 0, true},
        {"SiteTakesNoDesignatedLinks", "site.test", "-", "http://a.test/1", "0", 0, false},
        {"SiteSettingsMode", "site.test", "-", "http://a.test/1", "1", 1, false},
        {"TemplateRow", "ВИД8", "-", "http://a.test/1", "1", 0, false},
    };
    // Each case gets its own rig, so the boxes list holds only this build's boxes.
    for (const Warning& c : cases) {
        BuildRig rig;
        Form1& f = rig.f();
        Site site{c.site, "ВИД8", "1", "2", c.mainHost, c.refused};
        const int row = rig.addSite(site);
        setDraft(rig, {"T", "G", "Игры", "S", "F", "I", c.links, "N"});
        // Click is cleared as PostRig does for List1, so only the value set next matters to the
        // build.
        f.Check20.Click = nullptr;
        f.Check20.setValue(c.settingsMode);

        rig.build(row, post::ComVID5678);

        const auto& boxes = rig.platform().boxes;
        // ASSERT so that boxes[0] is read only when a box was expected and shown.
        ASSERT_EQ(boxes.size(), c.warned ? 1 : 0) << c.name;
        if (c.warned) {
            EXPECT_EQ(str(boxes[0].text), str("Нет ссылки на файлообменник " + Designated)) << c.name;
            // The style is the sum of the OK-only and critical flags.
            EXPECT_EQ(boxes[0].style, rt::vbOKOnly + rt::vbCritical) << c.name;
            EXPECT_EQ(str(boxes[0].title), str(f.caption() + " - Ошибка")) << c.name;
        }
        // The build goes on after the box: the notes close the post.
        EXPECT_TRUE(f.Text7.text().endsWith(crlf("N\n\n\n"))) << c.name;
        // Six marks: the title, tags and news pairs, whether or not the box was shown.
        EXPECT_EQ(f.ListHK.listCount(), 6) << c.name;
    }
}

} // namespace
} // namespace vardel_test

namespace vardel_test {
namespace {

// The site selection runs the builders by pressing their hidden buttons.
TEST(Views5678, HiddenButtonsRunTheBuilders)
{
    // Both sites are on one rig, so the second build runs on the form the first one left.
    BuildRig rig;
    Form1& f = rig.f();
    const int vid8 = rig.addSite({"site.test", "ВИД8"});
    const int vardel = rig.addSite({"Vardel (ФШ)", "Vardel (ФШ)"});
    setDraft(rig, {"T", "G", "Игры", "S", "F", "I", "", ""});

    // press() runs each builder through its hidden button, after build has prepared the form as it
    // does for a direct call.
    rig.build(vid8, [](Form1& w) { w.ComVID5678.press(); });
    EXPECT_EQ(str(f.Label1.caption()), str(crlf("Шаблон: ВИД8\nЗакрытые ссылки слева")));
    EXPECT_EQ(f.ListHK.listCount(), 6);

    rig.build(vardel, [](Form1& w) { w.ComVardel.press(); });
    EXPECT_EQ(str(f.Label1.caption()), "Шаблон: Vardel (ФШ)");
    // Eight marks replace the six of the ВИД8 build: the title, tags, short news and full news
    // pairs.
    EXPECT_EQ(f.ListHK.listCount(), 8);
    // Pressing does not make either button visible.
    EXPECT_FALSE(f.ComVardel.visible());
    EXPECT_FALSE(f.ComVID5678.visible());
}

} // namespace
} // namespace vardel_test
