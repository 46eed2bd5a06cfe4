// Opening the current site and the program's own pages in the browser.
#include "WebFixture.h"

#include "app/Faces.h"
#include "app/Form3.h"
#include "app/Modes.h"
#include "programs/Form4.h"
#include "web/Form6.h"
#include "web/SiteOpen.h"
#include "web/UpdateCheck.h"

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
        EXPECT_TRUE(p.boxes.isEmpty());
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
    EXPECT_EQ(p.opened, (QStringList{site + QStringLiteral("/forum/9-11-1"), site + QStringLiteral("/load/18-1-0-73"),
                                     QStringLiteral("http://example.org/a")}));
    EXPECT_EQ(f().windowState(), forms::vbMinimized);
}

// A label without an address: nothing is opened, nothing said, the window stays as it is, on a
// desktop that opens pages and on one that cannot.
TEST_F(OpenTest, AnAnnouncementWithoutAnAddressDoesNothing)
{
    for (const auto opening : {platform::FakePlatform::Opening::Opens, platform::FakePlatform::Opening::FailsAtOnce,
                               platform::FakePlatform::Opening::FailsLater}) {
        p.opening = opening;
        f().LabelR[0].setToolTipText(QString());
        f().LabelR[0].Click();
        EXPECT_TRUE(p.opened.isEmpty());
        EXPECT_TRUE(p.failingLater.empty());
        EXPECT_TRUE(p.boxes.isEmpty());
        EXPECT_EQ(f().windowState(), forms::vbNormal);
    }
}

// Nothing on the machine opens web pages: each way that minimises the window to open a page
// brings it back and names the page in a box, once the desktop says it cannot open it (at once,
// or later, when its opener ends).
class PageNotOpened : public OpenTest {
protected:
    QString notOpened(const QString& address) { return QStringLiteral("Не удалось открыть страницу в веб-браузере:\r\n") + address; }
    void expectToldOnce(const QString& address)
    {
        EXPECT_NE(f().windowState(), forms::vbMinimized);
        ASSERT_EQ(p.boxes.size(), 1);
        EXPECT_EQ(p.boxes[0].text, notOpened(address));
        EXPECT_EQ(p.boxes[0].title, f().caption() + QStringLiteral(" - Ошибка"));
        EXPECT_EQ(p.boxes[0].style, rt::vbOKOnly + rt::vbExclamation);
    }
};

TEST_F(PageNotOpened, OpeningASiteBringsTheWindowBackWithTheAddressBeforeTheProbe)
{
    p.opening = platform::FakePlatform::Opening::FailsAtOnce;
    selectSite(SiteA);
    QStringList fetchedBeforeTheBox{QStringLiteral("(no box)")};
    p.duringBox = [&](const platform::RecordedBox&) { fetchedBeforeTheBox = p.net.requests; };
    f().Command13.press();
    expectToldOnce(QStringLiteral("http://sait-a.ru/news/0-0-0-0-1"));
    EXPECT_TRUE(fetchedBeforeTheBox.isEmpty()) << fetchedBeforeTheBox.join(u' ').toStdString();
    // The rest goes on as after an opened page: the mode, the copied title, the probe.
    EXPECT_TRUE(f().Option2.value());
    EXPECT_EQ(p.clipboard, titleSection());
    EXPECT_EQ(p.net.requests, QStringList{QStringLiteral("http://sait-a.ru")});
    EXPECT_EQ(icon(f().ListView1, SiteA), QStringLiteral("3"));
}

TEST_F(PageNotOpened, TheHelpKeyBringsTheWindowBackWithTheHelpPage)
{
    p.opening = platform::FakePlatform::Opening::FailsAtOnce;
    f().keyUp(f().activeControl(), 112, 0);   // F1
    expectToldOnce(QStringLiteral("http://publikator-kr.net/forum/9-11-1"));
}

// The desktop's opener runs on and ends later without opening the page: until then the window
// stays down as for an opened page; then it comes back and says so.
TEST_F(PageNotOpened, AnOpenerThatFailsLaterBringsTheWindowBackWhenItEnds)
{
    p.opening = platform::FakePlatform::Opening::FailsLater;
    selectSite(SiteA);
    f().Command13.press();
    EXPECT_EQ(f().windowState(), forms::vbMinimized);
    EXPECT_TRUE(p.boxes.isEmpty());
    EXPECT_EQ(p.net.requests, QStringList{QStringLiteral("http://sait-a.ru")});
    ASSERT_EQ(p.failingLater.size(), 1u);
    p.failingLater[0]();
    expectToldOnce(QStringLiteral("http://sait-a.ru/news/0-0-0-0-1"));
}

