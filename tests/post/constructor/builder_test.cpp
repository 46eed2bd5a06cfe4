/*
 * Tests of the constructor view's post builder: each test sets options on a ConstructorRig, gives
 * it a draft and builds, then compares the built post in Text7, the section marks in ListHK or the
 * link items in ListS with what the options should produce. Expected posts come from pieces(), so
 * every mark is the length of the text appended before it, plus any offset. Tests that check only
 * one section find that section's header in the post and shift the expected marks by where it
 * starts. Each loop case builds a fresh rig, so no option carries over from one case to the next.
 */
#include "ConstructorRig.h"

using namespace constructor_test;

namespace {

// Checks the whole post and the whole mark list in order, so a missing, extra or moved mark fails
// even when the text matches.
void expectPost(ConstructorRig& rig, const Expected& e)
{
    EXPECT_EQ(rig.f().Text7.text(), e.text);
    EXPECT_EQ(rig.f().ListHK.items(), e.marks);
}

} // namespace

// Only the draft is filled here, so the layout follows the options as the rig's constructor leaves
// them.
TEST(ConstructorView, DefaultsLayTheNewsOutWithNumberedPartsInsideTheQuotedBlock)
{
    ConstructorRig rig;
    Draft d;
    d.title = QStringLiteral("T");
    d.tags = QStringLiteral("a, b");
    d.shortNews = {QStringLiteral("Short")};
    d.fullNews = {QStringLiteral("Full")};
    d.links = {QStringLiteral("http://gruzovik.cc/f/1"), QStringLiteral("http://gruzovik.cc/f/2"),
               QStringLiteral("http://megasklad.org/x")};
    rig.setDraft(d);
    rig.build();
    // In pieces() a mark is the text length at that point. For {"ab", "{M}", "c", "{M+1}"} the
    // text is "abc" and the marks are "2" and "4". The {M+2} in the full news lands past the CRLF
    // that follows it, at the start of the repeated "Short".
    expectPost(rig, pieces({
        header(QStringLiteral("НАЗВАНИЕ:")), "{M}", "T", "{M}", CRLF + CRLF + CRLF,
        header(QStringLiteral("ТЕГИ:")), "{M}", "a, b", "{M}", CRLF + CRLF + CRLF,
        header(QStringLiteral("КРАТКАЯ НОВОСТЬ:")), CRLF, "{M}", CRLF, "Short", "{M}", CRLF + CRLF + CRLF,
        SEP + CRLF + QStringLiteral("ПОЛНАЯ НОВОСТЬ:") + CRLF + SEP + CRLF + CRLF, "{M+2}", CRLF, "Short",
        // The trimming after the file information leaves the first blank of the blank lines.
        CRLF + CRLF, "Full ", CRLF,
        QStringLiteral("[quote][center][b]Скачать[/b]") + CRLF + CRLF,
        QStringLiteral("[url=http://gruzovik.cc/f/1]gruzovik.cc/Part1[/url]") + CRLF,
        QStringLiteral("[url=http://gruzovik.cc/f/2]gruzovik.cc/Part2[/url]") + CRLF,
        QStringLiteral("[url=http://megasklad.org/x]megasklad.org[/url][/center][/quote]"), "{M}",
    }));
    // With these defaults HotKeys5 ends up disabled, while the options of the next test leave it
    // enabled.
    EXPECT_FALSE(rig.f().HotKeys5.enabled());
}

