// The daily start-up step: the update check once a day, the options' date, the announcement
// labels and the category list.
#include "WebFixture.h"

#include "web/UpdateCheck.h"

using namespace webtest;

namespace {

// The first CRLF-separated line of this file holds the date of the last check, in MM-dd-yyyy form.
const QString Options = QStringLiteral("DateKP/Options.kpb");
// This is the address that UpdateNoticeAddress builds for version 2.7.1, the version read from the
// caption.
const QString Notice = QStringLiteral("http://publikator-kr.net/Kipora/Kipora-2.7.1.txt");

class UpdateTest : public WebTest {
protected:
    void SetUp() override
    {
        start();
        p.fakeToday = QDate(2026, 12, 13);   // the options were saved yesterday
    }
    // Returns only the first line of the options file, the saved check date.
    QString optionsDate() { return pf.readText(Options).section(rt::CrLf, 0, 0); }
};

TEST_F(UpdateTest, TheVersionComesFromTheCaption)
{
    EXPECT_EQ(web::ProgramVersion(f().caption()), QStringLiteral("2.7.1"));
    EXPECT_EQ(web::UpdateNoticeAddress(QStringLiteral("2.7.1")), Notice);
}

// The reply opens with the exact marker, so it is shown whole in an information box and the forum
// page is opened. ComOBNOVLENIE then throws ProgramEnded before it saves the date or clears
// Text12.
TEST_F(UpdateTest, ANoticeIsShownTheNewVersionPageOpensAndTheProgramEnds)
{
    const QString reply = QStringLiteral("Доступна новая версия!!!\r\nKipora KR v 2.8");
    p.net.pages[Notice] = reply;
    f().Text12.setText(QStringLiteral("поиск"));
    EXPECT_THROW(web::ComOBNOVLENIE(f()), platform::ProgramEnded);
    EXPECT_EQ(p.net.requests, QStringList{Notice});
    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_EQ(p.boxes[0].text, reply);
    EXPECT_EQ(p.boxes[0].style, rt::vbOKOnly + rt::vbInformation);
    EXPECT_EQ(p.boxes[0].title, QStringLiteral("Kipora KR v 2.7.1"));
    EXPECT_EQ(p.opened, QStringList{QStringLiteral("http://publikator-kr.net/forum/9-7-1")});
    // Nothing after the notice: the date stays yesterday's, the search box as it was.
    EXPECT_EQ(optionsDate(), QStringLiteral("12-12-2026"));
    EXPECT_EQ(f().Text12.text(), QStringLiteral("поиск"));
}

// A long notice is shown by its beginning: 40 lines or 2,000 characters at most, whichever
// ends sooner, and a line that says the text was cut; a notice within both is shown whole.
TEST_F(UpdateTest, ALongNoticeShowsItsBeginningAndSaysItWasCut)
{
    const QString start = QStringLiteral("Доступна новая версия!!!");
    const QString cut = QStringLiteral("… (текст сокращён)");
    auto lines = [&](int count, const QString& end = rt::CrLf) {
        QStringList all{start};
        for (int i = 2; i <= count; ++i) all << QStringLiteral("Строка %1").arg(i);
        return all.join(rt::CrLf) + end;
    };
    struct Case {
        const char* what;
        QString reply, shown;
    };
    // The start line has 24 characters, so 24 + 1976 is exactly 2000 and is shown whole. In the
    // last case the CRLF falls on characters 2000 and 2001, so only 1999 are kept, followed by one
    // CRLF and the cut line. Empty lines after the 40th do not count as lines, and LF-ended lines
    // are counted like CRLF ones.
    const Case cases[] = {
        {"two lines", start + QStringLiteral("\r\nKipora KR v 2.8"), start + QStringLiteral("\r\nKipora KR v 2.8")},
        {"40 lines", lines(40), lines(40)},
        {"40 lines and empty ones", lines(40, QStringLiteral("\r\n\r\n\r\n")), lines(40, QStringLiteral("\r\n\r\n\r\n"))},
        {"41 lines", lines(41), lines(40, QString()) + rt::CrLf + cut},
        {"lines ended by LF", lines(45).replace(rt::CrLf, QStringLiteral("\n")),
         lines(40, QString()).replace(rt::CrLf, QStringLiteral("\n")) + rt::CrLf + cut},
        {"2000 characters", start + QString(1976, u'я'), start + QString(1976, u'я')},
        {"one long line", start + QString(5000, u'я'), start + QString(1976, u'я') + rt::CrLf + cut},
        {"a line break at the cut", start + QString(1975, u'я') + rt::CrLf + QStringLiteral("ещё"),
         start + QString(1975, u'я') + rt::CrLf + cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(web::UpdateNoticeShown(c.reply), c.shown);
    }

    // A reply of nearly 2 MB: the message holds its beginning only.
    QString huge = start;
    while (huge.size() < 1900000) huge += QStringLiteral("\r\nИзменения");   // 40 lines of it stay within 2000 characters
    // Each extra line is 11 characters, so 40 lines are 24 + 39 × 11 = 453 characters. The line
    // limit is reached long before the character limit.
    p.net.pages[Notice] = huge;
    EXPECT_THROW(web::ComOBNOVLENIE(f()), platform::ProgramEnded);
    ASSERT_EQ(p.boxes.size(), 1);
    const QString shown = p.boxes[0].text;
    // The bound is 2000 kept characters, plus 2 for the CRLF, plus the cut line.
    EXPECT_LE(shown.size(), 2000 + 2 + cut.size());
    // This is 39 breaks between the kept lines and one before the cut line.
    EXPECT_EQ(shown.count(rt::CrLf), 40);
    // Without the CRLF and the cut line, the message is a prefix of the reply.
    EXPECT_TRUE(huge.startsWith(shown.chopped(cut.size() + 2)));
    EXPECT_TRUE(shown.endsWith(rt::CrLf + cut));
    EXPECT_EQ(p.opened, QStringList{QStringLiteral("http://publikator-kr.net/forum/9-7-1")});
}

// Only a reply that starts with the exact, case-sensitive marker is a notice. A shorter "!!",
// lower case, an error page and a failed fetch all fall through. The date is then saved, both
// labels are hidden and Text12 is emptied.
TEST_F(UpdateTest, OtherRepliesAreNoNoticeAndTheDayIsSaved)
{
    const QStringList replies = {
        QStringLiteral("Доступна новая версия!!"), QStringLiteral("доступна новая версия!!!"),
        QStringLiteral("<html><head><title>404 Not Found</title></head></html>"), QString() /* no network */};
    for (const QString& reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        // The day moves on each round, so the once-a-day check fetches again instead of skipping.
        p.fakeToday = p.fakeToday.addDays(1);
        p.net.requests.clear();
        if (reply.isNull()) p.net.pages.remove(Notice);
        else p.net.pages[Notice] = reply;
        f().LabelR[0].setVisible(true);
        f().LabelR[1].setVisible(true);
        f().Text12.setText(QStringLiteral("поиск"));
        web::ComOBNOVLENIE(f());
        EXPECT_EQ(p.net.requests, QStringList{Notice});
        EXPECT_EQ(optionsDate(), p.fakeToday.toString(QStringLiteral("MM-dd-yyyy")));
        EXPECT_FALSE(f().LabelR[0].visible());
        EXPECT_FALSE(f().LabelR[1].visible());
        EXPECT_EQ(f().Text12.text(), QString());
    }
    EXPECT_TRUE(p.boxes.isEmpty());
    EXPECT_TRUE(p.opened.isEmpty());
}

// The first call saves today's date. The second call on the same day sends no request, even though
// a notice is now waiting.
TEST_F(UpdateTest, ASecondStartOnTheSameDayAsksNothing)
{
    web::ComOBNOVLENIE(f());
    p.net.pages[Notice] = QStringLiteral("Доступна новая версия!!!");
    p.net.requests.clear();
    web::ComOBNOVLENIE(f());
    EXPECT_TRUE(p.net.requests.isEmpty());
    EXPECT_TRUE(p.boxes.isEmpty());
    EXPECT_EQ(optionsDate(), QStringLiteral("12-13-2026"));
}

// A missing category file is rebuilt under a progress window with this caption. A present file
// opens no window at all, so the second hook must not run.
TEST_F(UpdateTest, AMissingCategoryListIsPreparedInTheProgressWindow)
{
    const QString categories = QStringLiteral("MyNews/NewsCategory.kph");
    pf.remove(categories);
    QString shown;
    p.modalScript().push_back([&](forms::Form& w) { shown = w.caption(); });
    web::ComOBNOVLENIE(f());
    EXPECT_EQ(shown, QStringLiteral("Kipora KR v 2.7.1 - Подготовка категорий"));
    EXPECT_TRUE(pf.readText(categories).startsWith(QStringLiteral("Игры\r\n")));
    // Present: no window.
    p.modalScript().push_back([&](forms::Form& w) { ADD_FAILURE() << w.caption().toStdString(); });
    web::ComOBNOVLENIE(f());
    // This removes the unused hook, so it cannot fire at a later modal window.
    p.modalScript().clear();
}

// Colours are in VB's BGR order, so 0xFF0000 is blue and 255 is red. A "!!!" opening the text
// marks it urgent: the marker is dropped from the caption and both labels turn red. Setting
// Option1 makes the announcement show.
TEST_F(UpdateTest, AnnouncementTakesItsRecordAndAnUrgentOneIsRed)
{
    web::ShowAnnouncement(f());   // nothing fills the record: empty texts on blue
    for (int i : {0, 1}) {
        EXPECT_EQ(f().LabelR[i].caption(), QString());
        EXPECT_EQ(f().LabelR[i].backColor(), 0xFF0000);
    }
    for (const char* item : {"0", "http://example.org/news", "2", "!!!Срочно", "Подробнее"})
        f().ListR.addItem(QString::fromUtf8(item));
    f().Option1.setValue(true);   // the editor mode shows the announcement
    EXPECT_EQ(f().LabelR[0].caption(), QStringLiteral("Срочно"));
    EXPECT_EQ(f().LabelR[1].caption(), QStringLiteral("Подробнее"));
    for (int i : {0, 1}) {
        EXPECT_EQ(f().LabelR[i].toolTipText(), QStringLiteral("http://example.org/news"));
        EXPECT_EQ(f().LabelR[i].backColor(), 255);
    }
}

} // namespace
