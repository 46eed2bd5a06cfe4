/*
 * Checks the option panel that the constructor view lays over the form: where each option list and
 * its label sits, what items each list holds and which one it starts on, how the scroll bar shifts
 * the rows, what choosing a view does to the options, and when an option pick redraws the preview.
 * Each test builds its own ConstructorRig and works on the Form1 it hands out through f(), so no
 * state carries from one test to the next. Positions are compared in the units the form's controls
 * report.
 */
#include "ConstructorRig.h"

#include "post/core/ViewTables.h"

using namespace constructor_test;

namespace {

// Collects the texts of options from through to, both ends included, so a run of options such as
// 28 … 34 can be compared with one list in a single check.
QStringList optionTexts(Form1& w, int from, int to)
{
    QStringList t;
    for (int i = from; i <= to; ++i) t << w.Combo[i].text();
    return t;
}

} // namespace

TEST(ConstructorPanel, RowsLieWhereTheTablePutsThem)
{
    ConstructorRig rig;
    Form1& w = rig.f();
    // Unscrolled list tops of options 0 … 34.
    const int listTops[] = {1800, 2150, 2500, 2850, 6250, 6600, 6950, 8250, 8600, 8950, 9300, 9650,
                            10650, 11000, 11350, 11700, 12050, 13050, 13400, 13750, 14100, 14450, 14800,
                            15750, 16100, 16450, 17450, 17450, 3200, 3880, 4230, 4580, 4930, 5280, 7300};
    // Each option's label sits 50 below its list, so option 0 at 1800 has its label at 1850.
    // Options 26 and 27 share the top 17450; option 26 is the only hidden one, and every option
    // lives inside Frame25.
    for (int i = 0; i < post::OptionCount; ++i) {
        EXPECT_EQ(w.Combo[i].top(), listTops[i]) << i;
        EXPECT_EQ(w.Label_[post::OptionLabel(i)].top(), listTops[i] + 50) << i;
        EXPECT_EQ(w.Combo[i].visible(), i != 26) << i;
        EXPECT_EQ(w.Combo[i].container(), &w.Frame25) << i;
    }
    // List holds one top per label 0 … 44. The scrolling test reads the unscrolled label tops back
    // from these entries, so the count must stay 45.
    ASSERT_EQ(w.List.listCount(), 45);
    const QStringList heads = {"240", "1200", "5900", "7900", "10300", "12700", "15400", "17100"};
    EXPECT_EQ(w.List.items().mid(0, 8), heads);
    EXPECT_EQ(w.List.list(36), QStringLiteral("1500"));
    EXPECT_EQ(w.List.list(38), QStringLiteral("3580"));
    for (int i = 0; i <= 44; ++i) EXPECT_TRUE(w.Label_[i].visible()) << i;
    EXPECT_EQ(w.Label_[7].caption(), QStringLiteral("Ссылки на файлообменник FayloTeka.com:"));
    EXPECT_EQ(w.Label_[14].caption(), QStringLiteral("Дублировать краткую новость в полной .........."));
    EXPECT_EQ(w.Combo[6].left(), 3750);
    // Option 34 ends where option 5 ends: their right edges (left plus width) match, although
    // option 5 starts at 1440 and option 6 at 3750.
    EXPECT_EQ(w.Combo[34].left() + w.Combo[34].width(), w.Combo[5].left() + w.Combo[5].width());
    EXPECT_EQ(w.Combo[5].left(), 1440);
}

