/*
 * Checks what the constructor preview draws from the options: the description lines, the tops,
 * captions, colours and fonts of the heading and link labels, which options it resets and
 * disables, and the error box shown when a heading picture file is missing. Each test makes a
 * PreviewRig, selects the constructor view through view(KONSTRUKTOR), changes options and calls
 * draw() to run the preview once. The results are then read back through description(), tops() and
 * captions(). Some tests draw twice, because a reset made in one run shows only in the next.
 */
#include "PreviewRig.h"

#include <QFile>

using namespace constructor_test;

namespace {

// The link style that option 17 is set to in the view-change test, both before and after the
// change.
const QString PLAIN_LINKS_STYLE = QStringLiteral("(Открытые)");

} // namespace

TEST(ConstructorPreview, StandardOptionsDescribeCentredClosedLinksInAQuote)
{
    PreviewRig rig;
    Form1& w = rig.f();
    rig.view(KONSTRUKTOR);
    EXPECT_EQ(rig.description(), (QStringList{QStringLiteral("Шаблон: ВИД КОНСТРУКТОР"),
                                              QStringLiteral("Закрытые ссылки по центру, c [Quote]"),
                                              QStringLiteral("Картинку размещать по центру и заливать на САЙТ")}));
    // Under the default options the second and fourth entries read "-"; the group-caption test
    // shows them as numbers once option 23 names a caption.
    EXPECT_EQ(rig.tops(), (QStringList{"120", "-", "450", "-", "645"}));
    EXPECT_EQ(w.Label6.caption(), QStringLiteral("Скачать"));
    EXPECT_EQ(w.Label8.caption(), QStringLiteral("fayloteka.com"));
    EXPECT_EQ(w.Label10.caption(), QStringLiteral("gruzovik.cc"));
    EXPECT_TRUE(w.Label6.fontBold());
    // The heading and both host labels take the quote colour, matching the "c [Quote]" in the
    // description.
    for (forms::Label* l : {&w.Label6, &w.Label8, &w.Label10}) EXPECT_EQ(l->backColor(), post::QuoteColour);
    for (forms::Label* l : {&w.Label8, &w.Label10}) {
        // Closed links are drawn as links: red (0xFF0000), underlined and not bold.
        EXPECT_EQ(l->foreColor(), 0xFF0000);
        EXPECT_TRUE(l->fontUnderline());
        EXPECT_FALSE(l->fontBold());
    }
    EXPECT_EQ(rig.alignments(), CENTRED);
    // In settings mode the view hides Image2 and Text7 and shows Frame16, Frame17 and Frame25; the
    // settings-mode test shows the same panels left alone when Check20 is 0.
    EXPECT_FALSE(w.Image2.visible());
    EXPECT_FALSE(w.Text7.visible());
    EXPECT_TRUE(w.Frame16.visible());
    EXPECT_TRUE(w.Frame17.visible());
    EXPECT_TRUE(w.Frame25.visible());

    // Any text in Text10 adds a fourth description line, prefixed with "ЗАМЕТКИ: ".
    w.Text10.setText(QStringLiteral("только русские релизы"));
    rig.draw();
    ASSERT_EQ(rig.description().size(), 4);
    EXPECT_EQ(rig.description().at(3), QStringLiteral("ЗАМЕТКИ: только русские релизы"));
}

