// The main window's own pixels (offscreen), on a copy of the data package: the site list shows a
// horizontal scroll bar only where its columns do not fit, no control stands cut off at the
// window's edges, and the list marks and greyed pictograms carry the screen's pixel ratio (the
// last case runs again at ratio 2: ctest's smoke_sharp_at_ratio_2).
#include "app/Form1.h"
#include "forms/Picture.h"
#include "platform/QtPlatform.h"
#include "support/TestSupport.h"
#include "view/FacePainter.h"
#include "view/Glyphs.h"
#include "view/QtHost.h"

#include "view/ViewTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

class FacesPlatform : public platform::QtPlatform {
public:
    QString folder;
    QStringList boxes;
    QString programFolder() override { return folder; }
    int msgBox(const QString& text, int style, const QString& title) override
    {
        boxes << title + QStringLiteral(": ") + text;
        return (style & 7) == 4 ? 6 : 1;   // Yes to a question, else OK
    }
    bool openPage(const QString&, std::function<void()>) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return true; }
};

// KiporaKR started on a copy of the package; prepare runs on the folder before the start.
struct Program {
    explicit Program(const std::function<void(testing_support::ProgramFolder&)>& prepare = {})
    {
        view_test::app();
        if (prepare) prepare(pf);
        platform.folder = pf.path();
        forms::setFormHost(platform, &host);
        f = std::make_unique<Form1>(platform);
        host.guard(*f, [this] { if (f->Load) f->Load(); });
        host.guard(*f, [this] { f->show(); });
        window = host.window(*f);
        if (window) (void)view_test::exposed(window);
        view_test::settle();
    }
    ~Program()
    {
        f.reset();
        view_test::settle();
    }
    QTreeWidget* siteList() { return qobject_cast<QTreeWidget*>(host.widget(f->ListView1)); }
    // A click on a control's face, as the user clicks it.
    void click(const forms::Control& c)
    {
        QWidget* w = host.widget(c);
        ASSERT_NE(w, nullptr) << c.fullName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        view_test::settle();
    }
    // A new news with a category, and the "ШАБЛОНЫ" page, where the site list shows.
    void openTemplates()
    {
        click(f->PictCom1[0]);                          // "Новая новость"
        host.guard(*f, [this] { f->Combo2.setListIndex(1); });
        click(f->PictCom[2]);                           // "ШАБЛОНЫ"
    }

    testing_support::ProgramFolder pf;
    FacesPlatform platform;
    view::QtHost host{platform};
    std::unique_ptr<Form1> f;
    QMainWindow* window = nullptr;
};

// How many of the image's 2 × 2 blocks of device pixels hold more than one colour, on the grid
// that has fewest (a picture drawn at half the resolution and scaled up has none on its grid).
int finerThanTwoPixels(const QImage& img)
{
    int fewest = img.width() * img.height();
    for (int dy = 0; dy <= 1; ++dy)
        for (int dx = 0; dx <= 1; ++dx) {
            int blocks = 0;
            for (int y = dy; y + 1 < img.height(); y += 2)
                for (int x = dx; x + 1 < img.width(); x += 2) {
                    const QRgb a = img.pixel(x, y);
                    if (img.pixel(x + 1, y) != a || img.pixel(x, y + 1) != a || img.pixel(x + 1, y + 1) != a) ++blocks;
                }
            fewest = std::min(fewest, blocks);
        }
    return fewest;
}

} // namespace

