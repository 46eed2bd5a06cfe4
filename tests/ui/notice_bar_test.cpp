// The notice bar in the real main window (the Qt view, offscreen; once more at pixel ratio 2): a
// notice of several lines, longer than the window is wide, shows whole, wrapped, and covers none
// of the boxes the user types in, the pages laid out above it; its OK gives the room back.
#include "RealWindow.h"

#include "runtime/Runtime.h"
#include "ui/Layout.h"
#include "view/Keys.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace {

// A notice as the start gives it where the site record's files lead into several folders: a lead,
// a file a line (long paths), and a paragraph longer than any window is wide.
QString longNotice()
{
    const QString nl = rt::CrLf;
    QString text = QStringLiteral("Файлы базы сайтов ведут (по ссылкам) в разные папки:") + nl + nl;
    for (const char* name : {"Baza.kpb", "BlackBaza.kpb", "NoFO.kpb", "Stat.kpb"})
        text +=
            QStringLiteral("...\\DateKP\\%1 → /home/user/Synchronised/Kipora/site-base/%1").arg(QLatin1String(name)) +
            nl;
    return text + nl +
           QStringLiteral("Поэтому программа записывает каждый из них отдельно, а не все вместе: если запись прервётся "
                          "(программа будет закрыта аварийно, пропадёт питание), часть файлов может остаться прежней, "
                          "и настройки и статистика сайтов разойдутся с их списком. Чтобы файлы записывались вместе, "
                          "пусть все четыре лежат в одной папке (или ведут в одну папку).");
}

class NoticeBar : public real_window::Test {};

// The window's size once the program has answered what was done to it: the same after three
// passes of the event loop in a row.
QSize settledSize(const QWidget* window)
{
    QSize last;
    int same = 0;
    view_test::waitFor([&] {
        view_test::settle();
        same = window->size() == std::exchange(last, window->size()) ? same + 1 : 0;
        return same >= 3;
    });
    return last;
}
// On an offscreen screen where the smallest window with a short notice fits (at pixel ratio 2,
// ctest gives it one twice as large).
class NoticeStripHeight : public real_window::Test {
protected:
    // The smallest window the program allows, showing a notice short enough for it to stay on the
    // offscreen screen: its size once the strip is laid out.
    QSize smallestWithNotice(QMainWindow* window)
    {
        run([&] {
            f->setWidth(ui::MinimumWidth);
            f->setHeight(ui::MinimumHeight);
        });
        const QString text = longNotice().split(QStringLiteral("\r\n")).constLast();
        run([&] { platform.notice(text, rt::vbOKOnly + rt::vbExclamation, f->caption()); });
        return settledSize(window);
    }
};

} // namespace

TEST_F(NoticeBar, ShowsItsWholeTextWrappedAndCoversNoBox)
{
    QMainWindow* window = host->window(*f);
    ASSERT_NE(window, nullptr);
    // The smallest window the program allows.
    run([&] {
        f->setWidth(ui::MinimumWidth);
        f->setHeight(ui::MinimumHeight);
    });
    const QString text = longNotice();
    const int lines = int(text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size());
    run([&] { platform.notice(text, rt::vbOKOnly + rt::vbExclamation, f->caption()); });
    // The bar: the window's own frame beside its pages and its menu.
    const auto bars = window->findChildren<QFrame*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(bars.size(), 1);
    QFrame* bar = bars.first();
    // The pages laid out in what the window leaves above the bar.
    EXPECT_TRUE(view_test::waitFor([&] {
        view_test::settle();
        return window->centralWidget()->geometry().bottom() < bar->geometry().top();
    })) << "the pages reach down to "
        << window->centralWidget()->geometry().bottom() << ", the bar begins at " << bar->geometry().top();

    // Whole: every line of the message drawn, and more where it wraps, inside the window.
    EXPECT_TRUE(window->rect().contains(bar->geometry()));
    EXPECT_LT(bar->geometry().bottom(), window->height());
    const QImage drawn = bar->grab().toImage();
    auto* ok = bar->findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    // Between its icon and its OK, inside its frame.
    const auto* icon = bar->findChild<QLabel*>();
    const int left = icon ? icon->geometry().right() + 2 : bar->frameWidth() + 1;
    const QImage words = drawn.copy(left, bar->frameWidth() + 1, ok->geometry().left() - 2 - left,
                                    drawn.height() - 2 * (bar->frameWidth() + 1));
    EXPECT_GT(testing_support::textLines(words), lines)
        << "the bar of " << bar->width() << "x" << bar->height() << " shows fewer lines than the message holds";

    // No box the user types in lies under it, whichever page shows.
    for (const forms::Control* c : std::initializer_list<const forms::Control*>{
             &f->Text1, &f->Text2, &f->Text3, &f->Text4, &f->Text5, &f->Text9, &f->Text7}) {
        QWidget* box = host->widget(*c);
        ASSERT_NE(box, nullptr);
        const QRect at(box->mapTo(window, QPoint(0, 0)), box->size());
        EXPECT_FALSE(at.intersects(bar->geometry()))
            << c->name().toStdString() << " at " << at.top() << ".." << at.bottom() << " under the bar at "
            << bar->geometry().top() << ".." << bar->geometry().bottom();
    }

    // Its OK closes it, and the pages take the window's whole height again.
    const int pagesWithBar = window->centralWidget()->height();
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(view_test::waitFor([&] {
        view_test::settle();
        return window->findChildren<QFrame*>(Qt::FindDirectChildrenOnly).isEmpty() &&
               window->centralWidget()->height() > pagesWithBar;
    }));
    EXPECT_EQ(window->contentsMargins(), QMargins());
}

