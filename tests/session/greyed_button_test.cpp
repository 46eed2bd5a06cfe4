// The real program on a real X display (Xvfb, with openbox and without), worked with xdotool as a
// user works it: on the templates page with КОНСТРУКТОР on, first-site.ru is put in ЧС with В ЧС,
// second-site.ru picked, ЧС chosen, then ВСЕ САЙТЫ again. В ЧС is greyed then: pointed at, it
// shows no hover face, and a click on it puts nothing in ЧС (first-site.ru stays there once, in
// BlackBaza.kpb and in the list); after second-site.ru is removed, a click on it appends nothing.
#include "SessionTestSupport.h"

#include "app/Form1.h"
#include "view/QtHost.h"

#include <QImage>
#include <QListWidget>
#include <memory>

using session_test::Install;
using session_test::LayoutView;
using session_test::Long;
using session_test::Running;
using session_test::shot;
using wm_test::waitFor;

namespace {

// Where the user clicks in the main window, from its top-left corner.
struct Spots {
    QPoint newNews, category, templatesTab, constructor, allSites, blackList, toBlackList, remove;
    QRect toBlackListFace;   // the button's upper left part, which no tool tip of it covers
    QPoint toBlackListLow;   // a point low in the button's right part
    QRect blackSites;        // ЧС
    QPoint firstRow;         // the middle of the site list's first row
    int rowHeight = 0;
    QPoint row(int n) const { return firstRow + QPoint(0, n * rowHeight); }
};

// Found on the program's own view in this process, its main window as large as the real one.
Spots findSpots(QSize size)
{
    LayoutView layout;
    view::QtHost& host = layout.host();
    Form1& f = layout.form();
    layout.sizeLike(size);
    auto rect = [&layout, &f](const forms::Control& c) { return layout.placeOf(f, c); };
    Spots s;
    s.newNews = rect(f.PictCom1[0]).center();
    s.templatesTab = rect(f.PictCom[2]).center();
    host.guard(f, [&f] {
        f.Command18.press();   // a new news
        f.Combo2.setListIndex(0);
    });
    s.category = rect(f.Combo2).center();
    host.guard(f, [&f] { f.Option2.setValue(true); });   // ШАБЛОНЫ
    s.constructor = rect(f.PictCom4[0]).center();
    s.allSites = rect(f.PictCom4[3]).center();
    s.blackList = rect(f.PictCom4[4]).center();
    host.guard(f, [&f] { f.Check20.setValue(1); });   // КОНСТРУКТОР
    const QRect button = rect(f.PictCom4[5]);
    s.toBlackList = button.center();
    s.toBlackListFace = QRect(button.topLeft(), QSize(button.width() / 2, button.height() / 2));
    s.toBlackListLow = button.topLeft() + QPoint(button.width() * 3 / 4, button.height() * 3 / 4);
    s.remove = rect(f.PictCom6[5]).center();
    s.blackSites = rect(f.List8);
    host.window(f);
    auto* sites = qobject_cast<QListWidget*>(host.widget(f.List7));
    if (!sites || sites->count() < 2 || !layout.window())
        wm_test::stopTest("the site list of the program in the test process shows no two rows, to find where to click");
    const QRect first = sites->visualItemRect(sites->item(0));
    s.firstRow = sites->viewport()->mapTo(layout.window(), first.center());
    s.rowHeight = sites->visualItemRect(sites->item(1)).top() - first.top();
    if (s.rowHeight <= 0) wm_test::stopTest("the rows of the site list in the test process have no height");
    return s;
}

// The data package's sites, then first-site.ru and second-site.ru, none in ЧС.
void writeSites(const Install& install)
{
    install.pf.writeText(QStringLiteral("DateKP/Baza.kpb"),
                         QStringLiteral("relizy-portal.online, 0, ВИД UCOZ1 (Стандарт), 2, 1, 0, 1\r\n+++\r\n"
                                        "first-site.ru, 0, ВИД1 (Стандарт), 2, 1, 0, 1\r\n+++\r\n"
                                        "second-site.ru, 0, ВИД1 (Стандарт), 2, 1, 0, 1\r\n+++\r\n"));
    install.pf.writeText(QStringLiteral("DateKP/NoFO.kpb"),
                         QStringLiteral("-\r\n-\r\nfayloteka.com, \r\nfayloteka.com, \r\nfayloteka.com, \r\n-\r\n-\r\n"));
    install.pf.writeText(QStringLiteral("DateKP/Stat.kpb"),
                         QStringLiteral("Vardel, 0, -,\r\nVardel (ФШ), 0, -,\r\npublikator-kr.net, 0, П,\r\n"
                                        "publikator-soft.net, 0, П,\r\nrelizy-portal.online, 0, П,\r\n"
                                        "first-site.ru, 0, П,\r\nsecond-site.ru, 0, П,\r\n"));
}

int linesNamed(const Install& install, const QString& name)
{
    return int(install.pf.readText(QStringLiteral("DateKP/BlackBaza.kpb")).split(QStringLiteral("\r\n")).count(name));
}

class GreyedButton : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        x = wm_test::XSession::get();
        if (!x) GTEST_SKIP() << wm_test::XSession::why().toStdString();
        if (GetParam()) ASSERT_TRUE(x->startWindowManager());
        else x->stopWindowManager();
    }

    std::unique_ptr<Running> start(const Install& install)
    {
        auto program = std::make_unique<Running>(install, x->display());
        if (!program->started()) wm_test::stopTest("the program's main window does not show\n" + program->log().toStdString());
        at = findSpots(session_test::sizeOf(x->display(), program->main));
        return program;
    }

    // A part of the main window once it has stopped changing, the pointer away from it.
    QImage look(Running& program, const QRect& part) const
    {
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program.main, QStringLiteral("2"),
                         QStringLiteral("2")});
        return settledShot(program, program.main, part);
    }

    wm_test::XSession* x = nullptr;
    Spots at;
};

} // namespace