TEST(ConstructorPanel, ListsHoldTheirItemsAndStartAtTheirDefaults)
{
    ConstructorRig rig;
    Form1& w = rig.f();
    // Item counts of options 0 … 34, in option order; a list that gains or loses an item breaks
    // only its own entry.
    const int counts[] = {4, 7, 5, 2, 7, 4, 2, 14, 2, 2, 2, 2, 7, 2, 2, 2, 2, 13,
                          10, 4, 2, 2, 2, 10, 2, 2, 2, 2, 2, 5, 7, 5, 2, 5, 2};
    // Builds a row of list indexes, each padded to two digits (index 1 becomes "01"), after a
    // leading " 00 ", so 36 entries are compared in one string.
    QString code = QStringLiteral(" 00 ");
    for (int i = 0; i < post::OptionCount; ++i) {
        EXPECT_EQ(w.Combo[i].listCount(), counts[i]) << i;
        code += QStringLiteral("%1 ").arg(w.Combo[i].listIndex(), 2, 10, QChar(u'0'));
    }
    // Every default drawn redraws the preview, whose rules leave the caption's bold option (24)
    // at "НЕТ" while the links have no captions.
    EXPECT_EQ(code, QStringLiteral(" 00 01 01 00 00 00 01 01 02 01 00 01 01 01 00 01 00 00 00 01 00 00 00 00 00 00 "
                                   "00 00 00 00 01 01 00 00 00 00 "));
    EXPECT_FALSE(w.Combo[24].enabled());
    EXPECT_EQ(w.Combo[0].list(0), QStringLiteral("на KARTINKIN.NET"));
    EXPECT_EQ(w.Combo[29].list(4), QStringLiteral("на ФОТОХОСТИНГ (Превью)"));
    EXPECT_EQ(w.Combo[17].list(12), QStringLiteral("Скачать НАЗВАНИЕ с fayloteka.com"));
    EXPECT_EQ(w.Combo[23].list(1), QStringLiteral("Fayloteka.com"));
    EXPECT_EQ(w.Combo[18].list(8), QStringLiteral(" Авхив "));
    EXPECT_EQ(w.Combo[19].list(1), QStringLiteral("FayloTeka.com, GruzoVik.cc, MegaSklad.org, ..."));
    // Every download heading of the site settings is an item of the heading option.
    for (const QString& heading : post::DownloadHeadingItems())
        EXPECT_TRUE(w.Combo[7].items().contains(heading)) << heading.toStdString();
}

TEST(ConstructorPanel, ScrollingMovesEveryRowByAHundredTwipsAStep)
{
    ConstructorRig rig;
    Form1& w = rig.f();
    w.VScroll1.setValue(4);
    // Scroll value 4 moves every row up by 4 × 100 = 400. The labels' unscrolled tops come from
    // the List entries and the options' tops come from post::OptionListTop.
    for (int i = 0; i <= 44; ++i) EXPECT_EQ(w.Label_[i].top(), w.List.list(i).toInt() - 400) << i;
    for (int i = 0; i < post::OptionCount; ++i) EXPECT_EQ(w.Combo[i].top(), post::OptionListTop(i) - 400) << i;
    // Text11 scrolls with the rows, from 570 down to 170. Back at value 0 it returns to 570, and
    // option 34 returns to 7300, its entry in the first test's table.
    EXPECT_EQ(w.Text11.top(), 170);
    w.VScroll1.setValue(0);
    EXPECT_EQ(w.Combo[34].top(), 7300);
    EXPECT_EQ(w.Text11.top(), 570);
}