// Each option is set by its item text, since the rig writes that text into Combo[index].
TEST(ConstructorView, LinksSectionPicturesOnThePictureHostAndOpenLinks)
{
    ConstructorRig rig;
    // Option 7 names the links field, and option 17 asks for open [url] tags with no caption text.
    rig.set({{0, "на KARTINKIN.NET"}, {1, "По центру [C]"}, {3, "ДА"}, {6, "НЕТ"}, {5, "В полной новости"},
             {29, "на KARTINKIN.NET"}, {30, "(Не выравнивать)"}, {7, "(Доп. поле ССЫЛКИ)"}, {8, "НЕТ"},
             {10, "НЕТ"}, {14, "НЕТ"}, {17, "(Открытые)"}});
    Draft d;
    d.title = QStringLiteral("T");
    d.shortNews = {QStringLiteral("http://p/1.jpg"), QStringLiteral("Text")};
    d.fullNews = {QStringLiteral("http://p/2.jpg"), {}, {}, QStringLiteral("Body"), QStringLiteral("Body")};
    d.info = {QStringLiteral("Size: 1")};
    d.links = {QStringLiteral("http://www.gruzovik.cc/a"), {}, QStringLiteral("http://gruzovik.cc/b"),
               QStringLiteral("see"), QStringLiteral("http://gruzovik.cc/c")};
    d.notes = QStringLiteral("N");
    rig.setDraft(d);
    rig.build();
    // The last full-news line "Body" is dropped because it repeats the line before it. The two
    // blank draft lines become the " " lines that come before the file information.
    expectPost(rig, pieces({
        header(QStringLiteral("НАЗВАНИЕ:")), "{M}", "T", "{M}", CRLF + CRLF + CRLF,
        header(QStringLiteral("КРАТКАЯ НОВОСТЬ:")), "{M}",
        QStringLiteral("<noindex>[c][img]http://p/1.jpg[/img][/c]</noindex>") + CRLF + CRLF, "Text", "{M}",
        CRLF + CRLF + CRLF,
        // Leading empty lines of the full news go (the last copied line was empty), a repeated
        // line stands once.
        SEP + CRLF + QStringLiteral("ПОЛНАЯ НОВОСТЬ:") + CRLF + SEP, "{M+2}", CRLF,
        QStringLiteral("[img]http://p/2.jpg[/img]") + CRLF + CRLF + QStringLiteral("Body ") + CRLF + QStringLiteral(" ") +
            CRLF + QStringLiteral(" ") + CRLF + QStringLiteral("Size: 1"),
        "{M+1}", CRLF + CRLF + CRLF + header(QStringLiteral("ССЫЛКИ:")), "{M}",
        QStringLiteral("[center]") + CRLF,
        QStringLiteral("[url]http://www.gruzovik.cc/a[/url]") + CRLF + CRLF,
        QStringLiteral("[url]http://gruzovik.cc/b[/url]") + CRLF + QStringLiteral("see") + CRLF,
        QStringLiteral("[url]http://gruzovik.cc/c[/url][/center]"), "{M}",
        CRLF + CRLF + CRLF + header(QStringLiteral("ЗАМЕТКИ:")) + QStringLiteral("N"),
    }));
    // Under these options HotKeys5 ends up enabled, the opposite of the defaults test.
    EXPECT_TRUE(rig.f().HotKeys5.enabled());
}

// Options 0 and 29 put $IMAGEn$ placeholders in place of the picture links, and option 33 is set
// to leave out the last screenshot.
TEST(ConstructorView, ImagePlaceholdersLastScreenshotLeftOutAndBlankLinesSqueezed)
{
    ConstructorRig rig;
    rig.set({{0, "на САЙТ - $IMAGE1$"}, {1, "(Не выравнивать)"}, {29, "на САЙТ - $IMAGE1$"}, {30, "(Не выравнивать)"},
             {33, "ДА (Последний Скриншот)"}, {5, "В полной новости"}, {7, "(Без Подписи)"}, {8, "НЕТ"}, {10, "НЕТ"},
             {11, "НЕТ"}, {12, "(Не выравнивать)"}, {14, "НЕТ"}, {34, "ДА"}});
    Draft d;
    d.title = QStringLiteral("T");
    d.tags = QStringLiteral("t");
    d.shortNews = {QStringLiteral("http://s/1.jpg"), QStringLiteral("Intro")};
    d.fullNews = {QStringLiteral("http://f/1.jpg"), QStringLiteral("http://f/2.jpg"), QStringLiteral("http://f/3.jpg"),
                  QStringLiteral("A"), {}, {}, QStringLiteral("B")};
    d.info = {QStringLiteral("Info")};
    rig.setDraft(d);
    rig.build();
    // The draft holds four picture links, one in the short news and three in the full news, yet
    // only $IMAGE1$ to $IMAGE3$ appear. The full news repeats the short news picture and intro
    // first and numbers its own pictures from 2. The two empty lines between "A" and "B" shrink to
    // one blank line.
    expectPost(rig, pieces({
        header(QStringLiteral("НАЗВАНИЕ:")), "{M}", "T", "{M}", CRLF + CRLF + CRLF,
        header(QStringLiteral("ТЕГИ:")), "{M}", "t", "{M}", CRLF + CRLF + CRLF,
        header(QStringLiteral("КРАТКАЯ НОВОСТЬ:")), "{M}", QStringLiteral("$IMAGE1$") + CRLF + CRLF, "Intro", "{M}",
        CRLF + CRLF + CRLF,
        SEP + CRLF + QStringLiteral("ПОЛНАЯ НОВОСТЬ:") + CRLF + SEP, "{M}",
        CRLF + QStringLiteral("$IMAGE1$") + CRLF + CRLF + QStringLiteral("Intro") + CRLF + CRLF,
        QStringLiteral("$IMAGE2$") + CRLF + CRLF + QStringLiteral("$IMAGE3$") + CRLF + CRLF,
        QStringLiteral("A") + CRLF + CRLF + QStringLiteral("B ") + CRLF + QStringLiteral(" ") + CRLF + QStringLiteral("Info"),
        "{M}",
    }));
}

