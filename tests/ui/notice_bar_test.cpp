// The notice bar in the real main window (the Qt view, offscreen; once more at pixel ratio 2): a
// notice of several lines, longer than the window is wide, shows whole, wrapped, and covers none
// of the boxes the user types in, the pages laid out above it; its OK gives the room back.
#include "RealWindow.h"

#include "runtime/Runtime.h"
#include "ui/Layout.h"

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
