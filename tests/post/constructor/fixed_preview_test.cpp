/*
 * Tests the preview that each fixed view draws: rig.view applies a view name, and the checks then
 * read the description lines, the tops of Label6 to Label10, the link captions, the alignment, the
 * back colours and which site settings the view locks. Each case builds a fresh PreviewRig, so no
 * case inherits labels or settings from another. The site combos are set before rig.view because
 * the view reads them while drawing. A few tests change Combo6 after a view is applied, relying on
 * its click to redraw the preview.
 */
#include "PreviewRig.h"

#include "post/core/PostConstants.h"

using namespace constructor_test;

namespace {

// The two download links in the rig's draft. Cases expect either these full URLs or only their
// host parts as link captions.
const QString URL_A = QStringLiteral("http://fayloteka.com/files/7f3a9c21/");
const QString URL_B = QStringLiteral("http://gruzovik.cc/download/b4e18d05");
const QString SITE_LINE = QStringLiteral("Картинку размещать по центру и заливать на САЙТ");

// A site with picture placement 1, heading 1 "Скачать", host-name style 0 and no notes.
void standardSite(PreviewRig& rig)
{
    Form1& w = rig.f();
    // Item 1 of Combo5 is the picture placement. Its text becomes the third description line,
    // which the first test reads back through w.Combo5.text().
    w.Combo5.setListIndex(1);
    w.Combo6.setListIndex(1);
    w.Combo7.setListIndex(0);
}

} // namespace

TEST(FixedViewPreview, EachViewDescribesItselfAndDrawsItsLinks)
{
    struct Case {
        const char* view;
        const char* line;       // the second line of the description; empty: no description
        QStringList tops;       // Label6 … Label10, "-" hidden
        QStringList captions;   // Label7 … Label10 of the shown labels
        // centred picks CENTRED or LEFT from rig.alignments(). plain picks PlainBackColour instead
        // of QuoteColour for both Label6 and Label8.
        bool centred;
        bool plain;
    };
    const QString a = QStringLiteral("fayloteka.com");
    const QString b = QStringLiteral("gruzovik.cc");
    // Most views hide Label7 and Label9 ("-" tops) and caption only Label8 and Label10. ВИД2 shows
    // all four labels, each host followed by its URL. ВИД3 prefixes each host with "Скачать с ".
    const Case cases[] = {
        {"ВИД1 (Стандарт)", "Закрытые ссылки по центру с [quote]", {"120", "-", "450", "-", "645"}, {a, b}, true, false},
        {"ВИД1 (Hide Ссылки слева)", "Закрытые ссылки слева с [quote] и [hide]", {"120", "-", "450", "-", "645"},
         {a, b}, false, false},
        {"ВИД2 (Hide)", "Закрытые ссылки по центру с [quote] и [hide]", {"120", "450", "645", "900", "1100"},
         {a, URL_A, b, URL_B}, true, false},
        {"ВИД3 (Ссылки слева)", "Закрытые ссылки слева с [quote]", {"120", "-", "450", "-", "645"},
         {"Скачать с fayloteka.com", "Скачать с gruzovik.cc"}, false, false},
        {"ВИД4 (Стандарт)", "Закрытые ссылки по центру с [quote]", {"120", "-", "450", "-", "645"}, {URL_A, URL_B},
         true, false},
        {"ВИД6 (Стандарт)", "Закрытые ссылки по центру без [quote]", {"120", "-", "450", "-", "645"}, {a, b}, true, true},
        {"ВИД6 (Ссылки слева)", "Закрытые ссылки слева без [quote]", {"120", "-", "450", "-", "645"}, {a, b}, false,
         true},
        {"ВИД7", "Закрытые ссылки слева с [quote]", {"120", "-", "450", "-", "645"}, {a, b}, false, false},
        {"ВИД8", "Закрытые ссылки слева", {"120", "-", "450", "-", "645"}, {a, b}, false, true},
        {"ВИД UCOZ1 (Ссылки слева)", "Закрытые ссылки слева без [quote]", {"120", "-", "450", "-", "645"}, {a, b},
         false, true},
        {"ВИД UCOZ2 (Центр)", "Закрытые ссылки без [quote] всё по центру", {"120", "-", "450", "-", "645"}, {a, b},
         true, true},
    };
    for (const Case& c : cases) {
        PreviewRig rig;
        Form1& w = rig.f();
        standardSite(rig);
        rig.view(QString::fromUtf8(c.view));
        SCOPED_TRACE(c.view);
        // The description is the "Шаблон: " line, the view's own line, and the picture placement's
        // text, in that order.
        const QStringList lines = {QStringLiteral("Шаблон: ") + QString::fromUtf8(c.view), QString::fromUtf8(c.line),
                                   w.Combo5.text()};
        EXPECT_EQ(rig.description(), lines);
        EXPECT_EQ(rig.tops(), c.tops);
        QStringList shown;
        for (forms::Label* l : {&w.Label7, &w.Label8, &w.Label9, &w.Label10})
            if (l->visible()) shown << l->caption();
        EXPECT_EQ(shown, c.captions);
        EXPECT_EQ(rig.alignments(), c.centred ? CENTRED : LEFT);
        EXPECT_EQ(w.Label8.backColor(), c.plain ? post::PlainBackColour : post::QuoteColour);
        EXPECT_EQ(w.Label6.backColor(), c.plain ? post::PlainBackColour : post::QuoteColour);
        // ВИД6 locks the heading at "(Без Подписи)".
        EXPECT_EQ(w.Label6.caption(), QString::fromUtf8(c.view).startsWith(QStringLiteral("ВИД6")) ? QString() : QStringLiteral("Скачать"));
        // Heading 1 is a text heading, so no banner picture appears in any of these views.
        EXPECT_FALSE(w.Image2.visible());
    }
}

