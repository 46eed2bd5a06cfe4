// Opening the current site and the program's own pages in the browser.
#include "WebFixture.h"

#include "app/Faces.h"
#include "web/SiteOpen.h"

using namespace webtest;

namespace {

class OpenTest : public WebTest {
protected:
    void SetUp() override { start(); }
    // The title section as the section marks give it.
    QString titleSection()
    {
        const int from = f().ListHK.list(0).toInt();
        return f().Text7.text().mid(from, f().ListHK.list(1).toInt() - from);
    }
    void expectOpenedAndProbed(const QString& page, const QString& site)
    {
        EXPECT_EQ(p.opened, QStringList{page});
        EXPECT_EQ(f().windowState(), forms::vbMinimized);
        EXPECT_TRUE(f().Option2.value());
        EXPECT_EQ(p.net.requests, QStringList{QStringLiteral("http://") + site});   // the probe
        EXPECT_EQ(icon(f().ListView1, site), QStringLiteral("3"));
    }
};

TEST_F(OpenTest, OpenSiteGoesToItsAddNewsPageCopiesTheTitleAndProbes)
{
    selectSite(SiteA);
    p.clipboard = QStringLiteral("old");
    f().Command13.press();
    expectOpenedAndProbed(QStringLiteral("http://sait-a.ru/news/0-0-0-0-1"), SiteA);
    const QString title = titleSection();
    EXPECT_TRUE(title.contains(QStringLiteral("Новость"))) << title.toStdString();
    EXPECT_EQ(p.clipboard, title);
    EXPECT_EQ(f().Text7.selText(), title);
}

TEST_F(OpenTest, SiteWithoutPathOpensItsHomePageAndTheOptionOffKeepsTheClipboard)
{
    f().sDopOption1 = QStringLiteral("NO");
    selectSite(SiteB);
    p.clipboard = QStringLiteral("old");
    f().Command13.press();
    expectOpenedAndProbed(QStringLiteral("http://sait-b.ru"), SiteB);
    EXPECT_EQ(p.clipboard, QStringLiteral("old"));
}

TEST_F(OpenTest, DoubleClickOnASiteOpensIt)
{
    selectSite(SiteA);
    f().List7.DblClick();
    EXPECT_EQ(p.opened, QStringList{QStringLiteral("http://sait-a.ru/news/0-0-0-0-1")});
}

TEST_F(OpenTest, RightClickOnTheOpenButtonOpensTheHomePage)
{
    selectSite(SiteA);
    f().PictCom4[2].MouseUp(2, 0, 0, 0);
    expectOpenedAndProbed(QStringLiteral("http://sait-a.ru"), SiteA);
    EXPECT_EQ(f().PictCom4[2].picture(), app::NormalFace(f().Command13));
    EXPECT_EQ(p.clipboard, titleSection());
}

TEST_F(OpenTest, ReleasesThatOpenNothing)
{
    selectSite(SiteA);
    f().PictCom4[2].MouseUp(1, 0, 0, 0);              // the left button acts on MouseDown
    selectSite(QStringLiteral("Vardel"));             // a template greys the button
    ASSERT_EQ(f().PictCom4[2].picture(), app::DisabledFace(f(), f().PictCom4, 2));
    f().PictCom4[2].MouseUp(2, 0, 0, 0);
    EXPECT_TRUE(p.opened.isEmpty());
    EXPECT_TRUE(p.net.requests.isEmpty());
    EXPECT_NE(f().windowState(), forms::vbMinimized);
}

TEST_F(OpenTest, ProgramPagesAndAnnouncementsOpenAfterMinimising)
{
    const QString site = QStringLiteral("http://publikator-kr.net");
    f().Command32.press();
    f().Command38.press();
    f().LabelR[1].setToolTipText(QStringLiteral("http://example.org/a"));
    f().LabelR[1].Click();
    f().LabelR[0].Click();   // an empty address is handed over as it is
    EXPECT_EQ(p.opened, (QStringList{site + QStringLiteral("/forum/9-11-1"), site + QStringLiteral("/load/18-1-0-73"),
                                     QStringLiteral("http://example.org/a"), QString()}));
    EXPECT_EQ(f().windowState(), forms::vbMinimized);
}

} // namespace