// A short news that holds only a picture, built with three alignments and hide settings, to see
// where the section ends.
TEST(ConstructorView, ShortNewsWithoutTextEndsWithItsPicture)
{
    struct Case {
        const char* align;
        const char* hide;
        QString section;
    };
    const QString picture = QStringLiteral("[center][img]http://p/1.jpg[/img][/center]");
    // Each case gives the text expected between the header's last separator and the three CRLFs
    // that come before the next separator.
    const Case cases[] = {
        {"По центру [Center]", "НЕТ", CRLF + picture},
        {"(Не выравнивать)", "НЕТ", CRLF + picture},
        // A hidden picture: the section ends with the header's separator line.
        {"По центру [Center]", "ДА", QString()},
    };
    for (const Case& c : cases) {
        ConstructorRig rig;
        rig.set({{0, "на ФОТОХОСТИНГ"}, {4, c.align}, {28, c.hide}, {5, "В полной новости"}});
        Draft d;
        d.shortNews = {QStringLiteral("http://p/1.jpg")};
        rig.setDraft(d);
        rig.build();
        const QString text = rig.f().Text7.text();
        const QString head = header(QStringLiteral("КРАТКАЯ НОВОСТЬ:"));
        const qsizetype start = text.indexOf(head);
        ASSERT_GE(start, 0);
        // Subtracting 2 drops the header's final CRLF, so rest begins right after the closing SEP.
        // That lets a hidden picture, whose section is empty, be tested with the same prefix.
        const QString rest = text.mid(start + head.size() - 2);
        EXPECT_TRUE(rest.startsWith(c.section + CRLF + CRLF + CRLF + SEP)) << c.align << c.hide << visible(rest).toStdString();
        // The fourth mark should fall right after the section's content. For the hidden case that
        // is start + head.size() - 2, the index just past the closing SEP.
        EXPECT_EQ(rig.f().ListHK.list(3).toInt(), start + head.size() - 2 + c.section.size()) << c.align << c.hide;
    }
}