TEST(ConstructorPreview, OptionsMakeTheLinkAndPicturePhrases)
{
    struct Case {
        std::vector<std::pair<int, const char*>> options;
        const char* links;
        const char* pictures;
    };
    // Each case changes only the options it lists. For example, option 12 "(Не выравнивать)" drops
    // the alignment word from the link phrase, and option 1 "(Не выравнивать)" drops "размещать по
    // центру" from the picture phrase. Option 0 "на САЙТ - $IMAGE1$" still reads "на САЙТ".
    const Case cases[] = {
        {{}, "Закрытые ссылки по центру, c [Quote]", "Картинку размещать по центру и заливать на САЙТ"},
        {{{17, "(Открытые)"}}, "Открытые ссылки по центру, c [Quote]",
         "Картинку размещать по центру и заливать на САЙТ"},
        {{{17, "(Некликабельные)"}, {12, "По левому краю [L]"}}, "Некликабельные ссылки слева, c [Quote]",
         "Картинку размещать по центру и заливать на САЙТ"},
        {{{14, "НЕТ"}, {12, "По правому краю [Right]"}}, "Закрытые ссылки справа, без [Quote]",
         "Картинку размещать по центру и заливать на САЙТ"},
        {{{12, "(Не выравнивать)"}, {13, "LEECH"}, {15, "ДА"}, {16, "ДА"}, {26, "Показать"}},
         "Закрытые ссылки, c [Leech=, c [Quote], c [Hide], c <NoIndex>, c FAYLOTEKA.COM",
         "Картинку размещать по центру и заливать на САЙТ"},
        {{{1, "(Не выравнивать)"}}, "Закрытые ссылки по центру, c [Quote]", "Картинку и заливать на САЙТ"},
        {{{0, "на KARTINKIN.NET"}, {1, "По правому краю [R]"}, {2, "Максимальный размер 400х400 пикселей"},
          {3, "ДА"}},
         "Закрытые ссылки по центру, c [Quote]",
         "Картинку размещать справа и заливать на KARTINKIN.NET, Максимальный размер 400х400 пикселей, c [NoIndex]"},
        {{{0, "на ФОТОХОСТИНГ"}, {1, "По левому краю [Left]"}}, "Закрытые ссылки по центру, c [Quote]",
         "Картинку размещать слева и заливать на ФОТОХОСТИНГ"},
        {{{0, "на САЙТ - $IMAGE1$"}, {1, "По центру [C]"}}, "Закрытые ссылки по центру, c [Quote]",
         "Картинку размещать по центру и заливать на САЙТ"},
    };
    for (const Case& c : cases) {
        PreviewRig rig;
        rig.view(KONSTRUKTOR);
        for (const auto& [option, text] : c.options) rig.f().Combo[option].setText(QString::fromUtf8(text));
        rig.draw();
        const QStringList d = rig.description();
        ASSERT_EQ(d.size(), 3) << c.links;
        EXPECT_EQ(d.at(1), QString::fromUtf8(c.links));
        EXPECT_EQ(d.at(2), QString::fromUtf8(c.pictures));
    }
}

// Which options the preview resets to item 0 and disables, for a setting of the others.
TEST(ConstructorPreview, MeaninglessOptionsAreResetAndDisabled)
{
    struct Case {
        std::vector<std::pair<int, const char*>> options;
        std::vector<int> locked;
    };
    const Case cases[] = {
        {{}, {}},
        {{{7, "(Картинка 2)"}}, {8, 9, 10}},
        {{{7, "(Без Подписи)"}}, {8, 9, 10, 11}},
        {{{7, "(Доп. поле ССЫЛКИ)"}}, {8, 9, 10, 11}},
        {{{17, "(Открытые)"}}, {18}},
        {{{17, "Скачать с fayloteka.com"}}, {}},
        {{{17, "Скачать НАЗВАНИЕ с fayloteka.com"}}, {}},
        {{{17, "Download"}}, {18}},
        {{{14, "НЕТ"}}, {10}},
        {{{23, "Скачать"}, {24, "ДА"}, {25, "ДА"}}, {}},
        {{{23, "(Не подписывать)"}, {24, "ДА"}, {25, "ДА"}}, {24, 25}},
    };
    for (const Case& c : cases) {
        PreviewRig rig;
        Form1& w = rig.f();
        rig.view(KONSTRUKTOR);
        // The baseline moves options 9, 18 and 23 away from item 0, so a reset to item 0 shows up
        // as a change.
        w.Combo[9].setText(QStringLiteral("ДА"));
        w.Combo[18].setListIndex(2);
        w.Combo[23].setText(QStringLiteral("Скачать"));
        for (const auto& [option, text] : c.options) w.Combo[option].setText(QString::fromUtf8(text));
        rig.draw();
        // Only these eight options are checked. Each must be disabled and back at item 0 exactly
        // when the case lists it, and enabled otherwise.
        for (int option : {8, 9, 10, 11, 18, 24, 25, 27}) {
            const bool locked = std::find(c.locked.begin(), c.locked.end(), option) != c.locked.end();
            EXPECT_EQ(w.Combo[option].enabled(), !locked) << option;
            if (locked) {
                EXPECT_EQ(w.Combo[option].listIndex(), 0) << option;
            }
        }
        // Option 18 keeps index 2 unless the case locks option 18 alone, as "(Открытые)" and
        // "Download" do.
        EXPECT_EQ(w.Combo[18].listIndex(), c.locked == std::vector<int>{18} ? 0 : 2);
    }
}

