// The constructor code of a site: unpacked into the option lists by the site selection and
// packed back by the settings save, with the panel built as the start-up builds it.
#include "post/constructor/ConstructorPanel.h"
#include "post/core/ViewTables.h"
#include "sitebase/SiteFixture.h"

using namespace sitetest;

namespace {

const QString Konstruktor = QStringLiteral("ВИД КОНСТРУКТОР");

QString codeOf(const QVector<int>& options, int style = 0)
{
    QString c = QStringLiteral(" 0%1 ").arg(style);
    for (int v : options) c += QStringLiteral("%1 ").arg(v, 2, 10, QChar(u'0'));
    return c;
}

class ConstructorCodeTest : public SiteBaseTest {
protected:
    void SetUp() override
    {
        SiteBaseTest::SetUp();
        Form1& w = f();
        post::BuildConstructorRows(w);
        post::FillConstructorOptions(w);
        post::RecordConstructorRowTops(w);
        w.Combo6.clear();
        for (const QString& h : post::DownloadHeadingItems()) w.Combo6.addItem(h);
    }

    // Sites with the constructor view and the given cells, then the base loaded.
    void load(const QStringList& cells)
    {
        QStringList lines;
        for (int i = 0; i < cells.size(); ++i)
            lines << QStringLiteral("site%1.ru, 0, ").arg(i) + Konstruktor + QStringLiteral(", 2, 1, 0,") + cells[i]
                  << QStringLiteral("+++");
        pf.writeText(QStringLiteral("DateKP/Baza.kpb"), fileText(lines));
        loadBase();
    }

    QVector<int> options()
    {
        QVector<int> v;
        for (int k = 0; k < post::OptionCount; ++k) v << f().Combo[k].listIndex();
        return v;
    }

    int row(const QString& name) { return int(f().List1.items().indexOf(name)); }

    // The options without the two that the panel's load sets before the code is read: the
    // heading (from the site's download heading) and the part labels (the preview the
    // heading box runs may clear them).
    static QVector<int> withoutPanelSet(QVector<int> v)
    {
        v[7] = v[18] = -2;
        return v;
    }
};

} // namespace

TEST_F(ConstructorCodeTest, ACodeUnpacksIntoTheListsAndASaveWritesItBackWhole)
{
    QVector<int> stored = {0, 6, 4, 1, 3, 2, 0, 13, 0, 1, 0, 0, 5, 1, 0, 1, 1, 12, 9, 3, 1, 1, 1, 9, 0, 1, 1,
                           1, 1, 4, 2, 3, 1, 4, 1};
    const QString code = codeOf(stored, 3);
    ASSERT_EQ(code.size(), 109);
    load({code});
    clickSite(QStringLiteral("site0.ru"));
    EXPECT_TRUE(p.boxes.isEmpty());
    EXPECT_EQ(f().Combo4.text(), Konstruktor);
    EXPECT_EQ(options(), stored);

    // A changed option goes into the code; the style list follows option 19 first.
    f().Combo[17].setListIndex(10);
    stored[17] = 10;
    stored[18] = 0;   // links with that text have no part labels: the preview clears the option
    f().Command26.press();
    EXPECT_EQ(f().Combo7.listIndex(), 3);
    EXPECT_EQ(f().ListBIG.list(row(QStringLiteral("site0.ru"))), codeOf(stored, 3));
    EXPECT_TRUE(readFile(QStringLiteral("DateKP/Baza.kpb")).contains(QStringLiteral("site0.ru, 0, ") + Konstruktor + QStringLiteral(", 2, 1, 0,") + codeOf(stored, 3) + rt::CrLf))
        << readFile(QStringLiteral("DateKP/Baza.kpb")).toStdString();
}

TEST_F(ConstructorCodeTest, DefaultsSaveAsTheExampleCode)
{
    load({QStringLiteral("0")});
    clickSite(QStringLiteral("site0.ru"));
    // Loaded at once, as a site's values are: the preview's rules do not step in between.
    f().sComboLive = QStringLiteral("NO");
    for (int k = 0; k < post::OptionCount; ++k) f().Combo[k].setListIndex(post::OptionDefault(k));
    f().Command26.press();
    EXPECT_EQ(f().ListBIG.list(row(QStringLiteral("site0.ru"))),
              QStringLiteral(" 00 01 01 00 00 00 01 01 02 01 00 01 01 01 00 01 00 00 00 01 00 00 00 00 00 01 00 00 "
                             "00 00 01 01 00 00 00 00 "));
}