// The two gruzovik.cc links form a run and get numbered parts (1, 2), while the single
// megasklad.org link gets no number.
TEST(ConstructorLinkItems, EachTextStyleFormatsARunOfTwoAndASingleLink)
{
    struct Case {
        const char* style;
        const char* part;
        QStringList items;
    };
    const QString a1 = QStringLiteral("http://gruzovik.cc/1"), a2 = QStringLiteral("http://gruzovik.cc/2"),
                  b1 = QStringLiteral("http://megasklad.org/1");
    const auto closed = [](const QString& link, const QString& text) {
        return QStringLiteral("[url=") + link + QStringLiteral("]") + text + QStringLiteral("[/url]");
    };
    // Option 17 picks the item style and option 18 the part label. A style that names a host swaps
    // in each link's own host, and "Скачать ... Зеркало" gives the first link the first word and
    // every later link the second.
    const Case cases[] = {
        {"(Закрытые)", "/Part",
         {closed(a1, "gruzovik.cc/Part1"), closed(a2, "gruzovik.cc/Part2"), closed(b1, "megasklad.org")}},
        {"(Закрытые)", " Часть ",
         {closed(a1, "gruzovik.cc Часть 1"), closed(a2, "gruzovik.cc Часть 2"), closed(b1, "megasklad.org")}},
        {"(Закрытые)", "(Не подписывать)",
         {closed(a1, "gruzovik.cc"), closed(a2, "gruzovik.cc"), closed(b1, "megasklad.org")}},
        {"(Открытые)", "/Part",
         {"[url]" + a1 + "[/url]", "[url]" + a2 + "[/url]", "[url]" + b1 + "[/url]"}},
        {"(Некликабельные)", "/Part", {a1, a2, b1}},
        {"Скачать с fayloteka.com", "/PART ",
         {closed(a1, "Скачать с gruzovik.cc/PART 1"), closed(a2, "Скачать с gruzovik.cc/PART 2"),
          closed(b1, "Скачать с megasklad.org")}},
        {"Скачать | Download", "/Part",
         {closed(a1, "Скачать | Download"), closed(a2, "Скачать | Download"), closed(b1, "Скачать | Download")}},
        {"Скачать ... Зеркало", "/Part", {closed(a1, "Скачать"), closed(a2, "Зеркало"), closed(b1, "Зеркало")}},
        {"Скачать / Download ... Зеркало / Mirror", "/Part",
         {closed(a1, "Скачать / Download"), closed(a2, "Зеркало / Mirror"), closed(b1, "Зеркало / Mirror")}},
        {"НАЗВАНИЕ НОВОСТИ", "/Part", {closed(a1, "Film"), closed(a2, "Film"), closed(b1, "Film")}},
        {"Скачать НАЗВАНИЕ с fayloteka.com", "/Part",
         {closed(a1, "Скачать Film с gruzovik.cc/Part1"), closed(a2, "Скачать Film с gruzovik.cc/Part2"),
          closed(b1, "Скачать Film с megasklad.org")}},
    };
    for (const Case& c : cases) {
        ConstructorRig rig;
        // The draft title "Film" is what the styles naming the news title put into the items.
        rig.set({{17, c.style}, {18, c.part}});
        Draft d;
        d.title = QStringLiteral("Film");
        d.fullNews = {QStringLiteral("x")};
        d.links = {a1, a2, b1};
        rig.setDraft(d);
        rig.build();
        // ListS holds one formatted item per kept link, in draft order.
        EXPECT_EQ(rig.f().ListS.items(), c.items) << c.style << " / " << c.part;
    }
}

// Option 13 turns the tag into [leech=...]. Bold goes outside italic, and italic goes outside the
// tag, on every item.
TEST(ConstructorLinkItems, LinkTagsBoldAndItalicWrapEveryItem)
{
    ConstructorRig rig;
    rig.set({{13, "LEECH"}, {20, "ДА"}, {21, "ДА"}});
    Draft d;
    d.fullNews = {QStringLiteral("x")};
    d.links = {QStringLiteral("http://gruzovik.cc/1"), QStringLiteral("http://gruzovik.cc/2")};
    rig.setDraft(d);
    rig.build();
    // The two links share a host, so they still carry Part1 and Part2 inside the extra tags.
    EXPECT_EQ(rig.f().ListS.items(),
              (QStringList{QStringLiteral("[b][i][leech=http://gruzovik.cc/1]gruzovik.cc/Part1[/leech][/i][/b]"),
                           QStringLiteral("[b][i][leech=http://gruzovik.cc/2]gruzovik.cc/Part2[/leech][/i][/b]")}));
}