TEST(FixedViewPreview, ViewsLockTheSettingsTheyHaveNoUseFor)
{
    struct Case {
        const char* view;
        int picture, heading;            // items shown afterwards
        bool pictureOn, headingOn, styleOn;
    };
    const Case cases[] = {
        {"ВИД1 (Стандарт)", 4, 5, true, true, true},
        {"ВИД4 (Hide)", 4, 5, true, true, false},
        {"ВИД5", 2, 0, false, false, true},
        {"ВИД6 (Стандарт)", 4, 0, true, false, true},
        {"ВИД UCOZ1 (Стандарт)", 1, 5, false, true, true},
        {"ВИД UCOZ2 (Стандарт)", 2, 5, false, true, true},
        {"ВИД UCOZ3", 1, 0, false, false, false},
        {"ВИД UCOZ4", 4, 7, false, false, true},
    };
    // Every case starts from picture 4, heading 5 and style 2, so any other index in a case is one
    // the view forced.
    for (const Case& c : cases) {
        PreviewRig rig;
        Form1& w = rig.f();
        w.Combo5.setListIndex(4);
        w.Combo6.setListIndex(5);
        w.Combo7.setListIndex(2);
        rig.view(QString::fromUtf8(c.view));
        SCOPED_TRACE(c.view);
        EXPECT_EQ(w.Combo5.listIndex(), c.picture);
        EXPECT_EQ(w.Combo6.listIndex(), c.heading);
        // The style index is never changed, even by the views that disable its box.
        EXPECT_EQ(w.Combo7.listIndex(), 2);
        EXPECT_EQ(w.Combo5.enabled(), c.pictureOn);
        EXPECT_EQ(w.Combo6.enabled(), c.headingOn);
        EXPECT_EQ(w.Combo7.enabled(), c.styleOn);
        // The last description line follows the picture placement as the view left it, not as it
        // was set.
        EXPECT_EQ(rig.description().last(), w.Combo5.text());
    }
}