TEST_F(ConstructorCodeTest, OlderShortAndForeignCells)
{
    // The older code of options 0 … 27: the full-news pictures follow the short news', the
    // options after them take the number its last two characters form.
    QVector<int> old = {2, 3, 1, 1, 0, 0, 1, 4, 1, 1, 1, 0, 2, 0, 1, 0, 1, 3, 2, 1, 0, 1, 0, 4, 1, 0, 0, 1};
    const QString oldCode = codeOf(old);
    ASSERT_EQ(oldCode.size(), 88);
    // A longer cell: what follows the 35 options is not read.
    QVector<int> full(post::OptionCount, 1);
    full[7] = 11;
    load({oldCode, QStringLiteral("0"), codeOf(full) + QStringLiteral("07 07 07 "), QStringLiteral(" 2")});

    clickSite(QStringLiteral("site0.ru"));
    QVector<int> expectOld = old;
    expectOld << 1 << 2 << 3 << 1 << 1 << 1 << 1;   // 28 … 34
    EXPECT_EQ(options(), expectOld);

    clickSite(QStringLiteral("site1.ru"));
    EXPECT_EQ(options(), QVector<int>(post::OptionCount, 0));

    clickSite(QStringLiteral("site2.ru"));
    EXPECT_EQ(options(), full);
    EXPECT_TRUE(p.boxes.isEmpty());

    // An ordinary view's cell: options 0 … 2 take item 2; option 3 has no item 2, and the
    // selection stops there with its numbered error. The options from 3 on keep what they
    // held, no post is built, and the copy of the last post stays.
    const QString lastPost = f().sLastPost;
    ASSERT_FALSE(lastPost.isEmpty());
    clickSite(QStringLiteral("site3.ru"));
    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_EQ(p.lastBox().text, QStringLiteral("Произошла ошибка № 8-24"));
    EXPECT_EQ(p.lastBox().title, f().caption() + QStringLiteral(" - Критическая ошибка"));
    EXPECT_EQ(p.lastBox().icon(), int(rt::vbCritical));
    QVector<int> expectStopped = full;
    expectStopped[0] = expectStopped[1] = expectStopped[2] = 2;
    EXPECT_EQ(withoutPanelSet(options()), withoutPanelSet(expectStopped));
    EXPECT_TRUE(f().Text7.text().isEmpty());
    EXPECT_EQ(f().sLastPost, lastPost);
    EXPECT_EQ(f().sComboLive, QStringLiteral("NO"));

    // The next site loads as usual.
    clickSite(QStringLiteral("site1.ru"));
    EXPECT_EQ(p.boxes.size(), 1);
    EXPECT_EQ(options(), QVector<int>(post::OptionCount, 0));
    EXPECT_EQ(f().sComboLive, QStringLiteral("YES"));
}

// A number beyond its option's items anywhere in a whole code stops the selection at that
// option, with nothing of it replaced by another item.
TEST_F(ConstructorCodeTest, ANumberThatIsNoItemOfItsOptionStopsTheSelection)
{
    struct Case {
        const char* name;
        int option;
        QString piece;
    };
    const Case cases[] = {
        {"beyond a two-item option", 3, QStringLiteral("02")},
        {"beyond the longest option", 7, QStringLiteral("14")},
        {"the last option", 34, QStringLiteral("99")},
        {"a negative number", 5, QStringLiteral("-1")},
    };
    QStringList cells;
    QVector<int> good(post::OptionCount, 1);
    for (const Case& c : cases) {
        QString code = codeOf(good);
        code.replace(4 + 3 * c.option, 2, c.piece);
        cells << code;
    }
    cells << codeOf(QVector<int>(post::OptionCount, 0));
    load(cells);
    const QString clean = QStringLiteral("site%1.ru").arg(cells.size() - 1);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        clickSite(clean);
        p.boxes.clear();
        clickSite(QStringLiteral("site%1.ru").arg(i));
        ASSERT_EQ(p.boxes.size(), 1);
        EXPECT_EQ(p.lastBox().text, QStringLiteral("Произошла ошибка № 8-24"));
        QVector<int> expected(post::OptionCount, 0);
        for (int k = 0; k < c.option; ++k) expected[k] = 1;
        EXPECT_EQ(withoutPanelSet(options()), withoutPanelSet(expected));
        EXPECT_TRUE(f().Text7.text().isEmpty());
    }
}