// The package's sites fit beside their status: no scroll bar. A site name wider than the list
// leaves its status beyond the right edge: the scroll bar shows, and the name reads whole.
TEST(SiteList, AHorizontalScrollBarOnlyWhereTheColumnsDoNotFit)
{
    const QString longName = QStringLiteral("a-site-with-a-name-much-longer-than-the-list-is-wide.example.org");
    struct Case { const char* what; bool longSite; };
    for (const Case c : {Case{"the package's sites", false}, Case{"a long site name", true}}) {
        SCOPED_TRACE(c.what);
        Program p([&](testing_support::ProgramFolder& pf) {
            if (!c.longSite) return;
            // The package's last site renamed in every file that names it.
            for (const QString& file : {QStringLiteral("DateKP/Baza.kpb"), QStringLiteral("DateKP/Stat.kpb")}) {
                QString text = pf.readText(file);
                ASSERT_TRUE(text.contains(QStringLiteral("relizy-portal.online"))) << file.toStdString();
                pf.writeText(file, text.replace(QStringLiteral("relizy-portal.online"), longName));
            }
        });
        ASSERT_NE(p.window, nullptr);
        p.openTemplates();
        QTreeWidget* list = p.siteList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        ASSERT_GE(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->findItems(longName, Qt::MatchExactly).size(), c.longSite ? 1 : 0);
        QHeaderView* header = list->header();
        const int columns = header->sectionSize(0) + header->sectionSize(1);
        const int room = list->viewport()->width();
        if (c.longSite) {
            EXPECT_TRUE(list->horizontalScrollBar()->isVisible());
            EXPECT_GE(header->sectionSize(0), list->fontMetrics().horizontalAdvance(longName));
        } else {
            EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << columns << " in " << room;
            EXPECT_LE(columns, room);
            // The status column still shows its title whole.
            EXPECT_GE(header->sectionSize(1), header->sectionSizeHint(1));
        }
        EXPECT_TRUE(p.platform.boxes.isEmpty()) << p.platform.boxes.join(u'\n').toStdString();
    }
}

// The site marks in the list and a greyed pictogram on a face hold the detail of the screen's
// pixels: at ratio 2 an edge is drawn in device pixels, not in steps of two.
TEST(Sharp, TheSiteMarksAndGreyedPictogramsAtTheScreensPixelRatio)
{
    Program p;
    ASSERT_NE(p.window, nullptr);
    p.openTemplates();
    const qreal ratio = p.window->devicePixelRatioF();
    QTreeWidget* list = p.siteList();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(p.f->ListView1.count(), 3);
    p.host.guard(*p.f, [&] { p.f->ListView1.setSmallIcon(3, QStringLiteral("2")); });
    QTreeWidgetItem* row = list->topLevelItem(2);
    ASSERT_NE(row, nullptr);
    const auto markShown = [&] {
        const QImage img = row->icon(0).pixmap(list->iconSize(), ratio).toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 0) return true;
        return false;
    };
    ASSERT_TRUE(view_test::waitFor(markShown)) << "the mark never showed";
    const QImage mark = row->icon(0).pixmap(list->iconSize(), ratio).toImage();
    EXPECT_EQ(mark.size(), list->iconSize() * ratio);

    // A greyed pictogram as a disabled face paints it, at the window's ratio: the same shape, to
    // the device pixel, as the coloured one (only its colours turn grey).
    const auto pictogram = [ratio](bool greyed) {
        QImage img(QSize(40, 40) * ratio, QImage::Format_ARGB32);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::transparent);
        QPainter painter(&img);
        view::paintGlyph(painter, QRectF(3, 3, 34, 34), forms::Glyph::ShortNews, greyed);
        return img;
    };
    const QImage coloured = pictogram(false), greyed = pictogram(true);
    int inked = 0, shapeDiffers = 0;
    for (int y = 0; y < coloured.height(); ++y)
        for (int x = 0; x < coloured.width(); ++x) {
            inked += qAlpha(coloured.pixel(x, y)) > 0;
            shapeDiffers += qAlpha(coloured.pixel(x, y)) != qAlpha(greyed.pixel(x, y));
        }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(shapeDiffers, 0) << "of " << inked << " inked pixels";
    if (ratio < 2) GTEST_SKIP() << "the screen's pixel ratio is " << ratio << ": smoke_sharp_at_ratio_2 runs this at 2";
    EXPECT_GT(finerThanTwoPixels(mark), 10);
    EXPECT_GT(finerThanTwoPixels(greyed), 20);
}

