// The site information page of Form3, and Form5: adding sites and editing the host list.
#include "SiteFixture.h"

#include "app/Form3.h"
#include "post/core/PostConstants.h"
#include "sitebase/Form5.h"

#include "support/Immutable.h"

#include <QDir>
#include <QFileInfo>

using namespace sitetest;
using sitebase::ExtraSite;

namespace {

class SitePageTest : public SiteBaseTest {
protected:
    void SetUp() override
    {
        SiteBaseTest::SetUp();
        pf.writeBytes(QStringLiteral("DateKP/Baza.kpb"), fixtureBytes(QStringLiteral("baza_written.kpb")));
        pf.remove(QStringLiteral("DateKP/Stat.kpb"));
        pf.remove(QStringLiteral("DateKP/NoFO.kpb"));
        loadBase();
        clickSite(QStringLiteral("kino-portal.ru"));
    }
    // Runs the page with an action of the user's, then returns the dialog's choices seen.
    QStringList openPage(std::function<void(Form3&)> user)
    {
        QStringList shown;
        p.modalScript().push_back([this, &shown, user](forms::Form& form) {
            auto& d = static_cast<Form3&>(form);
            shown << d.caption() << d.Combo8.text() << d.Combo9.text() << d.Combo10.text() << d.Combo11.text();
            EXPECT_TRUE(d.Frame2.visible());
            EXPECT_EQ(d.Combo9.listCount(), f_().Combo1.listCount());
            user(d);
        });
        f().Command40.press();
        return shown;
    }
    Form1& f_() { return f(); }
};

TEST_F(SitePageTest, ANewSiteOpensWithItsDefaults)
{
    const QStringList shown = openPage([](Form3& d) { d.unload(); });
    EXPECT_EQ(shown, (QStringList{"Kipora KR v 2.7.1 - Настройки сайта", "-", f().Combo1.text(), "-",
                                  "П - Пользователь"}));
}

TEST_F(SitePageTest, OkStoresEngineAndStatusInTheRowAndTheFile)
{
    openPage([](Form3& d) {
        d.Combo8.setListIndex(2);
        d.Combo11.setListIndex(3);
        d.Combo10.setListIndex(2);
        d.Command12.press();
    });
    const int r = int(f().List1.items().indexOf(QStringLiteral("kino-portal.ru")));
    EXPECT_EQ(col(13).at(r), QStringLiteral("kino-portal.ru, 2, М, "));
    EXPECT_EQ(rt::ReadLines(readFile(QStringLiteral("DateKP/Stat.kpb"))).at(r), QStringLiteral("kino-portal.ru, 2, М, "));
    const int item = f().ListView2.find(QStringLiteral("kino-portal.ru"));
    EXPECT_EQ(f().ListView2.item(item).subItems.value(0), QStringLiteral("М"));
    EXPECT_EQ(f().ListView2.item(item).subItems.value(1), QStringLiteral("UCOZ"));
    // The site is selected again in the list afterwards.
    EXPECT_EQ(f().List7.text(), QStringLiteral("kino-portal.ru"));
    EXPECT_EQ(f().List1.text(), QStringLiteral("kino-portal.ru"));

    // Reopened, the page shows what was stored.
    const QStringList shown = openPage([](Form3& d) { d.unload(); });
    EXPECT_EQ(shown.at(1), QStringLiteral("UCOZ"));
    EXPECT_EQ(shown.at(4), QStringLiteral("М - Модератор"));
}

TEST_F(SitePageTest, ClosingWithoutOkChangesNothingAndAnUnknownEngineShowsDash)
{
    const int r = int(f().List1.items().indexOf(QStringLiteral("kino-portal.ru")));
    f().ListBAZA[13].setList(r, QStringLiteral("kino-portal.ru, 9, Х, "));
    f().LastSelectedSite.clear();
    f().List1.setText(f().List1.text());
    const QByteArray stat = pf.readBytes(QStringLiteral("DateKP/Stat.kpb"));
    const QStringList shown = openPage([](Form3& d) {
        d.Combo8.setListIndex(1);
        d.unload();
    });
    EXPECT_EQ(shown.at(1), QStringLiteral("-"));
    EXPECT_EQ(shown.at(4), QStringLiteral("П - Пользователь"));
    EXPECT_EQ(col(13).at(r), QStringLiteral("kino-portal.ru, 9, Х, "));
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Stat.kpb")), stat);
}

// The page's OK passes over a statistics file it cannot write: the row keeps what was chosen,
// nothing is shown, and the lists show it.
TEST_F(SitePageTest, AFailedWriteOfTheStatisticsIsPassedOverAndTheRowKeepsTheChoice)
{
    const QByteArray stat = pf.readBytes(QStringLiteral("DateKP/Stat.kpb"));
    p.failingWrites.insert(pf.path(QStringLiteral("DateKP/Stat.kpb")));
    ASSERT_NO_THROW(openPage([](Form3& d) {
        d.Combo8.setListIndex(2);
        d.Command12.press();
    }));
    // The statistics wait for the disk: a box says so, naming the file.
    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_TRUE(p.lastBox().text.startsWith(QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [...\\DateKP\\Stat.kpb]")))
        << p.lastBox().text.toStdString();
    EXPECT_EQ(p.lastBox().buttons(), rt::vbOKOnly);
    EXPECT_TRUE(f().PendingFiles.contains(pf.path(QStringLiteral("DateKP/Stat.kpb"))));
    const int r = int(f().List1.items().indexOf(QStringLiteral("kino-portal.ru")));
    EXPECT_EQ(col(13).at(r), QStringLiteral("kino-portal.ru, 2, П, "));
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Stat.kpb")), stat);
    const int item = f().ListView2.find(QStringLiteral("kino-portal.ru"));
    EXPECT_EQ(f().ListView2.item(item).subItems.value(1), QStringLiteral("UCOZ"));
}

TEST_F(SitePageTest, AMarksFileThatCannotBeWrittenIsReportedAndTheListsAreStillRebuilt)
{
    // The current news' marks file cannot be written: a folder stands at its path.
    f().CurrentNewsName = QStringLiteral("0001");
    QDir().mkpath(pf.path(QStringLiteral("MyNews/0001_Stat.kpb")));
    f().ListView2.clear();
    openPage([](Form3& d) {
        d.Combo10.setListIndex(1);
        d.Command12.press();
    });
    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_EQ(p.lastBox().text, QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [...\\MyNews\\0001_Stat.kpb]\r\n"
                                               "повреждён или защищён от записи."));
    EXPECT_EQ(p.lastBox().title, f().caption() + QStringLiteral(" - Ошибка"));
    // The program goes on: the site lists were rebuilt and the site selected again.
    EXPECT_EQ(f().ListView2.count(), f().List1.listCount());
    EXPECT_EQ(f().List7.text(), QStringLiteral("kino-portal.ru"));
}

// ---- Form5 --------------------------------------------------------------------------------

class AddSitesTest : public SitePageTest {
protected:
    // The texts of the boxes shown, for a failure's message.
    std::string boxesShown() const
    {
        QStringList texts;
        for (const auto& box : p.boxes) texts << box.text;
        return texts.join(QStringLiteral(" | ")).toStdString();
    }
    // Whether text is the box that tells that a change waits for file (shown as
    // "...\DateKP\<name>"; the fixture's start-up has not ended).
    static bool tells(const QString& text, const QString& file)
    {
        return text == QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [...\\") + QString(file).replace(u'/', u'\\') +
                           QStringLiteral("]\r\nповреждён или защищён от записи.\r\n\r\nПрограмма продолжает запуск и "
                                          "запишет изменение в этот файл, как только его удастся записать (не позже "
                                          "выхода).");
    }
    // In the site-settings mode, the site typed into the adding dialog is added while the file
    // cannot be written; the mode is then left.
    void addSiteWhileUnwritable(const QString& file, const QString& name)
    {
        const QByteArray before = pf.readBytes(file);
        p.boxes.clear();
        f().Check20.setValue(1);
        type(name);
        ASSERT_NO_THROW(f().Command27.press());
        ASSERT_EQ(p.boxes.size(), 1) << boxesShown();
        EXPECT_EQ(p.lastBox().text, QStringLiteral("Добавлено в базу сайтов:\r\n1 из 1"));
        EXPECT_TRUE(readFile(QStringLiteral("DateKP/Baza.kpb"))
                        .endsWith(name + QStringLiteral(", 0, -, 1, 1, 0, 0\r\n+++\r\n\r\n")));
        ASSERT_NO_THROW(f().Check20.setValue(0));
        ASSERT_EQ(p.boxes.size(), 2) << boxesShown();
        EXPECT_TRUE(tells(p.lastBox().text, file)) << boxesShown();
        EXPECT_EQ(p.lastBox().buttons(), rt::vbOKOnly);
        EXPECT_TRUE(f().ListView1.visible());
        EXPECT_GE(f().ListView2.find(name), 0);
        EXPECT_EQ(pf.readBytes(file), before);
    }
    // The same with the refused hosts' file: the program goes on, the site in the site base, its
    // refused hosts waiting.
    void addSiteWhileHostsUnwritable()
    {
        const QString file = QStringLiteral("DateKP/NoFO.kpb");
        const QByteArray base = pf.readBytes(QStringLiteral("DateKP/Baza.kpb"));
        const QByteArray hosts = pf.readBytes(file);
        p.boxes.clear();
        f().Check20.setValue(1);
        type(QStringLiteral("novyi-nofo.ru"));
        ASSERT_NO_THROW(f().Command27.press());
        ASSERT_EQ(p.boxes.size(), 2) << boxesShown();
        EXPECT_EQ(p.boxes[0].text, QStringLiteral("Добавлено в базу сайтов:\r\n1 из 1"));
        EXPECT_TRUE(tells(p.lastBox().text, file)) << boxesShown();
        EXPECT_EQ(p.lastBox().buttons(), rt::vbOKOnly);
        EXPECT_NE(pf.readBytes(QStringLiteral("DateKP/Baza.kpb")), base);
        EXPECT_TRUE(readFile(QStringLiteral("DateKP/Baza.kpb"))
                        .endsWith(QStringLiteral("\r\nnovyi-nofo.ru, 0, -, 1, 1, 0, 0\r\n+++\r\n\r\n")));
        EXPECT_EQ(pf.readBytes(file), hosts);
        EXPECT_TRUE(f().PendingFiles.contains(pf.path(file)));
        EXPECT_TRUE(f().List7.items().contains(QStringLiteral("novyi-nofo.ru")));
    }
    void type(const QString& text)
    {
        p.modalScript().push_back([text](forms::Form& form) {
            auto& d = static_cast<Form5&>(form);
            d.Text1.setText(text);
            d.Pict5Com[1].MouseDown(1, 0, 0, 0);
        });
    }
};

TEST_F(AddSitesTest, TypedAddressesBecomeNewSitesOnePerTick)
{
    const int before = f().List7.listCount();
    const QByteArray stat = pf.readBytes(QStringLiteral("DateKP/Stat.kpb"));
    type(QStringLiteral("  HTTP://WWW.Novyi-Sait.RU/\r\nwww.http://dvoinoi.ru\r\nhttps://zashchishchen.net\r\n"
                        "bez-tochki\r\n probel v.ru\r\nkino-portal.ru\r\nnovyi-sait.ru\nlone-lf.org\r\n"));
    f().Command27.press();

    ASSERT_FALSE(p.boxes.isEmpty());
    EXPECT_EQ(p.lastBox().text, QStringLiteral("Добавлено в базу сайтов:\r\n4 из 6"));
    EXPECT_EQ(p.lastBox().title, QStringLiteral("Kipora KR v 2.7.1"));
    EXPECT_EQ(f().List7.items().mid(before),
              (QStringList{"novyi-sait.ru", "http://dvoinoi.ru", "zashchishchen.net", "lone-lf.org"}));
    EXPECT_EQ(f().List7.listIndex(), before);
    EXPECT_TRUE(f().Option10.value());
    const int r = int(f().List1.items().indexOf(QStringLiteral("novyi-sait.ru")));
    EXPECT_EQ(col(2).at(r), QStringLiteral("-"));
    EXPECT_EQ(col(10).at(r), QStringLiteral("-"));
    EXPECT_EQ(col(13).at(r), QStringLiteral("novyi-sait.ru, 0, П,"));
    EXPECT_TRUE(readFile(QStringLiteral("DateKP/Baza.kpb"))
                    .endsWith(QStringLiteral("novyi-sait.ru, 0, -, 1, 1, 0, 0\r\n+++\r\nhttp://dvoinoi.ru, 0, -, 1, 1, 0, 0\r\n"
                                             "+++\r\nzashchishchen.net, 0, -, 1, 1, 0, 0\r\n+++\r\n"
                                             "lone-lf.org, 0, -, 1, 1, 0, 0\r\n+++\r\n\r\n")));
    EXPECT_EQ(rt::ReadLines(readFile(QStringLiteral("DateKP/NoFO.kpb"))).size(), f().List1.listCount() + 1);
    // The statistics file is rewritten only later.
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Stat.kpb")), stat);
}

// The statistics file cannot be written (its write fails, or the file is immutable): a site added
// in the site-settings mode still reaches DateKP/Baza.kpb (the adding does not write the
// statistics), and leaving that mode goes on: the statistics wait for the disk, the file is not
// touched, and a box says so after the count.
TEST_F(AddSitesTest, AStatisticsFileWhoseWriteFailsLosesNoAddedSite)
{
    const QString file = QStringLiteral("DateKP/Stat.kpb");
    p.failingWrites = {pf.path(file)};
    addSiteWhileUnwritable(file, QStringLiteral("sboi-stat.ru"));
    EXPECT_TRUE(f().PendingFiles.contains(pf.path(file)));
}

TEST_F(AddSitesTest, AnImmutableStatisticsFileLosesNoAddedSite)
{
    const QString file = QStringLiteral("DateKP/Stat.kpb");
    testing_support::Immutable locked(pf.path(file));
    KIPORA_REQUIRE_IMMUTABLE(locked);
    addSiteWhileUnwritable(file, QStringLiteral("zamok-stat.ru"));
    EXPECT_TRUE(f().PendingFiles.contains(pf.path(file)));
}

// The refused hosts' file cannot be written (its write fails, or the file is immutable): the
// added row still reaches DateKP/Baza.kpb, after the rows already there (the refused hosts,
// shorter, keep every site with its own line); a box names NoFO.kpb and says that its change
// waits, and the program goes on, its refused hosts as they were.
TEST_F(AddSitesTest, ARefusedHostsFileWhoseWriteFailsStillLetsTheSiteReachTheSiteBase)
{
    p.failingWrites = {pf.path(QStringLiteral("DateKP/NoFO.kpb"))};
    addSiteWhileHostsUnwritable();
}

TEST_F(AddSitesTest, AnImmutableRefusedHostsFileStillLetsTheSiteReachTheSiteBase)
{
    testing_support::Immutable locked(pf.path(QStringLiteral("DateKP/NoFO.kpb")));
    KIPORA_REQUIRE_IMMUTABLE(locked);
    addSiteWhileHostsUnwritable();
}

TEST_F(AddSitesTest, NothingUsableReportsZeroAndLeavesTheSelection)
{
    type(QStringLiteral("bez-tochki\r\neshche odin"));
    f().Command27.press();
    EXPECT_EQ(p.lastBox().text, QStringLiteral("Добавлено в базу сайтов:\r\n0 из 0"));
    EXPECT_EQ(f().List7.text(), QStringLiteral("kino-portal.ru"));
}

TEST_F(AddSitesTest, SitesAddedWhileNoSiteIsCurrentStillReachTheFiles)
{
    // In the site-settings mode a removal leaves no row selected at all.
    f().Check20.setValue(1);
    clickSite(QStringLiteral("igry-mir.org"));
    p.answers.push_back(rt::vbYes);
    f().Command28.press();
    ASSERT_EQ(f().List1.listIndex(), -1);

    type(QStringLiteral("posle-udaleniya.ru"));
    f().Command27.press();
    EXPECT_EQ(p.lastBox().text, QStringLiteral("Добавлено в базу сайтов:\r\n1 из 1"));
    EXPECT_TRUE(readFile(QStringLiteral("DateKP/Baza.kpb"))
                    .endsWith(QStringLiteral("posle-udaleniya.ru, 0, -, 1, 1, 0, 0\r\n+++\r\n\r\n")));
    const QStringList hosts = rt::ReadLines(readFile(QStringLiteral("DateKP/NoFO.kpb")));
    EXPECT_EQ(hosts.size(), f().List1.listCount() + 1);
    EXPECT_EQ(hosts.at(f().List1.listCount() - 1), QStringLiteral("-"));
}

TEST_F(AddSitesTest, EmptyInputDoesNothingAndCancelRestoresTheSaveButton)
{
    ASSERT_TRUE(f().Command26.enabled());
    const int rows = f().List1.listCount();
    p.modalScript().push_back([this](forms::Form& form) {
        auto& d = static_cast<Form5&>(form);
        Form1& w = f_();
        EXPECT_FALSE(w.Command26.enabled());
        EXPECT_EQ(w.PictCom6[4].picture(), w.Command23.downPicture());
        d.Command2.press();
        EXPECT_TRUE(d.visible());
        d.Pict5Com[0].MouseDown(1, 0, 0, 0);
        EXPECT_FALSE(d.visible());
        EXPECT_TRUE(w.Command26.enabled());
        EXPECT_EQ(w.PictCom6[4].picture(), w.Command26.picture());
    });
    f().Command27.press();
    EXPECT_TRUE(p.modalScript().empty());
    EXPECT_EQ(f().List1.listCount(), rows);
}

TEST_F(AddSitesTest, HostListIsEditedAndTheCurrentSitesRefusedHostsShownAgain)
{
    QString opened;
    p.modalScript().push_back([&opened](forms::Form& form) {
        auto& d = static_cast<Form5&>(form);
        opened = d.Text1.text();
        d.Text1.setText(d.Text1.text() + QStringLiteral("\r\n\r\nHTTPS://Novyi-Host.NET/"));
        d.Command2.press();
    });
    f().Command39.press();

    EXPECT_EQ(opened, post::DefaultRefusableHosts.join(rt::CrLf));
    QStringList expected = post::DefaultRefusableHosts;
    expected << "" << "novyi-host.net";
    EXPECT_EQ(f().ListNoFO.items(), expected);
    EXPECT_EQ(readFile(QStringLiteral("DateKP/NoFOlist.kpb")), expected.join(rt::CrLf) + rt::CrLf + rt::CrLf);
    EXPECT_TRUE(f().Command26.enabled());
    // The current site refuses the designated host: still selected in the new list, so
    // storing the settings keeps it.
    EXPECT_TRUE(f().ListNoFO.selected(0));
    f().Command26.press();
    const int r = int(f().List1.items().indexOf(QStringLiteral("kino-portal.ru")));
    EXPECT_EQ(col(10).at(r), post::DesignatedHost + QStringLiteral(", "));
}

TEST_F(AddSitesTest, AFailedWriteOfTheHostListEndsTheProgram)
{
    p.failingWrites.insert(pf.path(QStringLiteral("DateKP/NoFOlist.kpb")));
    p.modalScript().push_back([](forms::Form& form) {
        auto& d = static_cast<Form5&>(form);
        d.Text1.setText(QStringLiteral("odin.net"));
        d.Command2.press();
    });
    EXPECT_THROW(f().Command39.press(), platform::ProgramEnded);
    EXPECT_EQ(p.lastBox().text,
              QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [...\\DateKP\\NoFOlist.kpb]\r\nповреждён или защищён от записи."));
}

// Site names, notes and the black list are the user's text: what Windows-1251 lacks is stored
// as "?" and told once per file, naming the file; a character already told of is not told
// again, and each file tells of its own.
TEST_F(AddSitesTest, CharactersTheSiteFilesCannotHoldAreToldOncePerFile)
{
    auto notice = [](const QString& file, const QString& characters) {
        return QStringLiteral("Файл ...\\DateKP\\") + file + QStringLiteral(" не может сохранить эти знаки:\r\n\r\n") +
               characters + QStringLiteral("\r\n\r\nВ файле они сохранены как знак \"?\".");
    };
    auto noticesSince = [this](int from) {
        QStringList out;
        for (int i = from; i < p.boxes.size(); ++i)
            if (p.boxes[i].text.contains(QStringLiteral("не может сохранить"))) out << p.boxes[i].text;
        return out;
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");   // outside the basic plane
    const QByteArray blackBefore = pf.readBytes(QStringLiteral("DateKP/BlackBaza.kpb"));

    // Added sites: one notice for Baza.kpb with both characters, stored as "?".
    int seen = p.boxes.size();
    type(QStringLiteral("例子.com\r\nobychnyi.ru"));
    f().Command27.press();
    EXPECT_EQ(noticesSince(seen), QStringList{notice(QStringLiteral("Baza.kpb"), QStringLiteral("例 子"))});
    for (const auto& box : p.boxes.mid(seen))
        if (box.text.contains(QStringLiteral("не может сохранить"))) {
            EXPECT_EQ(box.style, rt::vbOKOnly + rt::vbExclamation);
            EXPECT_EQ(box.title, f().caption());
        }
    EXPECT_TRUE(pf.readBytes(QStringLiteral("DateKP/Baza.kpb")).contains("\r\n??.com, 0, -, 1, 1, 0, 0\r\n+++\r\n"));
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/BlackBaza.kpb")), blackBefore);

    // The same characters again: nothing more is told.
    seen = p.boxes.size();
    type(QStringLiteral("子例.org"));
    f().Command27.press();
    EXPECT_EQ(noticesSince(seen), QStringList());

    // The site goes to the black list: that file tells of them on its own.
    seen = p.boxes.size();
    clickSite(QStringLiteral("例子.com"));
    f().Command21.press();
    EXPECT_EQ(noticesSince(seen), QStringList{notice(QStringLiteral("BlackBaza.kpb"), QStringLiteral("例 子"))});
    EXPECT_TRUE(pf.readBytes(QStringLiteral("DateKP/BlackBaza.kpb")).startsWith("??.com\r\n"));

    // A note with a new character: Baza.kpb tells of that one only.
    seen = p.boxes.size();
    clickSite(QStringLiteral("kino-portal.ru"));
    f().Text10.setText(QStringLiteral("Заметка ") + emoji + QStringLiteral(" 例"));
    f().Command26.press();
    EXPECT_EQ(noticesSince(seen), QStringList{notice(QStringLiteral("Baza.kpb"), emoji)});
    EXPECT_TRUE(pf.readBytes(QStringLiteral("DateKP/Baza.kpb")).contains(testing_support::cp1251(QStringLiteral("+++Заметка ? ?\r\n"))));
}

} // namespace