// A window made narrower than its pages allow, with the bar showing: the window keeps its smallest
// width, and the strip is measured at that width, never at the width asked for; a size it can take
// is the size it takes, the strip's room taken from the pages, laid out once for it.
TEST_F(NoticeStripHeight, ANarrowedWindowKeepsItsSmallestAndASizeAskedIsTakenInOnePass)
{
    QMainWindow* window = host->window(*f);
    ASSERT_NE(window, nullptr);
    const QSize smallest = smallestWithNotice(window);
    ASSERT_LE(smallest.height(), window->screen()->availableGeometry().height());
    EXPECT_EQ(window->minimumSize(), smallest);
    int passes = 0;
    const forms::Handler resizeBefore = f->Resize;
    f->Resize = [&] {
        ++passes;
        resizeBefore();
    };
    // A size the window system reports (the user's, or another program's request), once the
    // program has answered it.
    const auto settledAt = [&](QSize asked) {
        passes = 0;
        window->resize(asked);
        return settledSize(window);
    };
    const auto bar = [&] { return window->findChild<QFrame*>(QStringLiteral("kiporaNotice")); };
    ASSERT_NE(bar(), nullptr);
    for (const int width : {50, 250, smallest.width() - 1}) {
        SCOPED_TRACE("asked " + std::to_string(width) + " wide");
        EXPECT_EQ(settledAt(QSize(width, smallest.height())), smallest);
        EXPECT_TRUE(window->rect().contains(bar()->geometry()));
    }
    const int pagesAtSmallest = window->centralWidget()->height();
    for (const QSize asked : {QSize(smallest.width() + 300, smallest.height()),
                              QSize(smallest.width() + 40, smallest.height() + 25), smallest,
                              QSize(smallest.width() + 300, smallest.height() + 10)}) {
        SCOPED_TRACE("asked " + std::to_string(asked.width()) + "x" + std::to_string(asked.height()));
        EXPECT_EQ(settledAt(asked), asked);
        EXPECT_EQ(passes, 1) << "the pages laid out " << passes << " times for one size";
        EXPECT_TRUE(window->rect().contains(bar()->geometry()));
        EXPECT_EQ(window->centralWidget()->geometry().bottom() + 1 + window->contentsMargins().bottom(),
                  window->height());
        EXPECT_EQ(window->centralWidget()->height(), view::toPixels(f->scaleHeight()));
    }
    EXPECT_GT(window->centralWidget()->height(), pagesAtSmallest + 10)
        << "the room a wider strip needs no more is not the pages'";
}

// A window whose bottom is at the screen's, narrowed with the bar showing: it keeps its height
// and its place, on the screen whole.
TEST_F(NoticeStripHeight, ANarrowedWindowAtTheScreensBottomStaysOnIt)
{
    QMainWindow* window = host->window(*f);
    ASSERT_NE(window, nullptr);
    const QSize smallest = smallestWithNotice(window);
    const QRect screen = window->screen()->availableGeometry();
    window->resize(smallest.width() + 300, smallest.height() + 20);
    const QSize wide = settledSize(window);
    window->move(window->x(), screen.bottom() + 1 - window->frameGeometry().height());
    settledSize(window);
    ASSERT_EQ(window->frameGeometry().bottom(), screen.bottom());

    window->resize(50, wide.height());
    EXPECT_EQ(settledSize(window), QSize(smallest.width(), wide.height()));
    EXPECT_TRUE(screen.contains(window->frameGeometry()))
        << window->frameGeometry().y() << " + " << window->frameGeometry().height() << " on a screen of "
        << screen.height();
    EXPECT_TRUE(window->rect().contains(window->findChild<QFrame*>(QStringLiteral("kiporaNotice"))->geometry()));
}

