// The uCoz views as the site selection runs them for the site base's built-in rows.
#include "sitebase/SiteFixture.h"

#include "post/core/PostCore.h"

using namespace sitetest;

namespace {

// Fills every draft field once, indexes the draft lines, then loads the site base, so both site
// clicks in the test build from the same draft.
class UcozSelection : public SiteBaseTest {
protected:
    void SetUp() override
    {
        SiteBaseTest::SetUp();
        Form1& w = f();
        // The posts below open with this 36-dash separator and frame their section headings with
        // it.
        w.sSeparator = QString(36, u'-');
        w.Text1.setText(QStringLiteral("Игра (2011) [RUS]"));
        w.Text2.setText(QStringLiteral("http://p/1.jpg\r\nКоротко"));
        w.Text3.setText(QStringLiteral("Полностью"));
        w.Text4.setText(QStringLiteral("Размер: 1 ГБ"));
        // Two links on one host, so the built-in rows number them "/PART1" and "/PART2".
        w.Text5.setText(QStringLiteral("http://gruzovik.cc/f/1\r\nhttp://gruzovik.cc/f/2"));
        post::IndexDraftLines(w);
        loadBase();
    }
};

TEST_F(UcozSelection, BuiltInRowsGetTheirFreeDownloadPosts)
{
    Form1& w = f();
    // A click selects the row in List1 and builds that site's post into Text7.
    clickSite(sitebase::HomeSite2);
    ASSERT_EQ(w.List1.text(), sitebase::HomeSite2);
    const QString ucoz4 = w.Text7.text();
    EXPECT_TRUE(ucoz4.contains(QStringLiteral("ТЕГИ:\r\n") + w.sSeparator + QStringLiteral("\r\nCкачать бесплатно\r\n")));
    EXPECT_TRUE(ucoz4.contains(QStringLiteral("[b]СКАЧАТЬ БЕСПЛАТНО [color=red]Игра[/color] БЕЗ SMS:[/b]")));
    EXPECT_TRUE(ucoz4.contains(QStringLiteral("[url=http://gruzovik.cc/f/1]GruzoVik.cc/PART1[/url]\r\n \r\n"
                                              "[url=http://gruzovik.cc/f/2]GruzoVik.cc/PART2[/url]\r\n\r\n")));
    // The builder's description is redrawn by the template preview when the site's notes are loaded.
    EXPECT_TRUE(w.Label1.caption().startsWith(QStringLiteral("Шаблон: ВИД UCOZ4\r\nЗакрытые ссылки без [quote]\r\n")))
        << w.Label1.caption().toStdString();
    EXPECT_EQ(w.ListHK.listCount(), 8);
    EXPECT_FALSE(w.HotKeys5.enabled());
    // sLastPost holds the latest built post, so it must match Text7 after each click.
    EXPECT_EQ(w.sLastPost, ucoz4);

    // A second click rebuilds Text7 in this row's own layout and replaces sLastPost.
    clickSite(sitebase::HomeSite1);
    ASSERT_EQ(w.List1.text(), sitebase::HomeSite1);
    const QString ucoz1 = w.Text7.text();
    EXPECT_TRUE(ucoz1.contains(QStringLiteral("\r\nБесплатно скачать\r\n")));
    EXPECT_TRUE(ucoz1.contains(QStringLiteral("[c]\r\n[b]БЕСПЛАТНО СКАЧАТЬ:[/b]\r\n\r\n[url=http://gruzovik.cc/f/1]")));
    EXPECT_TRUE(ucoz1.startsWith(w.sSeparator));
    // Both links share one host, so the closing section names gruzovik.cc only once.
    EXPECT_TRUE(ucoz1.endsWith(QStringLiteral("ЗАЛИТО НА:\r\n") + w.sSeparator + QStringLiteral("\r\ngruzovik.cc")));
    EXPECT_EQ(w.sLastPost, ucoz1);
}

} // namespace
