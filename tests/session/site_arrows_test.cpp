// The real program on a real X display (Xvfb, with openbox and without), worked with xdotool as a
// user works it: the arrows of the site tools move a site only where the list shown offers it.
// A site is clicked in ВСЕ САЙТЫ, then ЧС is chosen and a site of it clicked where the arrow up is
// offered, then ВСЕ САЙТЫ again: the arrow shows greyed and a click on it moves nothing. After
// Выход the files pair every site with its own refused hosts and statistics, and the next start
// shows the list as the window showed it.
#include "SessionTestSupport.h"

#include "app/Form1.h"
#include "view/QtHost.h"

#include <QImage>
#include <QListWidget>
#include <QMainWindow>
#include <memory>

using session_test::Install;
using session_test::LayoutView;
using session_test::Long;
using session_test::Running;
using session_test::shot;
using wm_test::waitFor;

namespace {

// Where the user clicks in the main window, from its top-left corner.
struct ArrowSpots {
    QPoint newNews, category, templatesTab, constructor, exit;
    QPoint allSites, blackList, up, toBlackList, remove;
    QRect upFace;      // the middle of the arrow up
    QRect removeFace;  // the middle of the cross
    QRect blackSites;  // ЧС
    QRect siteList;    // ВСЕ САЙТЫ with КОНСТРУКТОР on
    QPoint firstRow;   // the middle of a list's first row
    QPoint blackFirstRow;
    int rowHeight = 0;
    QPoint row(int n) const { return firstRow + QPoint(0, n * rowHeight); }
    QPoint blackRow(int n) const { return blackFirstRow + QPoint(0, n * rowHeight); }
};

// Found on the program's own view in this process, its main window as large as the real one.
ArrowSpots findArrowSpots(QSize size)
{
    LayoutView layout;
    view::QtHost& host = layout.host();
    Form1& f = layout.form();
    layout.sizeLike(size);
    auto rect = [&layout, &f](const forms::Control& c) { return layout.placeOf(f, c); };
    ArrowSpots s;
    s.newNews = rect(f.PictCom1[0]).center();
    s.exit = rect(f.PictCom[7]).center();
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
    const QRect up = rect(f.PictCom6[2]);
    s.up = up.center();
    s.upFace = up.adjusted(up.width() / 4, up.height() / 4, -up.width() / 4, -up.height() / 4);
    const QRect remove = rect(f.PictCom6[5]);
    s.remove = remove.center();
    s.removeFace = remove.adjusted(remove.width() / 4, remove.height() / 4, -remove.width() / 4, -remove.height() / 4);
    s.toBlackList = rect(f.PictCom4[5]).center();
    s.siteList = rect(f.List7);
    s.blackSites = rect(f.List8);
    host.window(f);
    auto* sites = qobject_cast<QListWidget*>(host.widget(f.List7));
    if (!sites || sites->count() < 2 || !layout.window())
        wm_test::stopTest("the site list of the program in the test process shows no two rows, to find where to click");
    const QRect first = sites->visualItemRect(sites->item(0));
    s.firstRow = sites->viewport()->mapTo(layout.window(), first.center());
    s.rowHeight = sites->visualItemRect(sites->item(1)).top() - first.top();
    // ЧС lies where the site list lies, its rows as high.
    s.blackFirstRow = s.firstRow - s.siteList.topLeft() + rect(f.List8).topLeft();
    if (s.rowHeight <= 0) wm_test::stopTest("the rows of the site list in the test process have no height");
    return s;
}

// The sites after the data package's own: x1.ru and x2.ru in ЧС, x3.ru not. Each site has a
// refused host and a statistics line of its own.
const QStringList Sites{QStringLiteral("relizy-portal.online"), QStringLiteral("x1.ru"), QStringLiteral("x2.ru"),
                        QStringLiteral("x3.ru")};
const QStringList Hosts{QStringLiteral("shkatulka.net, "), QStringLiteral("gruzovik.cc, "),
                        QStringLiteral("bystrofile.net, "), QStringLiteral("fayloteka.com, ")};
const QStringList Stats{QStringLiteral(", 2, А,"), QStringLiteral(", 1, Ж,"), QStringLiteral(", 3, М,"),
                        QStringLiteral(", 1, П,")};
const QStringList BuiltIn{QStringLiteral("Vardel"), QStringLiteral("Vardel (ФШ)"), QStringLiteral("publikator-kr.net"),
                          QStringLiteral("publikator-soft.net")};

void writeSites(const Install& install)
{
    QString baza, hosts = QStringLiteral("-\r\n-\r\nfayloteka.com, \r\nfayloteka.com, \r\n");
    QString stats = QStringLiteral("Vardel, 0, -,\r\nVardel (ФШ), 0, -,\r\npublikator-kr.net, 0, П,\r\n"
                                   "publikator-soft.net, 0, П,\r\n");
    for (int i = 0; i < Sites.size(); ++i) {
        baza += Sites[i] + QStringLiteral(", 0, ВИД UCOZ1 (Стандарт), 2, 1, 1, 1\r\n+++\r\n");
        hosts += Hosts[i] + QStringLiteral("\r\n");
        stats += Sites[i] + Stats[i] + QStringLiteral("\r\n");
    }
    install.pf.writeText(QStringLiteral("DateKP/Baza.kpb"), baza);
    install.pf.writeText(QStringLiteral("DateKP/BlackBaza.kpb"), QStringLiteral("x1.ru\r\nx2.ru\r\n"));
    install.pf.writeText(QStringLiteral("DateKP/NoFO.kpb"), hosts);
    install.pf.writeText(QStringLiteral("DateKP/Stat.kpb"), stats);
}

// The rows as the next start loads them (the built-in rows first, then the site base's), each
// with the line of NoFO.kpb and of Stat.kpb at its place: every site's own.
::testing::AssertionResult paired(const Install& install)
{
    QStringList rows = BuiltIn;
    const QStringList baza = install.pf.readText(QStringLiteral("DateKP/Baza.kpb")).split(QStringLiteral("\r\n"));
    for (int i = 0; i + 1 < baza.size(); i += 2)
        if (!baza[i].isEmpty()) rows.append(baza[i].section(u',', 0, 0));
    const QStringList hosts = install.pf.readText(QStringLiteral("DateKP/NoFO.kpb")).split(QStringLiteral("\r\n"));
    const QStringList stats = install.pf.readText(QStringLiteral("DateKP/Stat.kpb")).split(QStringLiteral("\r\n"));
    for (int k = 0; k < rows.size(); ++k) {
        const int site = int(Sites.indexOf(rows[k]));
        const bool ownStat = stats.value(k).startsWith(rows[k] + u',');
        if (!ownStat || (site >= 0 && hosts.value(k) != Hosts[site]))
            return ::testing::AssertionFailure() << rows[k].toStdString() << " has another's lines:\n"
                                                 << hosts.join(u'|').toStdString() << "\n"
                                                 << stats.join(u'|').toStdString();
    }
    return ::testing::AssertionSuccess();
}

class SiteArrows : public ::testing::TestWithParam<bool> {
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
        if (!spotsFound) {
            at = findArrowSpots(session_test::sizeOf(x->display(), program->main));
            spotsFound = true;
        }
        return program;
    }