TEST(ConstructorPreview, HeadingPicturesAndLinesFollowTheHeadingOptions)
{
    PreviewRig rig;
    Form1& w = rig.f();
    rig.view(KONSTRUKTOR);
    // "(Картинка 2)" replaces the heading text with the picture Pict/DownLoad2.jpg in Image2 and
    // drops the heading's quote look, while the link below keeps it.
    w.Combo[7].setText(QStringLiteral("(Картинка 2)"));
    rig.draw();
    EXPECT_EQ(w.Label6.caption(), QString());
    EXPECT_EQ(w.Label6.backColor(), post::PlainBackColour);
    EXPECT_FALSE(w.Label6.fontBold());
    EXPECT_TRUE(w.Image2.visible());
    EXPECT_EQ(rig.pictureFile(), rig.folder().path(QStringLiteral("Pict/DownLoad2.jpg")));
    EXPECT_EQ(w.Label8.backColor(), post::QuoteColour);

    w.Combo[7].setText(QStringLiteral("(Без Подписи)"));
    rig.draw();
    EXPECT_EQ(w.Label6.caption(), QString());
    EXPECT_FALSE(w.Image2.visible());
    EXPECT_EQ(w.Label6.top(), 250);   // its space option has been reset to "НЕТ"

    w.Combo[7].setText(QStringLiteral("Скачать: НАЗВАНИЕ НОВОСТИ"));
    w.Combo[8].setText(QStringLiteral("ДА"));
    w.Combo[9].setText(QStringLiteral("ДА"));
    w.Combo[10].setText(QStringLiteral("ДА"));
    w.Combo[11].setText(QStringLiteral("ДА"));
    rig.draw();
    EXPECT_EQ(w.Label6.caption(), QStringLiteral("Скачать: НАЗВАНИЕ НОВОСТИ"));
    EXPECT_TRUE(w.Label6.fontBold());
    EXPECT_TRUE(w.Label6.fontUnderline());
    EXPECT_EQ(w.Label6.backColor(), post::QuoteColour);
    // With options 8 … 11 all "ДА", the heading is bold, underlined and on the quote colour, and
    // it sits at 120 rather than the 250 seen above.
    EXPECT_EQ(w.Label6.top(), 120);
}

TEST(ConstructorPreview, LinksWithoutAQuoteLoseTheQuoteLook)
{
    PreviewRig rig;
    Form1& w = rig.f();
    rig.view(KONSTRUKTOR);
    w.Combo[14].setText(QStringLiteral("НЕТ"));
    rig.draw();
    for (forms::Label* l : {&w.Label7, &w.Label8, &w.Label9, &w.Label10})
        EXPECT_EQ(l->backColor(), post::PlainBackColour) << l->name().toStdString();
    // The heading's quote option is reset after the heading was drawn: the next run draws it plain.
    EXPECT_EQ(w.Label6.backColor(), post::QuoteColour);
    rig.draw();
    EXPECT_EQ(w.Label6.backColor(), post::PlainBackColour);
    // By the second run option 10 is forced to "НЕТ" and locked, as in the reset table's case for
    // option 14 "НЕТ".
    EXPECT_EQ(w.Combo[10].text(), QStringLiteral("НЕТ"));
    EXPECT_FALSE(w.Combo[10].enabled());
}