// Options 22 to 24 add bold captions and a blank line between runs. The links also mix in a
// refused host, a plain text line and a fayloteka.com link.
TEST(ConstructorLinkItems, RunsCaptionsBlankLinesRefusedAndBareDesignatedLinks)
{
    ConstructorRig rig;
    // Fills the first entry of ListBAZA[10] with the refused host list. The entry ends with ", ",
    // and the refused.net link below is expected to be dropped.
    rig.f().ListBAZA[10].setList(0, QStringLiteral("refused.net, "));
    rig.set({{22, "ДА"}, {23, "Скачать ... Зеркало"}, {24, "ДА"}});
    Draft d;
    d.fullNews = {QStringLiteral("x")};
    d.links = {QStringLiteral("http://gruzovik.cc/1"), QStringLiteral("http://refused.net/x"),
               QStringLiteral("http://gruzovik.cc/2"), QStringLiteral("text"), QStringLiteral("http://gruzovik.cc/3"),
               QStringLiteral("http://fayloteka.com/r")};
    rig.setDraft(d);
    rig.build();
    // The refused link between the first two gruzovik.cc links is dropped, and those two still
    // count as Part1 and Part2. The text line stands as it is, and each new run starts with an
    // empty item and a "Зеркало" caption. The third gruzovik.cc link gets no number because it
    // stands alone. The fayloteka.com link stays bare.
    EXPECT_EQ(rig.f().ListS.items(),
              (QStringList{QStringLiteral("[b]Скачать[/b]"), QStringLiteral("[url=http://gruzovik.cc/1]gruzovik.cc/Part1[/url]"),
                           QStringLiteral("[url=http://gruzovik.cc/2]gruzovik.cc/Part2[/url]"), QStringLiteral("text"),
                           QString(), QStringLiteral("[b]Зеркало[/b]"),
                           QStringLiteral("[url=http://gruzovik.cc/3]gruzovik.cc[/url]"), QString(),
                           QStringLiteral("[b]Зеркало[/b]"), QStringLiteral("http://fayloteka.com/r")}));
    // The links part ends with the bare link and the closing tags.
    EXPECT_TRUE(rig.f().Text7.text().endsWith(QStringLiteral("http://fayloteka.com/r[/center][/quote]")));
}

// A link that is only a host, with no path, still gets an item labelled with its host.
TEST(ConstructorView, AHostWithoutPathStillGetsItsItem)
{
    ConstructorRig rig;
    Draft d;
    d.fullNews = {QStringLiteral("x")};
    d.links = {QStringLiteral("http://gruzovik.cc")};
    rig.setDraft(d);
    rig.build();
    // The rig's platform records no message boxes during this build.
    EXPECT_TRUE(rig.platform().boxes.isEmpty());
    EXPECT_TRUE(rig.f().Text7.text().endsWith(QStringLiteral("[url=http://gruzovik.cc]gruzovik.cc[/url][/center][/quote]")));
}

// Option 5 picks where the file information goes, and the draft category decides which exceptions
// apply.
TEST(ConstructorView, FileInformationGoesWhereItsPlaceAndTheCategorySay)
{
    const QString info = QStringLiteral("I1") + CRLF + CRLF + QStringLiteral("I2");
    const QString blankPair = QStringLiteral(" ") + CRLF + QStringLiteral(" ") + CRLF;
    struct Case {
        const char* place;
        const char* category;
        QString between;   // what stands between the short news' start mark and its text
    };
    // For "Видео" the short news takes only the first information line, while other categories
    // take all of it and add a trailing CRLF.
    const QString video = CRLF + QStringLiteral("[c]I1") + CRLF + blankPair;
    const QString whole = CRLF + QStringLiteral("[c]") + info + blankPair + CRLF;
    const Case cases[] = {
        {"В полной новости", "Музыка", CRLF + QStringLiteral("[c]")},
        {"В полной новости (Кроме МУЗЫКИ)", "Игры", CRLF + QStringLiteral("[c]")},
        {"В полной новости (Кроме МУЗЫКИ)", "Музыка", QStringLiteral("[c]") + info},
        {"В краткой новости", "Видео", video},
        {"В краткой новости", "Музыка", QStringLiteral("[c]") + info},
        {"В краткой новости", "", whole},
        {"В краткой новости (Кроме ПРОГРАММ)", "Видео", video},
        {"В краткой новости (Кроме ПРОГРАММ)", "Программы", CRLF + QStringLiteral("[c]")},
        {"В краткой новости (Кроме ПРОГРАММ)", "Музыка", QStringLiteral("[c]") + info + CRLF},
        {"В краткой новости (Кроме ПРОГРАММ)", "Другое", whole},
    };
    for (const Case& c : cases) {
        ConstructorRig rig;
        rig.set({{4, "По центру [C]"}, {5, c.place}});
        Draft d;
        d.category = QString::fromUtf8(c.category);
        d.shortNews = {QStringLiteral("Short")};
        d.info = {QStringLiteral("I1"), {}, QStringLiteral("I2")};
        rig.setDraft(d);
        rig.build();
        // The expected section starts at the header, so its marks are offsets from the header's
        // start. They are checked against the post only after adding start.
        const Expected e = pieces({header(QStringLiteral("КРАТКАЯ НОВОСТЬ:")), CRLF, "{M}", c.between,
                                   QStringLiteral("Short[/c]"), "{M}", CRLF + CRLF + CRLF + SEP});
        const QString text = rig.f().Text7.text();
        const qsizetype start = text.indexOf(header(QStringLiteral("КРАТКАЯ НОВОСТЬ:")));
        ASSERT_GE(start, 0);
        EXPECT_EQ(text.mid(start, e.text.size()), e.text) << c.place << " / " << c.category;
        // The third and fourth marks, indexes 2 and 3, are the short news marks that these cases
        // move.
        EXPECT_EQ(rig.f().ListHK.items().mid(2, 2),
                  (QStringList{QString::number(start + e.marks[0].toInt()), QString::number(start + e.marks[1].toInt())}))
            << c.place << " / " << c.category;
    }
}