    // A part of the main window once it has stopped changing, the pointer away from it.
    QImage look(Running& program, const QRect& part) const
    {
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program.main, QStringLiteral("2"),
                         QStringLiteral("2")});
        return settledShot(program, program.main, part);
    }

    // Whether the part comes to show the picture, the pointer away from it.
    bool comesToShow(Running& program, const QRect& part, const QImage& picture) const
    {
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program.main, QStringLiteral("2"),
                         QStringLiteral("2")});
        return waitFor([&] { return shot(program.main, part) == picture; }, Long);
    }

    // A new news with the first category chosen: the templates page lays its post out.
    ::testing::AssertionResult newNews(Running& program, const Install& install) const
    {
        program.click(at.newNews);
        if (!waitFor([&] { return !install.news().isEmpty(); }, Long))
            return ::testing::AssertionFailure() << "no news\n" << program.log().toStdString();
        program.click(at.category);
        program.xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("Down"),
                         QStringLiteral("Return")});
        if (!waitFor([&] { return program.windows() == QStringList{program.main}; }, Long))
            return ::testing::AssertionFailure() << "the category's list stays open";
        return ::testing::AssertionSuccess();
    }

    // ШАБЛОНЫ with КОНСТРУКТОР on, the first row of the site list clicked: the list as it shows.
    QImage sitePage(Running& program) const
    {
        program.click(at.templatesTab);
        program.click(at.constructor);
        program.click(at.row(0));
        return look(program, at.siteList);
    }

    // Выход, every box answered with Enter as a user does, until the program has ended.
    void exit(Running& program) const
    {
        program.click(at.exit);
        while (program.process.state() != QProcess::NotRunning) {
            QString box;
            waitFor([&] {
                for (const QString& id : program.windows())
                    if (id != program.main && !session_test::titleOf(x->display(), id).isEmpty()) box = id;
                return !box.isEmpty() || program.process.state() == QProcess::NotRunning;
            }, Long);
            if (box.isEmpty()) break;
            program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
            program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            waitFor([&] { return program.process.state() == QProcess::NotRunning || !program.windows().contains(box); },
                    Long / 8);
        }
    }

    wm_test::XSession* x = nullptr;
    ArrowSpots at;
    bool spotsFound = false;
};

} // namespace