TEST(ConstructorPreview, LinkTextsFollowTheLinkStyleAndHostNameStyle)
{
    struct Case {
        const char* style;
        int names;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"(Закрытые)", 1, "FayloTeka.com", "GruzoVik.cc"},
        {"(Закрытые)", 3, "FayloTeka", "GruzoVik"},
        {"(Открытые)", 0, "http://fayloteka.com/files/7f3a9c21/", "http://gruzovik.cc/download/b4e18d05"},
        {"Скачать с fayloteka.com", 2, "Скачать с fayloteka", "Скачать с gruzovik"},
        {"Скачать НАЗВАНИЕ с fayloteka.com", 0, "Скачать НАЗВАНИЕ НОВОСТИ с fayloteka.com",
         "Скачать НАЗВАНИЕ НОВОСТИ с gruzovik.cc"},
        {"Скачать | Download", 0, "Скачать | Download", "Скачать | Download"},
        {"НАЗВАНИЕ НОВОСТИ", 0, "НАЗВАНИЕ НОВОСТИ", "НАЗВАНИЕ НОВОСТИ"},
        {"Скачать ... Зеркало", 0, "Скачать", "Зеркало"},
        {"Скачать / Download ... Зеркало / Mirror", 0, "Скачать / Download", "Зеркало / Mirror"},
    };
    for (const Case& c : cases) {
        PreviewRig rig;
        Form1& w = rig.f();
        rig.view(KONSTRUKTOR);
        // Option 19's index picks the host-name style. For example, index 3 drops the domain
        // ("FayloTeka"), and index 0 with "(Открытые)" shows the full addresses. Styles holding
        // "..." split into a first and a second text.
        w.Combo[19].setListIndex(c.names);
        w.Combo[17].setText(QString::fromUtf8(c.style));
        rig.draw();
        EXPECT_EQ(w.Label8.caption(), QString::fromUtf8(c.first)) << c.style;
        EXPECT_EQ(w.Label10.caption(), QString::fromUtf8(c.second)) << c.style;
    }

    // Bold and italic links; unclickable links are drawn as plain text.
    PreviewRig rig;
    Form1& w = rig.f();
    rig.view(KONSTRUKTOR);
    w.Combo[20].setText(QStringLiteral("ДА"));
    w.Combo[21].setText(QStringLiteral("ДА"));
    w.Combo[17].setText(QStringLiteral("(Некликабельные)"));
    rig.draw();
    for (forms::Label* l : {&w.Label8, &w.Label10}) {
        EXPECT_TRUE(l->fontBold());
        EXPECT_TRUE(l->fontItalic());
        EXPECT_FALSE(l->fontUnderline());
        // Unclickable links take Frame25's fore colour rather than the link red.
        EXPECT_EQ(l->foreColor(), w.Frame25.foreColor());
    }
    // Without a host-name style the host names keep their captions.
    w.Combo[17].setText(QStringLiteral("(Закрытые)"));
    // Index -1 leaves no host-name style selected.
    w.Combo[19].setListIndex(-1);
    rig.draw();
    EXPECT_EQ(w.Label8.caption(), QStringLiteral("http://fayloteka.com/files/7f3a9c21/"));
    EXPECT_TRUE(w.Label8.fontUnderline());
}