TEST_P(GreyedButton, TheGreyedBlackListButtonNeitherLightsNorActs)
{
    Install install;
    writeSites(install);
    auto program = start(install);
    const QString first = QStringLiteral("first-site.ru");

    // A new news with the first category, ШАБЛОНЫ, КОНСТРУКТОР.
    program->click(at.newNews);
    ASSERT_TRUE(waitFor([&] { return !install.news().isEmpty(); }, Long)) << program->log().toStdString();
    program->click(at.category);
    program->xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("Down"),
                      QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return program->windows() == QStringList{program->main}; }, Long));
    program->click(at.templatesTab);
    program->click(at.constructor);

    program->click(at.row(5));   // first-site.ru
    program->click(at.toBlackList);
    ASSERT_TRUE(waitFor([&] { return linesNamed(install, first) == 1; }, Long))
        << "В ЧС put first-site.ru in no ЧС\n" << program->log().toStdString();
    program->click(at.row(5));   // second-site.ru, first-site.ru having left the list
    program->click(at.blackList);
    const QImage blackOnce = look(*program, at.blackSites);
    program->click(at.allSites);

    // Pointed at, the button keeps the face it shows away from the pointer.
    const QImage resting = look(*program, at.toBlackListFace);
    program->xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program->main,
                      QString::number(at.toBlackListLow.x() - 1), QString::number(at.toBlackListLow.y()),
                      QStringLiteral("mousemove"), QStringLiteral("--window"), program->main, QStringLiteral("--sync"),
                      QString::number(at.toBlackListLow.x()), QString::number(at.toBlackListLow.y())});
    EXPECT_TRUE(settledShot(*program, program->main, at.toBlackListFace) == resting)
        << "the greyed В ЧС takes its hover face";

    program->click(at.toBlackList);
    ASSERT_TRUE(session_test::waitIdle(*program)) << "the program does not come to rest after the click";
    EXPECT_EQ(linesNamed(install, first), 1) << "first-site.ru went into BlackBaza.kpb again";
    program->click(at.blackList);
    look(*program, at.blackSites);
    EXPECT_TRUE(waitFor([&] { return shot(program->main, at.blackSites) == blackOnce; }, Long))
        << "ЧС does not list first-site.ru once";

    // second-site.ru removed; a click on the greyed button then appends no empty line.
    program->click(at.allSites);
    program->click(at.row(5));   // second-site.ru
    program->click(at.remove);
    const QString question = session_test::newBox(*program, {program->main});
    ASSERT_FALSE(question.isEmpty()) << "the cross asks nothing\n" << program->log().toStdString();
    ASSERT_TRUE(program->answer(question));   // Enter: Да
    ASSERT_TRUE(waitFor([&] {
        return !install.pf.readText(QStringLiteral("DateKP/Baza.kpb")).contains(QStringLiteral("second-site.ru"));
    }, Long)) << "second-site.ru stays in Baza.kpb\n" << program->log().toStdString();
    const QByteArray black = install.pf.readBytes(QStringLiteral("DateKP/BlackBaza.kpb"));
    program->click(at.toBlackList);
    ASSERT_TRUE(session_test::waitIdle(*program)) << "the program does not come to rest after the click";
    EXPECT_EQ(install.pf.readBytes(QStringLiteral("DateKP/BlackBaza.kpb")), black)
        << "the greyed В ЧС wrote BlackBaza.kpb";
}

INSTANTIATE_TEST_SUITE_P(Display, GreyedButton, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "openbox" : "bare"; });
