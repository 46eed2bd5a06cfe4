// A site base larger than a 16-bit index reaches: every site builds its post, and the news
// load never depends on the post of the current site, also when that post cannot be built.
#include "AppTestSupport.h"

#include "runtime/Runtime.h"

#include <gtest/gtest.h>

namespace {

using app_test::Window;

constexpr int SiteCount = 33000;
const QString Konstruktor = QStringLiteral("ВИД КОНСТРУКТОР");

// A program folder whose base holds SiteCount sites, their views taken in turn from the view
// chooser's items ("-" included), and two news; started, in the "ШАБЛОНЫ" mode.
class LargeBase : public ::testing::Test {
protected:
    Window w;
    Form1& f = w.f;

    // Cells of the constructor view's code by site name; the others hold style 1.
    void start(const QHash<QString, QString>& codes = {})
    {
        app_test::addNews(w.pf, 1, QStringLiteral("Первая"), QStringLiteral("Игры"));
        app_test::addNews(w.pf, 2, QStringLiteral("Вторая"), QStringLiteral("Видео"));
        const QStringList views = viewItems();
        QString baza;
        baza.reserve(SiteCount * 60);
        for (int i = 0; i < SiteCount; ++i) {
            const QString name = siteName(i);
            const QString& view = views[i % views.size()];
            const QString cell = codes.value(name, view == Konstruktor ? QStringLiteral(" 0") : QStringLiteral("1"));
            baza += name + QStringLiteral(", 0, ") + view + QStringLiteral(", 2, 1, 0,") + cell +
                    QStringLiteral("\r\n+++\r\n");
        }
        w.pf.writeText(QStringLiteral("DateKP/Baza.kpb"), baza + QStringLiteral("\r\n"));
        w.start();
        ASSERT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
        ASSERT_GT(f.List1.listCount(), SiteCount);
        f.PictCom.MouseDown(2, 1, 0, 0, 0);
        ASSERT_TRUE(f.Option2.value());
    }

    static QString siteName(int i) { return QStringLiteral("site%1.ru").arg(i, 5, 10, QChar(u'0')); }

    // The view chooser's items as a fresh start-up fills them.
    static QStringList viewItems()
    {
        static const QStringList items = [] {
            Window fresh;
            fresh.start();
            return fresh.f.Combo4.items();
        }();
        return items;
    }

    // Selects a site in the working list, as a click on it does.
    void choose(const QString& name) { f.List7.setText(name); }

    // Goes to "МОИ НОВОСТИ" and clicks each news there: every one loads, the editor and the
    // template modes stay open to it.
    void chooseEveryNews()
    {
        f.PictCom.MouseDown(0, 1, 0, 0, 0);
        ASSERT_TRUE(f.Option8.value());
        for (int row = 0; row < f.List6.listCount(); ++row) {
            const int before = int(w.fake().boxes.size());
            f.List6.setListIndex(row);
            EXPECT_EQ(int(w.fake().boxes.size()), before) << app_test::boxesShown(w.fake());
            EXPECT_FALSE(f.NewsLoadFailed) << row;
            EXPECT_EQ(f.CurrentNewsNumber, row + 1);
            EXPECT_EQ(f.Text1.text(), row == 0 ? QStringLiteral("Первая") : QStringLiteral("Вторая"));
            EXPECT_TRUE(f.Option1.enabled() && f.Option2.enabled()) << row;
        }
    }
};

TEST_F(LargeBase, EverySitePastTheSixteenBitRowsBuildsAndEveryNewsLoadsAfterwards)
{
    start();
    const QStringList views = viewItems();
    // Every site from a little before the 32,768th row of the table to the last one.
    int built = 0;
    for (int i = 32000; i < SiteCount; ++i) {
        choose(siteName(i));
        ASSERT_EQ(f.List1.text(), siteName(i));
        ASSERT_GT(f.List1.listIndex(), i);   // the templates and the program's sites come first
        ASSERT_TRUE(w.fake().boxes.isEmpty()) << siteName(i).toStdString() << "\n" << app_test::boxesShown(w.fake());
        const bool hasView = views[i % views.size()] != QStringLiteral("-");
        ASSERT_EQ(!f.Text7.text().isEmpty(), hasView) << siteName(i).toStdString();
        ASSERT_EQ(f.sLastPost, f.Text7.text());
        ASSERT_EQ(f.sComboLive, QStringLiteral("YES"));
        built += hasView;
    }
    EXPECT_GT(built, 900);

    // The last site stays current while the news are chosen.
    chooseEveryNews();
    // A double-click opens the news in "ШАБЛОНЫ" with the last site's post.
    f.List6.setListIndex(0);
    f.List6.DblClick();
    EXPECT_TRUE(f.Option2.value());
    EXPECT_EQ(f.List1.text(), siteName(SiteCount - 1));
    EXPECT_TRUE(f.Text7.text().contains(QStringLiteral("Первая")));
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
}

TEST_F(LargeBase, ASiteWhosePostFailsLeavesTheNewsLoadingAlone)
{
    // A constructor site past the 16-bit rows whose code holds an option number its list
    // does not have.
    const QStringList views = viewItems();
    int broken = 32900;
    while (views[broken % views.size()] != Konstruktor) ++broken;
    QString code = QStringLiteral(" 00 ") + QStringLiteral("00 ").repeated(35);
    code.replace(4 + 3 * 3, 2, QStringLiteral("07"));
    start({{siteName(broken), code}});

    choose(siteName(broken));
    ASSERT_EQ(w.fake().boxes.size(), 1);
    EXPECT_EQ(w.fake().lastBox().text, QStringLiteral("Произошла ошибка № 8-24"));
    EXPECT_EQ(w.fake().lastBox().title, f.caption() + QStringLiteral(" - Критическая ошибка"));
    EXPECT_TRUE(f.Text7.text().isEmpty());
    w.fake().boxes.clear();

    chooseEveryNews();
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());

    // The news is editable and saved as usual.
    f.PictCom.MouseDown(1, 1, 0, 0, 0);
    ASSERT_TRUE(f.Option1.value());
    f.Text9.setText(QStringLiteral("заметка"));
    f.PictCom.MouseDown(2, 1, 0, 0, 0);
    EXPECT_TRUE(w.pf.readText(QStringLiteral("MyNews/0002.txt")).contains(QStringLiteral("заметка")));
    // Back in "ШАБЛОНЫ" the broken site's post tells its own error again, and nothing else.
    ASSERT_TRUE(f.Option2.value());
    ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.fake().lastBox().text, QStringLiteral("Произошла ошибка № 8-24"));

    // The next site builds as usual.
    choose(siteName(broken + 1));
    EXPECT_EQ(w.fake().boxes.size(), 1);
    EXPECT_FALSE(f.Text7.text().isEmpty());
}

} // namespace