// Every way that minimises the window to open a page.
TEST_F(PageNotOpened, EveryOpenerThatMinimisesTheWindowTellsIt)
{
    const QString site = QStringLiteral("http://publikator-kr.net");
    struct Case {
        const char* name;
        std::function<void(Form1&)> press;
        QString address;
    };
    const Case cases[] = {
        {"right button on the open button", [](Form1& f) { f.PictCom4[2].MouseUp(2, 0, 0, 0); },
         QStringLiteral("http://sait-a.ru")},
        {"double click on a site", [](Form1& f) { f.List7.DblClick(); }, QStringLiteral("http://sait-a.ru/news/0-0-0-0-1")},
        {"help menu", [](Form1& f) { f.Help_Help.Click(); }, site + QStringLiteral("/forum/9-11-1")},
        {"forum menu", [](Form1& f) { f.Help_Forum.Click(); }, site + QStringLiteral("/forum/9")},
        {"help button", [](Form1& f) { f.PictCom.MouseDown(6, 1, 0, 0, 0); }, site + QStringLiteral("/forum/9-11-1")},
        {"web search", [](Form1& f) { f.PictCom.MouseDown(8, 1, 0, 0, 0); }, app::SearchEnginePage},
        {"program page", [](Form1& f) { f.Command38.press(); }, site + QStringLiteral("/load/18-1-0-73")},
        {"announcement", [](Form1& f) {
             f.LabelR[1].setToolTipText(QStringLiteral("http://example.org/a"));
             f.LabelR[1].Click();
         }, QStringLiteral("http://example.org/a")},
        {"programs panel address", [](Form1& f) {
             f.ComProgS[3].setToolTipText(QStringLiteral("http://example.org/b"));
             f.ComProg[3].press();
         }, QStringLiteral("http://example.org/b")},
    };
    selectSite(SiteA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto opening : {platform::FakePlatform::Opening::FailsAtOnce, platform::FakePlatform::Opening::FailsLater}) {
            p.opening = opening;
            p.boxes.clear();
            p.failingLater.clear();
            f().setWindowState(forms::vbNormal);
            c.press(f());
            for (const auto& failed : p.failingLater) failed();
            expectToldOnce(c.address);
        }
    }
}

// A maximised window minimised for a page comes back maximised, whenever the system says
// it could not open the page.
TEST_F(PageNotOpened, AMaximisedWindowComesBackMaximised)
{
    selectSite(SiteA);
    for (const auto opening : {platform::FakePlatform::Opening::FailsAtOnce, platform::FakePlatform::Opening::FailsLater}) {
        p.opening = opening;
        p.boxes.clear();
        p.failingLater.clear();
        f().setWindowState(forms::vbMaximized);
        f().Command13.press();
        for (const auto& failed : p.failingLater) {
            EXPECT_EQ(f().windowState(), forms::vbMinimized);
            failed();
        }
        EXPECT_EQ(f().windowState(), forms::vbMaximized);
        ASSERT_EQ(p.boxes.size(), 1);
        EXPECT_EQ(p.boxes[0].text, notOpened(QStringLiteral("http://sait-a.ru/news/0-0-0-0-1")));
    }
}

// The openers that leave the window as it is (the dialogs' web buttons, the link-check list, the
// announcement of a new version): where the system says the page cannot be opened, one box
// names it; the window stays as it was.
TEST_F(PageNotOpened, EveryOpenerThatKeepsTheWindowTellsIt)
{
    const QString site = QStringLiteral("http://publikator-kr.net");
    const QString dead = QStringLiteral("http://vezde.net/dead");
    struct Case {
        const char* name;
        std::function<void(Form1&, platform::FakePlatform&)> press;
        QString address;
        bool toldLater;   // a failure told after the opener ended (false: the program has ended)
    };
    const Case cases[] = {
        {"about page, site button", [](Form1& f, platform::FakePlatform& p) {
             p.modalScript().push_back([](forms::Form& d) {
                 static_cast<Form3&>(d).Command1.press();
                 static_cast<Form3&>(d).Command2.press();
             });
             f.Help_O.Click();
         }, site + QStringLiteral("/"), true},
        {"description page, forum button", [](Form1& f, platform::FakePlatform& p) {
             p.modalScript().push_back([](forms::Form& d) {
                 static_cast<Form3&>(d).Command5.press();
                 static_cast<Form3&>(d).Command2.press();
             });
             f.Help_Instruction.Click();
         }, site + QStringLiteral("/forum/9"), true},
        {"chooser, download page", [](Form1& f, platform::FakePlatform& p) {
             p.modalScript().push_back([](forms::Form& d) {
                 static_cast<Form4&>(d).Command2.press();
                 static_cast<Form4&>(d).Command1.press();
             });
             programs::OpenChooser(f, programs::ChooserMode::ChooseProgram);
         }, site + QStringLiteral("/load/18-1-0-73"), true},
        {"link-check list, double click", [dead](Form1& f, platform::FakePlatform& p) {
             Form6 d(p, f);
             d.List1.addItem(QStringLiteral("УДАЛЁН: ") + dead);
             d.List1.setListIndex(0);
             d.List1.DblClick();
         }, dead, true},
        {"announcement of a new version", [](Form1& f, platform::FakePlatform& p) {
             p.net.pages[web::UpdateNoticeAddress(QStringLiteral("2.7.1"))] = QStringLiteral("Доступна новая версия!!!");
             p.fakeToday = QDate(2026, 12, 13);
             EXPECT_THROW(web::ComOBNOVLENIE(f), platform::ProgramEnded);
             ASSERT_FALSE(p.boxes.isEmpty());
             p.boxes.removeFirst();   // the announcement itself
         }, site + QStringLiteral("/forum/9-7-1"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto opening : {platform::FakePlatform::Opening::FailsAtOnce, platform::FakePlatform::Opening::FailsLater}) {
            if (opening == platform::FakePlatform::Opening::FailsLater && !c.toldLater) continue;
            p.opening = opening;
            p.boxes.clear();
            p.opened.clear();
            p.failingLater.clear();
            f().setWindowState(forms::vbMaximized);
            c.press(f(), p);
            EXPECT_EQ(p.opened, QStringList{c.address});
            for (const auto& failed : p.failingLater) failed();
            EXPECT_EQ(f().windowState(), forms::vbMaximized);
            ASSERT_EQ(p.boxes.size(), 1);
            EXPECT_EQ(p.boxes[0].text, notOpened(c.address));
            EXPECT_EQ(p.boxes[0].title, f().caption() + QStringLiteral(" - Ошибка"));
            EXPECT_EQ(p.boxes[0].style, rt::vbOKOnly + rt::vbExclamation);
        }
    }
}

} // namespace