// A selected row of the site list shows its mark in the mark's own colours: the red shield as
// red as on a row that is not selected, and the green one as green.
TEST(SiteList, ASelectedRowKeepsTheColoursOfItsMark)
{
    Program p;
    ASSERT_NE(p.window, nullptr);
    p.openTemplates();
    QTreeWidget* list = p.siteList();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(p.f->ListView1.count(), 4);
    p.host.guard(*p.f, [&] {
        p.f->ListView1.setSmallIcon(3, QStringLiteral("3"));   // the red shield
        p.f->ListView1.setSmallIcon(4, QStringLiteral("2"));   // the green one
    });
    view_test::settle();
    const auto red = [](const QColor& c) { return c.red() > 170 && c.green() < 100 && c.blue() < 100; };
    const auto green = [](const QColor& c) { return c.green() > c.red() + 60 && c.green() > c.blue() + 50; };
    // The pixels of a row's icon as the list draws it.
    const auto markPixels = [&](int row, const std::function<bool(const QColor&)>& hue) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        if (!item) return -1;
        const QRect r = list->visualItemRect(item);
        const QImage shot = list->viewport()->grab(QRect(r.left(), r.top(), list->iconSize().width() + 8, r.height()))
                                .toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) n += hue(shot.pixelColor(x, y));
        return n;
    };
    ASSERT_TRUE(view_test::waitFor([&] { return markPixels(2, red) > 20 && markPixels(3, green) > 20; }))
        << "the marks never showed";
    const int redAtRest = markPixels(2, red), greenAtRest = markPixels(3, green);
    for (int row : {2, 3}) {
        SCOPED_TRACE(row);
        QTreeWidgetItem* item = list->topLevelItem(row);
        const QRect r = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        view_test::settle();
        ASSERT_TRUE(item->isSelected());
        if (row == 2) {
            EXPECT_GE(markPixels(2, red), redAtRest * 9 / 10) << "of " << redAtRest;
        } else {
            EXPECT_GE(markPixels(3, green), greenAtRest * 9 / 10) << "of " << greenAtRest;
        }
    }
}

// Nothing of the main window stands cut off at the edges of its client area: every control the
// user sees on each page, and the site list's columns beside it, lies within it. (Under openbox
// the frame's handle runs below the client area, with a grip at each end: the window manager's,
// not a control.)
TEST(MainWindow, NoControlReachesPastTheClientArea)
{
    Program p;
    ASSERT_NE(p.window, nullptr);
    QWidget* client = p.window->centralWidget();
    ASSERT_NE(client, nullptr);
    for (int page = 0; page <= 3; ++page) {
        SCOPED_TRACE(page);
        if (QWidget* face = p.host.widget(p.f->PictCom[page])) {
            QTest::mouseClick(face, Qt::LeftButton, {}, face->rect().center());
            view_test::settle();
            for (const QString& box : p.platform.boxes) SCOPED_TRACE(box.toStdString());
            p.platform.boxes.clear();
        }
        int seen = 0;
        for (forms::Control* c : p.f->controls()) {
            QWidget* w = p.host.widget(*c);
            // A container clips what it holds: the controls placed on the client area itself.
            if (!w || c->container() || !w->isVisibleTo(p.window) || w->width() <= 0 || w->height() <= 0) continue;
            ++seen;
            const QRect at(w->mapTo(client, QPoint(0, 0)), w->size());
            EXPECT_TRUE(client->rect().contains(at))
                << c->fullName().toStdString() << " at " << at.x() << "," << at.y() << " " << at.width() << " x "
                << at.height() << " in a client area " << client->width() << " x " << client->height();
        }
        EXPECT_GT(seen, 5);
    }
}