TEST(ConstructorPresets, AViewChoiceCopiesItsPresetAndResetsThePictureOptions)
{
    const QString standardLinks = QStringLiteral("(Закрытые)|/Part|НЕТ|(Не подписывать)");
    const QString view2Links = QStringLiteral("(Открытые)|(Не подписывать)|ДА|Fayloteka.com");
    struct Case {
        const char* view;
        const char* linksAlign;   // option 12
        const char* linksHide;    // option 15
        QString links;            // options 17, 18, 22, 23; empty: kept as edited (the part label
                                  // cleared by the preview, as the link text has no parts)
    };
    const Case cases[] = {
        {"-", "По центру [Center]", "НЕТ", standardLinks},
        {"ВИД1 (Стандарт)", "По центру [Center]", "НЕТ", standardLinks},
        {"ВИД1 (Hide)", "По центру [Center]", "ДА", standardLinks},
        {"ВИД1 (Ссылки слева)", "(Не выравнивать)", "НЕТ", standardLinks},
        {"ВИД1 (Hide Ссылки слева)", "(Не выравнивать)", "ДА", standardLinks},
        {"ВИД2 (Стандарт)", "По центру [Center]", "НЕТ", view2Links},
        {"ВИД2 (Hide)", "По центру [Center]", "ДА", view2Links},
        {"ВИД2 (Ссылки слева)", "(Не выравнивать)", "НЕТ", view2Links},
        {"ВИД2 (Hide Ссылки слева)", "(Не выравнивать)", "ДА", view2Links},
        {"ВИД КОНСТРУКТОР", "По правому краю [R]", "ДА", QString()},
        {"ВИД3 (Стандарт)", "По правому краю [R]", "ДА", QString()},
        {"ВИД UCOZ2 (Центр)", "По правому краю [R]", "ДА", QString()},
    };
    // A fresh rig for each case, so the options edited for one view never leak into the next.
    for (const Case& c : cases) {
        ConstructorRig rig;
        Form1& w = rig.f();
        for (const QString& view : post::SettingsViewNames()) w.Combo4.addItem(view);
        // The view list starts on "ВИД5", so the user's picks below are made under it and each
        // case's own view is a change away from it.
        w.Combo4.setText(QStringLiteral("ВИД5"));
        // The user's own choices, then another view.
        rig.set({{0, "на ФОТОХОСТИНГ"}, {12, "По правому краю [R]"}, {15, "ДА"}, {17, "Download"}, {18, "/АРХИВ "},
                 {22, "ДА"}, {23, "Download"}, {28, "ДА"}, {29, "на ФОТОХОСТИНГ (Превью)"}, {33, "ДА (Скриншоты)"},
                 {34, "ДА"}});
        w.Combo4.setText(QString::fromUtf8(c.view));
        // Whatever the view, options 28 … 34 go back to post::PictureOptionDefaults(), although
        // the user had set 28, 29, 33 and 34.
        EXPECT_EQ(optionTexts(w, 28, 34), post::PictureOptionDefaults()) << c.view;
        EXPECT_EQ(w.Combo[12].text(), QString::fromUtf8(c.linksAlign)) << c.view;
        EXPECT_EQ(w.Combo[15].text(), QString::fromUtf8(c.linksHide)) << c.view;
        // The four link options are joined with '|' so that one comparison covers them all.
        const QString links = QStringList{w.Combo[17].text(), w.Combo[18].text(), w.Combo[22].text(),
                                          w.Combo[23].text()}.join(u'|');
        EXPECT_EQ(links, c.links.isEmpty() ? QStringLiteral("Download|(Не подписывать)|ДА|Download") : c.links) << c.view;
        // Option 0 becomes "на САЙТ" exactly in the cases that carry a preset link string;
        // otherwise it keeps the user's "на ФОТОХОСТИНГ".
        EXPECT_EQ(w.Combo[0].text(), c.links.isEmpty() ? QStringLiteral("на ФОТОХОСТИНГ") : QStringLiteral("на САЙТ"))
            << c.view;
    }
}

// The preview enables the site-settings lists, so a disabled Combo5 shows whether it ran.
TEST(ConstructorPanel, PicksRedrawThePreviewOnlyWhileTheSiteIsNotLoadingAndTheListIsEnabled)
{
    ConstructorRig rig;
    Form1& w = rig.f();
    // Combo5 gets 8 items and Combo6 12, so the indexes 3 and 4 picked below exist.
    for (int i = 0; i < 8; ++i) w.Combo5.addItem(QString::number(i));
    for (int i = 0; i < 12; ++i) w.Combo6.addItem(QString::number(i));
    const auto previewRan = [&w](const std::function<void()>& pick) {
        // Combo5 is disabled before each pick, so finding it enabled afterwards can only come from
        // a run made during that pick.
        w.Combo5.setEnabled(false);
        pick();
        return w.Combo5.enabled();
    };
    // While sComboLive is "NO" an option pick draws nothing; "YES" turns redrawing on for option
    // picks.
    w.sComboLive = QStringLiteral("NO");
    EXPECT_FALSE(previewRan([&w] { w.Combo[3].setListIndex(1); }));
    w.sComboLive = QStringLiteral("YES");
    EXPECT_TRUE(previewRan([&w] { w.Combo[3].setListIndex(0); }));
    // Selecting the item already selected is no pick.
    EXPECT_FALSE(previewRan([&w] { w.Combo[3].setListIndex(0); }));
    // The site-settings lists redraw whatever sComboLive holds, but not while disabled.
    w.sComboLive = QStringLiteral("NO");
    EXPECT_TRUE(previewRan([&w] { w.Combo6.setListIndex(3); }));
    // Once Combo6 is disabled, a pick on it no longer redraws, even though its picks ignore
    // sComboLive.
    w.Combo6.setEnabled(false);
    EXPECT_FALSE(previewRan([&w] { w.Combo6.setListIndex(4); }));
}
