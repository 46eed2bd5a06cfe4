// The platform's message boxes on the real Qt view (offscreen): Escape and the title bar's
// close box give the cancelling answer of each set of buttons, and a box whose buttons hold no
// cancelling answer waits for one of them.
#include "ViewTestSupport.h"

#include "platform/QtPlatform.h"
#include "runtime/Runtime.h"
#include "support/LogCapture.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Once a box is up, watcher does what the user does to it, and seen says it came.
void whenABoxShows(QTimer& watcher, bool& seen, const std::function<void(QMessageBox&)>& user)
{
    QObject::connect(&watcher, &QTimer::timeout, [&watcher, &seen, user] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        watcher.stop();
        seen = true;
        user(*box);
        // A box the user's action left open fails the case rather than waiting for ever.
        if (box->isVisible()) box->done(-1);
    });
    watcher.start(20);
}

// Shows a box of the style and, once it is up, does what the user does to it; the answer.
int answerOf(int style, const std::function<void(QMessageBox&)>& user)
{
    view_test::app();
    platform::QtPlatform platform;
    bool seen = false;
    QTimer watcher;
    whenABoxShows(watcher, seen, user);
    const int answer = platform.msgBox(QStringLiteral("Вы точно хотите выйти?"), style, QStringLiteral("Kipora KR"));
    EXPECT_TRUE(seen);
    return answer;
}

QAbstractButton* buttonCaptioned(QMessageBox& box, const QString& caption)
{
    for (QAbstractButton* b : box.buttons())
        if (b->text() == caption) return b;
    return nullptr;
}

TEST(MessageBox, EscapeAndTheCloseBoxGiveTheCancellingAnswer)
{
    struct Case { int style; int answer; };
    const Case cases[] = {
        {rt::vbYesNo + rt::vbQuestion, rt::vbNo},
        {rt::vbYesNo + rt::vbDefaultButton2, rt::vbNo},
        {rt::vbYesNoCancel, rt::vbCancel},
        {rt::vbOKCancel, rt::vbCancel},
        {rt::vbRetryCancel, rt::vbCancel},
        {rt::vbOKOnly + rt::vbCritical, rt::vbOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(answerOf(c.style, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }), c.answer);
        EXPECT_EQ(answerOf(c.style, [](QMessageBox& box) { box.close(); }), c.answer);
    }
}

TEST(MessageBox, WithoutACancellingAnswerEscapeLeavesTheBoxOpen)
{
    bool stayed = false;
    const int answer = answerOf(rt::vbAbortRetryIgnore, [&](QMessageBox& box) {
        QTest::keyClick(&box, Qt::Key_Escape);
        box.close();
        view_test::settle();
        stayed = box.isVisible();
        if (QAbstractButton* retry = buttonCaptioned(box, QStringLiteral("Повтор"))) retry->click();
        else box.done(0);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(answer, rt::vbRetry);
}

// A box asked for while the session manager waits for the program to save is held back, and
// the log says so; shown once the session manager has its answer, the log says that too.
TEST(MessageBox, ABoxHeldBackWhileTheSessionIsSavedIsLoggedThenShown)
{
    view_test::app();
    platform::QtPlatform platform;
    testing_support::LogCapture log;
    int answer = -1;
    const auto withheld = platform.unattended([&] {
        answer = platform.msgBox(QStringLiteral("Произошла ошибка № 19"), rt::vbOKOnly + rt::vbCritical,
                                 QStringLiteral("Kipora KR - Критическая ошибка"));
    });
    EXPECT_EQ(answer, rt::vbOK);
    ASSERT_EQ(withheld.size(), 1);
    EXPECT_TRUE(log.all().contains(QStringLiteral("not shown, the session is saved - held back until the session "
                                                  "manager has its answer: Kipora KR - Критическая ошибка")))
        << log.all().toStdString();
    EXPECT_FALSE(log.all().contains(QStringLiteral("shown now"))) << log.all().toStdString();

    bool seen = false;
    QString text;
    QTimer watcher;
    whenABoxShows(watcher, seen, [&text](QMessageBox& box) { text = box.text(); });
    platform.showWithheld(withheld.front());
    EXPECT_TRUE(seen);
    EXPECT_EQ(text, QStringLiteral("Произошла ошибка № 19"));
    EXPECT_TRUE(log.all().contains(QStringLiteral("shown now, held back while the session was saved: Kipora KR - "
                                                  "Критическая ошибка")))
        << log.all().toStdString();
}

} // namespace
