// Finding the current site's add-news path among the candidate paths of Combo1.
#include "WebFixture.h"

#include "web/Jobs.h"
#include "web/SiteOpen.h"

using namespace webtest;

namespace {

// The window starts one character before the first lowercase "title" (or at the page start when
// "title" opens it), even inside an attribute. It ends one character after the first "/title",
// clipped to the page end. Without a lowercase "/title" it is empty.
TEST(TitleWindow, RunsFromBeforeTheFirstTitleToAfterTheFirstClosingTitle)
{
    struct Case { QString page, window; };
    const Case cases[] = {
        {"<html><title>Добавление новости</title></html>", "<title>Добавление новости</title>"},
        {"title>X</title>!", "title>X</title>"},                 // "title" at the first character
        {"<title>X</title", "<title>X</title"},                  // cut at the end of the page
        {"<meta name=\"title\" content=\"a\"><title>B</title>", "\"title\" content=\"a\"><title>B</title>"},
        {"<title>Добавление новости", ""},                       // no "/title"
        {"<TITLE>Добавление новости</TITLE>", ""},              // capitals do not count
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(web::TitleWindow(c.page), c.window) << c.page.toStdString();
}

// Titles built through utf8Read count as well as plain ones. An all-capital title does not count,
// so the match is case-sensitive.
TEST(TitleWindow, AddNewsTitles)
{
    const QString utf8Adding = utf8Read(QStringLiteral("добавления"));
    EXPECT_TRUE(web::IsAddNewsTitle(QStringLiteral("<title>Добавление</title>")));
    EXPECT_TRUE(web::IsAddNewsTitle(QStringLiteral("<title>Правила добавления</title>")));
    EXPECT_TRUE(web::IsAddNewsTitle(QStringLiteral("<title>Сайт - Добавить новость</title>")));
    EXPECT_TRUE(web::IsAddNewsTitle(QStringLiteral("<title>Правила ") + utf8Adding + QStringLiteral("</title>")));
    EXPECT_TRUE(web::IsAddNewsTitle(utf8Read(QStringLiteral("<title>Доступ запрещён</title>"))));
    EXPECT_FALSE(web::IsAddNewsTitle(QStringLiteral("<title>Главная</title>")));
    EXPECT_FALSE(web::IsAddNewsTitle(QStringLiteral("<title>ДОБАВЛЕНИЕ</title>")));
}

// SiteA is selected first, and Combo1 must hold 25 entries. Each candidate address is the site
// address followed by a Combo1 entry. Only indices 2 to 24 are fetched, which makes 23 requests at
// most.
class PathDetectionTest : public WebTest {
protected:
    void SetUp() override
    {
        start();
        selectSite(SiteA);
        ASSERT_EQ(f().Combo1.listCount(), 25);
    }
    QString candidate(int i) { return QStringLiteral("http://sait-a.ru") + f().Combo1.list(i); }
    // Every candidate answers with the site's front page.
    void frontPageEverywhere()
    {
        // Entries 0 and 1 are never fetched, so the loop starts at 2.
        for (int i = 2; i <= 24; ++i) p.net.pages[candidate(i)] = QStringLiteral("<title>Главная</title>");
    }
    QStringList candidates(int from, int to)
    {
        QStringList out;
        for (int i = from; i <= to; ++i) out << candidate(i);
        return out;
    }
    // Filled by a modalScript hook with the caption of the window that Command3 shows while it
    // detects.
    QString shownCaption;
    void detect()
    {
        // The hook is pushed before the press, so it runs when the progress window opens.
        p.modalScript().push_back([this](forms::Form& w) { shownCaption = w.caption(); });
        f().Command3.press();
    }
};

// The search stops at the first match. Candidate 7 ends the requests, candidate 9 is never
// fetched, and Combo1 moves to index 7.
TEST_F(PathDetectionTest, TheFirstAddNewsTitleChoosesThePath)
{
    frontPageEverywhere();
    p.net.pages[candidate(7)] = QStringLiteral("<title>Правила добавления</title>");
    p.net.pages[candidate(9)] = QStringLiteral("<title>Добавление новости</title>");
    detect();
    EXPECT_EQ(shownCaption, QStringLiteral("Определение пути добавления новостей"));
    EXPECT_EQ(p.net.requests, candidates(2, 7));
    EXPECT_EQ(f().Combo1.listIndex(), 7);
    EXPECT_TRUE(p.boxes.isEmpty());
    EXPECT_FALSE(f().form6().visible());
}

// 23 requests are indices 2 through 24, so the last candidate is still fetched and can win.
TEST_F(PathDetectionTest, AHitAtTheLastCandidateCounts)
{
    frontPageEverywhere();
    p.net.pages[candidate(24)] = utf8Read(QStringLiteral("<html><title>Доступ")) + QStringLiteral("</title>");
    detect();
    EXPECT_EQ(p.net.requests.size(), 23);
    EXPECT_EQ(f().Combo1.listIndex(), 24);
    EXPECT_TRUE(p.boxes.isEmpty());
}

// Capitals, a missing "/title" and a failed fetch all count as no match. All 23 candidates are
// fetched, and Combo1 then shows its undefined entry with a critical box.
TEST_F(PathDetectionTest, NoAddNewsPageLeavesThePathUndefined)
{
    frontPageEverywhere();
    p.net.pages[candidate(4)] = QStringLiteral("<TITLE>Добавление новости</TITLE>");   // capitals
    p.net.pages[candidate(5)] = QStringLiteral("<title>Добавление новости");              // no "/title"
    p.net.pages.remove(candidate(6));                                                     // a failed fetch
    detect();
    EXPECT_EQ(p.net.requests, candidates(2, 24));
    EXPECT_EQ(f().Combo1.text(), QStringLiteral("(Не определено)"));
    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_EQ(p.boxes[0].text,
              QStringLiteral("ВНИМАНИЕ!\r\n\r\nПуть добавления новостей не найдет\r\n\r\nНастройте этот параметр "
                             "вручную\r\n\r\nЕсли в списке нет подходящей строки,\r\nто  зайдите на форум сайта "
                             "publikator-kr.net\r\nи оставьте заявку"));
    EXPECT_EQ(p.boxes[0].style, rt::vbOKOnly + rt::vbCritical);
    EXPECT_EQ(p.boxes[0].title, QStringLiteral("Kipora KR v 2.7.1 - Ошибка"));
}

// With no pages at all, the first candidate fails and the search ends with the unreachable
// message. A later failed fetch only counts as no match, as in the test above. Combo1 keeps the
// stored index.
TEST_F(PathDetectionTest, AnUnreachableSiteStopsAtTheFirstCandidate)
{
    detect();
    EXPECT_EQ(p.net.requests, candidates(2, 2));
    EXPECT_EQ(f().Combo1.listIndex(), 3);   // the site's stored path
    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_EQ(p.boxes[0].text,
              QStringLiteral("ВНИМАНИЕ!\r\n\r\nСайт не работает\r\n\r\nили\r\n\r\nинтернет не подключён"));
    EXPECT_EQ(p.boxes[0].title, QStringLiteral("Kipora KR v 2.7.1 - Ошибка"));
}

// The fetch hook presses Form6's Command2 while candidate 4 is fetched. One cancel is recorded, no
// further candidate is fetched, no box appears and Combo1 keeps its stored index 3.
TEST_F(PathDetectionTest, CancelDuringAFetchEndsTheJobQuietly)
{
    frontPageEverywhere();
    p.net.during = [this](const QString& url) {
        if (url == candidate(4)) f().form6().Command2.press();
    };
    detect();
    EXPECT_EQ(p.net.requests, candidates(2, 4));
    EXPECT_EQ(p.net.cancels, 1);
    EXPECT_EQ(f().Combo1.listIndex(), 3);
    EXPECT_TRUE(p.boxes.isEmpty());
}

} // namespace