TEST(ConstructorPreview, GroupCaptionsAndSpacesPlaceTheLines)
{
    struct Case {
        const char* space;
        const char* caption;
        QStringList tops;
        const char* first;
        const char* second;
    };
    // Option 22 "ДА" adds space below. Without captions the last top moves from 645 to 730; with
    // captions the last two move from 900 and 1100 to 1000 and 1200.
    const Case cases[] = {
        {"НЕТ", "(Не подписывать)", {"120", "-", "450", "-", "645"}, "", ""},
        {"ДА", "(Не подписывать)", {"120", "-", "450", "-", "730"}, "", ""},
        {"НЕТ", "Fayloteka.com", {"120", "450", "645", "900", "1100"}, "fayloteka.com", "gruzovik.cc"},
        {"ДА", "Скачать с fayloteka.com", {"120", "450", "645", "1000", "1200"}, "Скачать с fayloteka.com",
         "Скачать с gruzovik.cc"},
        {"ДА", "Download", {"120", "450", "645", "1000", "1200"}, "Download", "Download"},
        {"НЕТ", "Скачать | Download ... Зеркало | Mirror", {"120", "450", "645", "900", "1100"},
         "Скачать | Download", "Зеркало | Mirror"},
    };
    for (const Case& c : cases) {
        PreviewRig rig;
        Form1& w = rig.f();
        rig.view(KONSTRUKTOR);
        w.Combo[22].setText(QString::fromUtf8(c.space));
        w.Combo[23].setText(QString::fromUtf8(c.caption));
        rig.draw();
        EXPECT_EQ(rig.tops(), c.tops) << c.caption;
        // The caption texts are checked only when the captions are shown, which skips the "(Не
        // подписывать)" cases.
        if (w.Label7.visible()) {
            EXPECT_EQ(w.Label7.caption(), QString::fromUtf8(c.first));
            EXPECT_EQ(w.Label9.caption(), QString::fromUtf8(c.second));
        }
    }

    PreviewRig rig;
    Form1& w = rig.f();
    rig.view(KONSTRUKTOR);
    w.Combo[23].setText(QStringLiteral("Скачать"));
    // Option 24 "НЕТ" with option 25 "ДА" leaves both caption labels underlined but not bold.
    w.Combo[24].setText(QStringLiteral("НЕТ"));
    w.Combo[25].setText(QStringLiteral("ДА"));
    rig.draw();
    for (forms::Label* l : {&w.Label7, &w.Label9}) {
        EXPECT_FALSE(l->fontBold());
        EXPECT_TRUE(l->fontUnderline());
    }
}

// An option pick runs the preview twice, and a reset inside it again, nested: the display
// is the one a single run draws.
TEST(ConstructorPreview, NestedRunsLeaveTheDisplayOfASingleRun)
{
    PreviewRig nested;
    nested.view(KONSTRUKTOR);
    // With sComboLive "YES", setting option 14 runs the preview from the pick itself, with no
    // draw() call. The single rig leaves sComboLive alone and draws once, and both must end the
    // same.
    nested.f().sComboLive = QStringLiteral("YES");
    nested.f().Combo[14].setText(QStringLiteral("НЕТ"));

    PreviewRig single;
    single.view(KONSTRUKTOR);
    single.f().Combo[14].setText(QStringLiteral("НЕТ"));
    single.draw();

    EXPECT_EQ(nested.f().Label1.caption(), single.f().Label1.caption());
    EXPECT_EQ(nested.tops(), single.tops());
    EXPECT_EQ(nested.captions(), single.captions());
    EXPECT_EQ(nested.f().Combo[10].text(), QStringLiteral("НЕТ"));
    EXPECT_FALSE(nested.f().Combo[10].enabled());
}

TEST(ConstructorPreview, OtherViewsKeepTheRulesButNotTheQuoteRule)
{
    PreviewRig rig;
    Form1& w = rig.f();
    rig.view(KONSTRUKTOR);
    w.Combo[17].setText(PLAIN_LINKS_STYLE);
    w.Combo[14].setText(QStringLiteral("НЕТ"));
    // The change to "ВИД7" comes after option 14 was set to "НЕТ", and option 17 is set again
    // under the new view before drawing.
    w.Combo4.setText(QStringLiteral("ВИД7"));
    w.Combo[17].setText(PLAIN_LINKS_STYLE);
    rig.draw();
    EXPECT_FALSE(w.Frame25.visible());
    EXPECT_FALSE(w.Combo[18].enabled());
    // Option 10 stays enabled here, unlike under the constructor view, where option 14 "НЕТ" locks
    // it; option 18 is still locked by the "(Открытые)" style.
    EXPECT_TRUE(w.Combo[10].enabled());
}