TEST_P(SiteArrows, TheArrowMovesNoSitePastTheHomeSitesAfterTheListsAreSwitched)
{
    Install install;
    writeSites(install);
    auto program = start(install);
    ASSERT_TRUE(newNews(*program, install));
    const QImage sitesBefore = sitePage(*program);
    const QImage greyed = look(*program, at.upFace);   // a template is current: the arrow up is greyed

    program->click(at.row(4));   // relizy-portal.online, under the home sites
    program->click(at.blackList);
    program->click(at.blackRow(1));   // x2.ru, the second of ЧС: the arrow up is offered
    ASSERT_TRUE(waitFor([&] { return shot(program->main, at.upFace) != greyed; }, Long))
        << "the arrow up is not offered on the second site of ЧС";
    program->click(at.allSites);
    ASSERT_TRUE(comesToShow(*program, at.upFace, greyed))
        << "the arrow up is offered on the first site below the home sites";
    program->click(at.up);
    program->click(at.row(0));
    const QImage sitesShown = look(*program, at.siteList);
    ASSERT_TRUE(sitesShown == sitesBefore) << "the arrow moved a site past the home sites";

    exit(*program);
    ASSERT_TRUE(program->endsWith(0)) << program->log().toStdString();
    ASSERT_TRUE(paired(install));
    program.reset();

    auto next = start(install);
    sitePage(*next);
    ASSERT_TRUE(comesToShow(*next, at.siteList, sitesShown)) << "the next start shows the sites otherwise";
}

// x3.ru put in ЧС with the button, as a new user does. At once after it no site is current: the
// cross and the arrow show greyed, and a click on the cross asks nothing. Then another site picked
// in ВСЕ САЙТЫ, ЧС chosen and x3.ru picked there, ВСЕ САЙТЫ again, and the cross: the question
// names x3.ru, Enter ("Да") removes it, from the base and from ЧС: ЧС shows as before x3.ru was
// put in it, the files hold it nowhere, and the next start shows ЧС so too.
TEST_P(SiteArrows, ASiteRemovedLeavesTheBlackList)
{
    Install install;
    writeSites(install);
    auto program = start(install);
    ASSERT_TRUE(newNews(*program, install));
    sitePage(*program);   // a template is current: the cross and the arrow up are greyed
    const QImage crossGreyed = look(*program, at.removeFace);
    const QImage upGreyed = look(*program, at.upFace);
    // ЧС as it shows with its first site picked.
    const auto blackList = [&](Running& p) {
        p.click(at.blackList);
        p.click(at.blackRow(0));
        return look(p, at.blackSites);
    };
    const QImage blackBefore = blackList(*program);
    program->click(at.allSites);

    program->click(at.row(5));   // x3.ru
    ASSERT_TRUE(waitFor([&] { return shot(program->main, at.removeFace) != crossGreyed; }, Long))
        << "the cross is not offered on x3.ru";
    program->click(at.toBlackList);   // В ЧС
    ASSERT_TRUE(waitFor([&] {
        return install.pf.readText(QStringLiteral("DateKP/BlackBaza.kpb")).contains(QStringLiteral("x3.ru"));
    }, Long)) << program->log().toStdString();
    ASSERT_TRUE(comesToShow(*program, at.removeFace, crossGreyed)) << "the cross is offered with no site current";
    ASSERT_TRUE(comesToShow(*program, at.upFace, upGreyed)) << "the arrow is offered with no site current";
    program->click(at.remove);
    const QImage blackWithIt = blackList(*program);
    EXPECT_TRUE(blackWithIt != blackBefore) << "ЧС does not show x3.ru";
    EXPECT_EQ(program->windows(), QStringList{program->main}) << "the cross asks with no site current";
    EXPECT_TRUE(install.pf.readText(QStringLiteral("DateKP/Baza.kpb")).contains(QStringLiteral("x3.ru,")));

    program->click(at.allSites);
    program->click(at.row(4));   // relizy-portal.online
    program->click(at.blackList);
    program->click(at.blackRow(2));   // x3.ru
    program->click(at.allSites);
    program->click(at.remove);
    const QString question = session_test::newBox(*program, {program->main});
    ASSERT_FALSE(question.isEmpty()) << "the cross asks nothing\n" << program->log().toStdString();
    EXPECT_EQ(session_test::titleOf(x->display(), question), QStringLiteral("Kipora KR v 2.7.1 [x3.ru]"));
    ASSERT_TRUE(program->answer(question));   // Enter: Да
    ASSERT_TRUE(waitFor([&] {
        return !install.pf.readText(QStringLiteral("DateKP/BlackBaza.kpb")).contains(QStringLiteral("x3.ru"));
    }, Long)) << "x3.ru stays in BlackBaza.kpb\n" << program->log().toStdString();
    EXPECT_FALSE(install.pf.readText(QStringLiteral("DateKP/Baza.kpb")).contains(QStringLiteral("x3.ru")));
    program->click(at.blackList);
    program->click(at.blackRow(0));
    EXPECT_TRUE(comesToShow(*program, at.blackSites, blackBefore)) << "ЧС shows the site removed";
    ASSERT_TRUE(paired(install));

    exit(*program);
    ASSERT_TRUE(program->endsWith(0)) << program->log().toStdString();
    program.reset();
    auto next = start(install);
    sitePage(*next);
    next->click(at.blackList);
    next->click(at.blackRow(0));
    EXPECT_TRUE(comesToShow(*next, at.blackSites, blackBefore)) << "the next start shows the site removed in ЧС";
}

INSTANTIATE_TEST_SUITE_P(Display, SiteArrows, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "openbox" : "bare"; });