TEST(FixedViewPreview, BareLinkViewsShowTwoPlainUrls)
{
    // Bare-link views use the Label7 and Label9 positions instead of Label8 and Label10. They show
    // full URLs in normal weight under an empty heading on the plain colour.
    for (const char* view : {"ВИД5", "ВИД UCOZ3"}) {
        PreviewRig rig;
        Form1& w = rig.f();
        standardSite(rig);
        rig.view(QString::fromUtf8(view));
        SCOPED_TRACE(view);
        EXPECT_EQ(rig.tops(), (QStringList{"120", "450", "-", "645", "-"}));
        EXPECT_EQ(w.Label7.caption(), URL_A);
        EXPECT_EQ(w.Label9.caption(), URL_B);
        EXPECT_FALSE(w.Label7.fontBold());
        EXPECT_FALSE(w.Label9.fontBold());
        EXPECT_EQ(w.Label6.caption(), QString());
        EXPECT_EQ(w.Label6.backColor(), post::PlainBackColour);
        EXPECT_EQ(rig.alignments(), LEFT);
    }
    PreviewRig rig;
    rig.view(QStringLiteral("ВИД UCOZ3"));
    EXPECT_EQ(rig.description().at(0), QStringLiteral("Шаблон: ВИД UCOZ3"));
    EXPECT_EQ(rig.description().at(1), QStringLiteral("Открытые некликабельные ссылки слева без [quote]"));
    PreviewRig five;
    five.view(QStringLiteral("ВИД5"));
    // ВИД5's third line is item 2 of Combo5, the placement the view forces in the locking test.
    EXPECT_EQ(five.description(), (QStringList{QStringLiteral("Шаблон: ВИД5"), QStringLiteral("Ссылки слева"),
                                               five.f().Combo5.list(2)}));
}

TEST(FixedViewPreview, Ucoz4HasItsOwnHeadingAndMovesTheSecondLink)
{
    PreviewRig rig;
    Form1& w = rig.f();
    // These inputs differ from standardSite's so the test can show which of them ВИД UCOZ4 ignores
    // or reuses.
    w.Combo5.setListIndex(3);
    w.Combo6.setListIndex(8);
    w.Combo7.setListIndex(1);
    w.Text10.setText(QStringLiteral("без рекламы"));
    rig.view(QStringLiteral("ВИД UCOZ4"));
    // The heading text is fixed by the view, whatever Combo6 holds (index 8 here).
    EXPECT_EQ(w.Label6.caption(), QStringLiteral("БЕСПЛАТНО СКАЧАТЬ НАЗВАНИЕ НОВОСТИ БЕЗ SMS"));
    EXPECT_EQ(w.Label6.backColor(), post::PlainBackColour);
    // The second link moves down to 800, below the usual 645.
    EXPECT_EQ(rig.tops(), (QStringList{"120", "-", "450", "-", "800"}));
    EXPECT_EQ(w.Label8.caption(), QStringLiteral("FayloTeka.com"));
    EXPECT_EQ(w.Label10.caption(), QStringLiteral("GruzoVik.cc"));
    // Text in Text10 adds a fourth description line prefixed "ЗАМЕТКИ: ".
    EXPECT_EQ(rig.description(), (QStringList{QStringLiteral("Шаблон: ВИД UCOZ4"), QStringLiteral("Закрытые ссылки без [quote]"),
                                              w.Combo5.list(3), QStringLiteral("ЗАМЕТКИ: без рекламы")}));
}

TEST(FixedViewPreview, View8NamesItsThreeSites)
{
    // ВИД8's description line and alignment depend on the site selected in List1.
    struct Case {
        QString site;
        const char* line;
        bool centred;
    };
    const Case cases[] = {
        {post::VipSiteNames.at(1), "Закрытые ссылки слева с [vip]", false},
        {post::VipSiteNames.at(0), "Закрытые ссылки слева с [vip]", false},
        {post::DocSite, "Закрытые ссылки слева с [doc]", false},
        {post::PlaceholderSite, "Закрытые ссылки по центру", true},
        {QStringLiteral("drugoi-sait.ru"), "Закрытые ссылки слева", false},
    };
    for (const Case& c : cases) {
        PreviewRig rig;
        Form1& w = rig.f();
        w.List1.addItem(c.site);
        // The click handler is cleared so that setting the text only selects the site and runs no
        // site selection.
        w.List1.Click = nullptr;
        w.List1.setText(c.site);
        rig.view(QStringLiteral("ВИД8"));
        SCOPED_TRACE(c.site.toStdString());
        EXPECT_EQ(rig.description().at(0), QStringLiteral("Шаблон: ВИД8"));
        EXPECT_EQ(rig.description().at(1), QString::fromUtf8(c.line));
        EXPECT_EQ(rig.alignments(), c.centred ? CENTRED : LEFT);
    }
}