TEST(ConstructorPreview, OutsideTheSettingsModeThePanelsAreLeftAlone)
{
    PreviewRig rig;
    Form1& w = rig.f();
    // Check20 at 0 keeps the view out of settings mode. The panels keep the visibility set here,
    // while the description is still drawn.
    w.Check20.setValue(0);
    w.Text7.setVisible(true);
    w.Frame16.setVisible(false);
    w.Frame17.setVisible(false);
    w.Frame25.setVisible(false);
    rig.view(KONSTRUKTOR);
    EXPECT_TRUE(w.Text7.visible());
    EXPECT_FALSE(w.Frame16.visible());
    EXPECT_FALSE(w.Frame17.visible());
    EXPECT_FALSE(w.Frame25.visible());
    EXPECT_EQ(rig.description().at(0), QStringLiteral("Шаблон: ВИД КОНСТРУКТОР"));
}

TEST(ConstructorPreview, AMissingHeadingPictureEndsTheRunWithError12)
{
    PreviewRig rig;
    Form1& w = rig.f();
    rig.view(KONSTRUKTOR);
    // Clearing the boxes after the file is removed means only a message from this run is counted.
    ASSERT_TRUE(QFile::remove(rig.folder().path(QStringLiteral("Pict/DownLoad3.jpg"))));
    rig.platform().boxes.clear();
    w.Combo[7].setText(QStringLiteral("(Картинка 3)"));
    rig.draw();
    ASSERT_EQ(rig.platform().boxes.size(), 1u);
    EXPECT_EQ(rig.platform().boxes[0].text, QStringLiteral("Произошла ошибка № 12"));
    // The title is the form's caption with " - Критическая ошибка" appended.
    EXPECT_EQ(rig.platform().boxes[0].title, w.caption() + QStringLiteral(" - Критическая ошибка"));
    EXPECT_EQ(w.Label6.caption(), QString());
    EXPECT_EQ(w.Label1.caption(), QString());   // the description was not reached
}

TEST(ConstructorPreview, ThePanelLocksTheSettingsItLiesOver)
{
    PreviewRig rig;
    Form1& w = rig.f();
    // These four settings are disabled while Frame25 covers them; Combo4 stays enabled so that the
    // view can still be changed.
    const std::initializer_list<forms::Control*> covered = {&w.Combo5, &w.Combo6, &w.Combo7, &w.Text10};
    rig.view(KONSTRUKTOR);
    ASSERT_TRUE(w.Frame25.visible());
    for (forms::Control* c : covered) EXPECT_FALSE(c->enabled()) << c->name().toStdString();
    EXPECT_TRUE(w.Combo4.enabled());
    // The extended table takes the panel away and gives the settings back; leaving the table
    // brings both back.
    w.ListView2.setVisible(false);
    // Command41 toggles: the first click hides Frame25 and enables the covered settings, and the
    // second click restores both.
    w.Command41.Click();
    ASSERT_FALSE(w.Frame25.visible());
    for (forms::Control* c : covered) EXPECT_TRUE(c->enabled()) << c->name().toStdString();
    w.Command41.Click();
    ASSERT_TRUE(w.Frame25.visible());
    for (forms::Control* c : covered) EXPECT_FALSE(c->enabled()) << c->name().toStdString();
    // Another view: no panel, and the settings take input again.
    rig.view(QStringLiteral("ВИД1 (Стандарт)"));
    EXPECT_FALSE(w.Frame25.visible());
    EXPECT_TRUE(w.Text10.enabled());
    EXPECT_TRUE(w.Combo5.enabled());
}
