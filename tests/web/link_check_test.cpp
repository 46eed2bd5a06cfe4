// The link check and the progress window's result view.
#include "WebFixture.h"

#include "web/Jobs.h"

#include <QStringEncoder>

using namespace webtest;

namespace {

// Encodes the words as KOI8-R and reads the bytes back as Windows-1251, as the HTTP client does,
// so the page holds what a KOI8-R page would give.
QString koi8Read(const QString& words)
{
    auto encode = QStringEncoder("KOI8-R");
    return platform::fromWindows1251(encode(words));
}

// The cases run in table order, and each gives the code DeadFileCode returns for a link and its
// page, an empty code meaning the link counts as alive. The designated host's bare "deleted" gives
// no code, yet "deleted, not found" still gives "17", so later tests apply to that host.
TEST(DeadFileRules, TheFirstTestThatHoldsGivesTheCode)
{
    const QString any = QStringLiteral("http://vezde.net/f/1");
    const QString designated = QStringLiteral("http://fayloteka.com/f/1");
    const QString hostB = QStringLiteral("http://shkatulka.net/f/1");
    const QString hostC = QStringLiteral("http://gruzovik.cc/f/1");
    const QString hostD = QStringLiteral("http://bystrofile.net/f/1");
    // On host B this question alone gives no code, but with "file could not be found" after it the
    // page gives "03".
    const QString premium = utf8Read(QStringLiteral("У Вас есть премиум код?"));
    struct Case { QString link, page, code; };
    const Case cases[] = {
        {any, "deleted and not found", "01"},
        {designated, "deleted", ""},                              // exempt from "deleted" …
        {designated, "deleted, not found", "17"},                 // … but not from later tests
        {any, "File Not found", "02"},
        {any, utf8Read("Запрашиваемый файл не найден"), "02"},
        {hostB, "", "07"},                                        // an empty page of host B or C
        {hostC, "<html></html>", "07"},
        {hostB, premium, ""},                                     // the premium offer: alive
        {hostB, premium + "file could not be found", "03"},
        {designated, "ERROR: File deleted", "03"},
        {any, "Error", "03"},
        {any, koi8Read("Ничего нет"), "04"},
        {any, utf8Read("Файл не найден"), "06"},
        {any, utf8Read("Бесплатный файлообменник ") + "Depozitarium", "06"},
        {any, "MegaSklad - " + utf8Read("Файлообменник Номер Один"), "06"},
        {any, utf8Read("Файл либо удален"), "08"},
        {any, "Файл не найден", "09"},
        {any, "Возможно он был удален", "10"},
        {any, "Страница не найдена", "11"},
        {any, "удален", "12"},
        {any, "Файла не существует", "16"},
        {any, "notfound", "14"},
        {hostD, utf8Read("Ошибка"), "15"},
        {any, utf8Read("Ошибка"), ""},                            // only host D's "Ошибка" counts
        {any, utf8Read("удален !!!"), "16"},
        {any, "page not found", "17"},
        {any, "for abuse", "19"},
        {any, utf8Read("Внимание! Данный файл был удален"), "21"},
        {any, "<title>Скачать файл</title>", ""},
        {any, "", ""},
    };
    // The link and page are printed on a failure so the failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(web::DeadFileCode(c.link, c.page), c.code) << c.link.toStdString() << " " << c.page.toStdString();
}

class LinkCheckTest : public WebTest {
protected:
    void SetUp() override
    {
        start();
        f().Option1.setValue(true);
    }
    Form6* shown = nullptr;
    QString shownCaption;
    // Puts the links in Text5 and queues a step that the fake platform runs when the next modal
    // form is shown, which keeps a pointer to that form and its caption. The step is queued before
    // Command6 is pressed so it is in place when the press shows the window.
    void check(const QString& links)
    {
        f().Text5.setText(links);
        p.modalScript().push_back([this](forms::Form& w) {
            shown = static_cast<Form6*>(&w);
            shownCaption = w.caption();
        });
        f().Command6.press();
    }
};

TEST_F(LinkCheckTest, BadLinksTurnTheWindowIntoAResultList)
{
    const QString dead = QStringLiteral("http://vezde.net/dead");
    const QString gone = QStringLiteral("https://vezde.net/gone");
    const QString alive = QStringLiteral("http://vezde.net/alive");
    p.net.pages[dead] = QStringLiteral("<h1>File Not found</h1>");
    p.net.pages[alive] = QStringLiteral("<title>Скачать</title>");
    // A dead page, a link with no page in the fake network, a text line that is no link, a live
    // page and the dead link again. The duplicate is fetched twice, so there are 4 requests: 1
    // working, 2 broken and 1 without connection.
    check(dead + "\r\n" + gone + "\r\nописание\r\n" + alive + "\r\n" + dead);

    EXPECT_TRUE(f().Option6.value());
    EXPECT_EQ(shownCaption, QStringLiteral("Kipora KR v 2.7.1 - Проверка ссылок"));
    EXPECT_EQ(p.net.requests, (QStringList{dead, gone, alive, dead}));
    ASSERT_NE(shown, nullptr);
    Form6& d = *shown;
    EXPECT_EQ(d.List1.items(), (QStringList{"УДАЛЁН: " + dead, "НЕТ СВЯЗИ: " + gone, "УДАЛЁН: " + dead}));
    EXPECT_EQ(d.Label2.caption(),
              QStringLiteral("ССЫЛКИ: 4 / 4\r\n\r\n\r\nРабочие: 1\r\nБитые: 2\r\nНет связи: 1"));
    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_EQ(p.boxes[0].text, QStringLiteral("ПРОВЕРКА ЗАВЕРШЕНА!\r\n\r\nНайдены битые ссылки"));
    EXPECT_EQ(p.boxes[0].style, rt::vbOKOnly + rt::vbInformation);
    EXPECT_EQ(p.boxes[0].title, QStringLiteral("Kipora KR v 2.7.1 - Проверка ссылок"));
    // The result view.
    EXPECT_TRUE(d.List1.visible());
    EXPECT_EQ(d.width(), 8400);
    EXPECT_EQ(d.height(), 4300);
    EXPECT_EQ(d.Command2.caption(), QStringLiteral("Назад"));
    EXPECT_EQ(d.Command1.width(), d.Label1.width());
    EXPECT_FALSE(d.Timer2.enabled());
    EXPECT_FALSE(d.Timer4.enabled());
    // The links box ends with its last line selected.
    EXPECT_EQ(f().Text5.selText(), dead);

    // A click shows the bare link, a double click opens it.
    d.List1.setListIndex(1);
    // Index 1 is the "НЕТ СВЯЗИ: " entry, and its tooltip holds the link without that prefix.
    EXPECT_EQ(d.List1.toolTipText(), gone);
    d.List1.setListIndex(0);
    d.List1.DblClick();
    EXPECT_EQ(p.opened, QStringList{dead});
    EXPECT_NE(f().windowState(), forms::vbMinimized);

    // Back closes the window; the next job finds it loaded afresh.
    d.Command2.press();
    // Command3 then shows the form again, and the queued step checks that the list is emptied and
    // the first size is back before it presses Back to end that job.
    EXPECT_FALSE(d.loaded());
    p.modalScript().push_back([](forms::Form& w) {
        auto& fresh = static_cast<Form6&>(w);
        EXPECT_EQ(fresh.width(), 5580);
        EXPECT_EQ(fresh.height(), 1600);
        EXPECT_FALSE(fresh.List1.visible());
        EXPECT_EQ(fresh.List1.listCount(), 0);
        fresh.Command2.press();
    });
    f().Command3.press();
}

TEST_F(LinkCheckTest, OnlyLinesBeginningWithTheSchemeAreChecked)
{
    check(QStringLiteral("HTTP://vezde.net/a\r\n http://vezde.net/b\r\nvezde.net/c\r\nhttps:/x\r\n"
                         "http://vezde.net/d\nhttp://vezde.net/e\r\n"));
    // A lone LF does not cut; the empty last line is no link.
    EXPECT_EQ(p.net.requests, (QStringList{"https:/x", "http://vezde.net/d\nhttp://vezde.net/e"}));
}

TEST_F(LinkCheckTest, AllWorkingOrNoLinksClosesTheWindowWithAMessage)
{
    // The first run has no links at all and the second has one working link; both give the
    // all-working message and close the window.
    for (const QString& links : {QStringLiteral("описание без ссылок"), QStringLiteral("http://vezde.net/ok")}) {
        p.boxes.clear();
        p.net.pages[QStringLiteral("http://vezde.net/ok")] = QStringLiteral("ok");
        check(links);
        ASSERT_EQ(p.boxes.size(), 1);
        EXPECT_EQ(p.boxes[0].text, QStringLiteral("ПРОВЕРКА ЗАВЕРШЕНА!\r\n\r\nВсе ссылки в рабочем состоянии"));
        EXPECT_FALSE(shown->loaded());
    }
    // After the loop, shown is the form of the second run: 1 of 1 link checked and working.
    EXPECT_EQ(shown->Label2.caption(), QStringLiteral("ССЫЛКИ: 1 / 1\r\n\r\n\r\nРабочие: 1\r\nБитые: 0\r\nНет связи: 0"));
}

TEST_F(LinkCheckTest, CancelDuringAFetchClosesTheWindowWithoutAResult)
{
    const QString second = QStringLiteral("http://vezde.net/2");
    // Runs while each fetch is under way; pressing Back during the second fetch cancels it, so the
    // third link is never requested.
    p.net.during = [&](const QString& url) {
        if (url == second) shown->Command2.press();
    };
    check(QStringLiteral("http://vezde.net/1\r\n") + second + QStringLiteral("\r\nhttp://vezde.net/3"));
    EXPECT_EQ(p.net.requests, (QStringList{"http://vezde.net/1", second}));
    EXPECT_EQ(p.net.cancels, 1);
    EXPECT_FALSE(shown->loaded());
    EXPECT_EQ(shown->vLinkIndex, -100);
    // The first link, which had no page, is the only entry, with a "00 " prefix unlike the
    // finished list, and no message box follows.
    EXPECT_EQ(shown->List1.items(), QStringList{"00 НЕТ СВЯЗИ: http://vezde.net/1"});
    EXPECT_TRUE(p.boxes.isEmpty());
}

TEST_F(LinkCheckTest, TheDelayShowsFromTheThirdSecondAndSlowsTheDriverFromTheSixth)
{
    // The form is taken without running a check. Each second the first tick shows the delay from
    // the third second on and the second tick in the same second blanks it; after seven seconds
    // Timer2's interval is 3000.
    Form6& d = f().form6();
    d.ComAddLink.press();
    QStringList shownDelays;
    for (int second = 1; second <= 7; ++second) {
        p.fakeNow = p.fakeNow.addSecs(1);
        d.Timer4.tick();
        shownDelays << d.Label3.caption();
        d.Timer4.tick();   // the same second: the text goes again
        EXPECT_EQ(d.Label3.caption(), QString());
    }
    EXPECT_EQ(shownDelays, (QStringList{"", "", "Задержка:3", "Задержка:4", "Задержка:5", "Задержка:6", "Задержка:7"}));
    EXPECT_EQ(d.Timer2.interval(), 3000);
    d.Command2.press();
}

TEST_F(LinkCheckTest, TheTestPanelFindsEachOccurrenceInTurn)
{
    // Command3 fetches Text3's address into Text1, and each press of Command4 searches Text2's
    // text on from vFindPos.
    Form6& d = f().form6();
    p.net.pages[QStringLiteral("http://vezde.net/p")] = QStringLiteral("abc xx abc");
    d.Text3.setText(QStringLiteral("http://vezde.net/p"));
    d.Command3.press();
    EXPECT_EQ(d.Text1.text(), QStringLiteral("abc xx abc"));
    d.Text2.setText(QStringLiteral("abc"));
    QVector<int> starts;
    for (int press = 0; press < 4; ++press) {
        d.Command4.press();
        starts << d.vFindPos;
        if (d.vFindPos > 0) {
            EXPECT_EQ(d.Text1.selStart(), d.vFindPos - 1);
        }
    }
    // In "abc xx abc" the 1-based starts are 1 and 8; the third press finds nothing and gives 0,
    // and the fourth starts over at 1. selStart is 0-based, hence vFindPos - 1.
    EXPECT_EQ(starts, (QVector<int>{1, 8, 0, 1}));
    d.Command2.press();
}

} // namespace