// Headings of picture type show a banner in Image2 and no caption, the dash heading shows neither,
// and text headings show bold text on the quote colour.
TEST(FixedViewPreview, HeadingsShowTheirTextOrBanner)
{
    PreviewRig rig;
    Form1& w = rig.f();
    standardSite(rig);
    rig.view(QStringLiteral("ВИД1 (Стандарт)"));
    w.Combo6.setListIndex(8);   // "(Картинка 2)": its click redraws the preview
    EXPECT_EQ(w.Label6.caption(), QString());
    EXPECT_EQ(w.Label6.backColor(), post::PlainBackColour);
    EXPECT_TRUE(w.Image2.visible());
    // Heading 8 loads Pict/DownLoad2.jpg from the rig's folder.
    EXPECT_EQ(rig.pictureFile(), rig.folder().path(QStringLiteral("Pict/DownLoad2.jpg")));
    EXPECT_EQ(w.Label8.backColor(), post::QuoteColour);

    w.Combo6.setListIndex(0);
    EXPECT_EQ(w.Label6.caption(), QString());
    EXPECT_EQ(w.Label6.backColor(), post::PlainBackColour);
    EXPECT_FALSE(w.Image2.visible());

    // Heading 11 is a text heading: the caption is the heading text itself.
    w.Combo6.setListIndex(11);
    EXPECT_EQ(w.Label6.caption(), QStringLiteral("Download Links"));
    EXPECT_EQ(w.Label6.backColor(), post::QuoteColour);
    EXPECT_TRUE(w.Label6.fontBold());
}

TEST(FixedViewPreview, NoViewBlanksThePreview)
{
    PreviewRig rig;
    Form1& w = rig.f();
    standardSite(rig);
    w.Text10.setText(QStringLiteral("заметка"));
    rig.view(QStringLiteral("ВИД1 (Стандарт)"));
    w.Combo6.setListIndex(3);
    // The "-" view empties the template line and hides all five link labels. The picture heading
    // chosen before (index 3) stays visible with Pict/DownLoad1.jpg.
    rig.view(QStringLiteral("-"));
    EXPECT_EQ(w.Label1.caption(), QString());
    EXPECT_EQ(rig.tops(), (QStringList{"-", "-", "-", "-", "-"}));
    EXPECT_TRUE(w.Image2.visible());
    EXPECT_EQ(rig.pictureFile(), rig.folder().path(QStringLiteral("Pict/DownLoad1.jpg")));
}

TEST(FixedViewPreview, NoPictureLineForDashAndNoHostNamesWithoutAStyle)
{
    PreviewRig rig;
    Form1& w = rig.f();
    w.Combo5.setListIndex(0);
    w.Combo6.setListIndex(1);
    w.Combo7.setListIndex(0);
    rig.view(QStringLiteral("ВИД1 (Стандарт)"));
    // With Combo5 at item 0 the picture line is left out, leaving only the template line and the
    // view line.
    EXPECT_EQ(rig.description().size(), 2);
    // With no style selected, the views that would caption hosts show the full URLs instead.
    w.Combo7.setListIndex(-1);
    rig.view(QStringLiteral("ВИД4 (Стандарт)"));
    rig.view(QStringLiteral("ВИД7"));
    EXPECT_EQ(w.Label8.caption(), URL_A);
    EXPECT_EQ(w.Label10.caption(), URL_B);
}