// A window at its smallest whose bottom is at the screen's when the notice comes: it grows by the
// strip upwards, staying on the screen whole.
TEST_F(NoticeStripHeight, ANoticeInAWindowAtTheScreensBottomLeavesItOnTheScreen)
{
    QMainWindow* window = host->window(*f);
    ASSERT_NE(window, nullptr);
    run([&] {
        f->setWidth(ui::MinimumWidth);
        f->setHeight(ui::MinimumHeight);
    });
    settledSize(window);
    const QRect screen = window->screen()->availableGeometry();
    const QSize before = window->size();
    window->move(window->x(), screen.bottom() + 1 - window->frameGeometry().height());
    settledSize(window);
    ASSERT_EQ(window->frameGeometry().bottom(), screen.bottom());

    run([&] {
        platform.notice(longNotice().split(QStringLiteral("\r\n")).constLast(), rt::vbOKOnly + rt::vbExclamation,
                        f->caption());
    });
    settledSize(window);
    EXPECT_GT(window->height(), before.height());
    EXPECT_TRUE(screen.contains(window->frameGeometry()))
        << window->frameGeometry().y() << " + " << window->frameGeometry().height() << " on a screen of "
        << screen.height();
}

// The lines the bar shows its text in: two notices given as one keep the empty line between them,
// and at every width a path that fits on a line stands whole on one, while one that must break
// breaks just after a "/" or "\", inside a folder's name only where that name alone is wider than
// the line.
TEST(NoticeLines, KeepTheEmptyLineBetweenPartsAndBreakPathsAfterASlash)
{
    view_test::app();
    const QFont font = QApplication::font();
    const QString first = QStringLiteral("Последнее изменение базы сайтов отменено.");
    const QString second = QStringLiteral("Папку базы сайтов могут менять и другие пользователи.");
    const QString lineBreak(QChar(QChar::LineSeparator));
    EXPECT_EQ(platform::QtPlatform::noticeLines(first + rt::CrLf + rt::CrLf + second + rt::CrLf, font, 2000),
              (QStringList{first + lineBreak, lineBreak, second}));

    const QString text = longNotice() + rt::CrLf + rt::CrLf +
                         QStringLiteral("Папка /home/user/Синхронизация-между-машинами/Kipora/2024/site-base "
                                        "открыта для записи всем.");
    const QFontMetrics metrics(font);
    const auto isSlash = [](QChar c) { return c == u'/' || c == u'\\'; };
    for (int width = 120; width <= 900; width += 7) {
        SCOPED_TRACE("at " + std::to_string(width) + " pixels");
        const QStringList lines = platform::QtPlatform::noticeLines(text, font, width);
        const QString shown = lines.join(QString());
        qsizetype at = 0;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            at += lines[i].size(); // where line i + 1 begins
            const auto apart = [&](qsizetype k) { return k <= 0 || k >= shown.size() || shown.at(k).isSpace(); };
            if (apart(at - 1) || apart(at)) continue;
            // Broken inside a run without spaces: where it holds a path, after one of its
            // slashes, or inside a name wider than the line.
            qsizetype from = at, to = at;
            while (!apart(from - 1)) --from;
            while (!apart(to)) ++to;
            const QString run = shown.mid(from, to - from);
            if (!std::any_of(run.begin(), run.end(), isSlash)) continue;
            const auto where = "\"" + lines[i].toStdString() + "\" | \"" + lines[i + 1].toStdString() + "\"";
            EXPECT_GT(metrics.horizontalAdvance(run), width - metrics.averageCharWidth())
                << "a path that fits on a line broken: " << where;
            if (isSlash(shown.at(at - 1))) continue;
            while (from < at && std::any_of(shown.begin() + from, shown.begin() + at, isSlash)) ++from;
            while (to > at && std::any_of(shown.begin() + at, shown.begin() + to, isSlash)) --to;
            EXPECT_GT(metrics.horizontalAdvance(shown.mid(from, to - from)), width - metrics.averageCharWidth())
                << "broken inside a folder's name: " << where;
        }
    }
}