// Two option sets are tested: full-news pictures uploaded to the site are gathered above the text,
// and preview lines move below the text.
TEST(ConstructorView, PicturesUploadedToTheSiteAndPreviewLinesFollowTheFullNewsText)
{
    const QString fullHeader = SEP + CRLF + QStringLiteral("ПОЛНАЯ НОВОСТЬ:") + CRLF + SEP;
    const QString block = QStringLiteral("[quote][center][b]Скачать[/b][/center][/quote]");
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, const char*>> options;
        QStringList shortNews, fullNews;
        Expected full;   // from the full-news header to the end
    };
    // In the first case the full-news pictures come before the mark, wrapped in noindex, and the
    // short news is not repeated. In the second the short news picture and intro are repeated, and
    // the preview line is centred after "Body".
    const Case cases[] = {
        {"on the site, not repeated",
         {{0, "на KARTINKIN.NET"}, {29, "на САЙТ"}, {32, "ДА"}, {6, "НЕТ"}, {5, "В полной новости"}},
         {QStringLiteral("http://s/1.jpg"), QStringLiteral("Intro")},
         {QStringLiteral("http://f/1.jpg"), QStringLiteral("Body"), QStringLiteral("http://f/2.jpg")},
         pieces({fullHeader + CRLF + QStringLiteral("<noindex>http://f/1.jpg</noindex>") + CRLF + CRLF +
                     QStringLiteral("<noindex>http://f/2.jpg</noindex>") + CRLF,
                 "{M+2}", CRLF + QStringLiteral("Body ") + CRLF + block, "{M}"})},
        {"preview lines, repeated",
         {{29, "на ФОТОХОСТИНГ (Превью)"}},
         {QStringLiteral("http://s/1.jpg"), QStringLiteral("Intro")},
         {QStringLiteral("[URL=http://x][IMG]t[/IMG][/URL]"), QStringLiteral("Body"), QStringLiteral("http://f/1.jpg")},
         pieces({fullHeader + CRLF + QStringLiteral("http://s/1.jpg") + CRLF, "{M}",
                 CRLF + QStringLiteral("Intro") + CRLF + CRLF + QStringLiteral("Body ") + CRLF + CRLF +
                     QStringLiteral("[center][URL=http://x][IMG]t[/IMG][/URL][/center]") + CRLF + CRLF + block,
                 "{M}"})},
    };
    for (const Case& c : cases) {
        ConstructorRig rig;
        rig.set(c.options);
        Draft d;
        d.shortNews = c.shortNews;
        d.fullNews = c.fullNews;
        rig.setDraft(d);
        rig.build();
        const QString text = rig.f().Text7.text();
        const qsizetype start = text.indexOf(fullHeader);
        ASSERT_GE(start, 0) << c.name;
        EXPECT_EQ(text.mid(start), c.full.text) << c.name;
        // Marks from index 4 onward are the full-news pair. Each is taken from c.full and shifted
        // by where the full-news header begins.
        EXPECT_EQ(rig.f().ListHK.items().mid(4),
                  (QStringList{QString::number(start + c.full.marks[0].toInt()),
                               QString::number(start + c.full.marks[1].toInt())}))
            << c.name;
    }
}
