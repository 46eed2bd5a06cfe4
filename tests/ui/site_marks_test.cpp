// The marks of the current news on the sites, as the user sees them in the site lists: a green
// shield where the news was added, a red one where the site does not work, nothing elsewhere;
// in the visible list and in the full site table, for the news switched to, and at once after
// the site check.
#include "RealWindow.h"

#include <QTreeWidget>

namespace {

enum class Mark { None, Green, Red };

const char* nameOf(Mark m) { return m == Mark::Green ? "green" : m == Mark::Red ? "red" : "none"; }

// What a row's icon shows: the colour most of its drawn pixels have, none when nothing is drawn.
Mark markOf(QTreeWidget* tree, const QString& name)
{
    const QList<QTreeWidgetItem*> rows = tree->findItems(name, Qt::MatchExactly, 0);
    if (rows.size() != 1) {
        ADD_FAILURE() << "rows named " << name.toStdString() << ": " << rows.size();
        return Mark::None;
    }
    const QImage img = rows[0]->icon(0).pixmap(16, 16).toImage();
    int inked = 0, green = 0, red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() < 128) continue;
            ++inked;
            green += c.green() > c.red() + 50;
            red += c.red() > c.green() + 60;
        }
    if (inked < 30) return Mark::None;
    return green > inked / 2 ? Mark::Green : red > inked / 2 ? Mark::Red : Mark::None;
}

class SiteMarks : public real_window::Test {
protected:
    void SetUp() override
    {
        // The news loaded at start is the last one; the other has no marks.
        pf.writeText(QStringLiteral("MyNews/0002_Stat.kpb"),
                     QStringLiteral("publikator-kr.net, 2\r\npublikator-soft.net, 3\r\n"));
        real_window::Test::SetUp();
    }
    QTreeWidget* tree(forms::ListView& list)
    {
        auto* t = qobject_cast<QTreeWidget*>(host->widget(list));
        EXPECT_NE(t, nullptr);
        return t;
    }
    // The marks the list shows for the three sites and a template.
    std::vector<std::string> marks(forms::ListView& list)
    {
        std::vector<std::string> out;
        for (const char* site : {"publikator-kr.net", "publikator-soft.net", "relizy-portal.online", "Vardel"})
            out.push_back(nameOf(markOf(tree(list), QString::fromUtf8(site))));
        return out;
    }
    void pointAt(forms::ControlArray<forms::PictureBox>& bar, int i)
    {
        QWidget* w = host->widget(bar[i]);
        ASSERT_NE(w, nullptr);
        view_test::move(w, w->rect().center());
    }
    // What the user clicks at a point of a widget: the widget found there from the window.
    QWidget* foundAt(QWidget* w, QPoint p) { return host->window(*f)->childAt(w->mapTo(host->window(*f), p)); }
};

using Marks = std::vector<std::string>;

TEST_F(SiteMarks, ShieldsOnTheMarkedRowsOfBothListsAndOfTheNewsSwitchedTo)
{
    mouseDown(f->PictCom, 2);
    ASSERT_TRUE(f->Frame7.visible()) << platform.boxes.join("\n").toStdString();
    EXPECT_EQ(marks(f->ListView1), (Marks{"green", "red", "none", "none"}));

    // The full site table of the site-settings mode: the same marks, every row readable.
    mouseDown(f->PictCom4, 0);
    ASSERT_EQ(f->Check20.value(), 1);
    mouseDown(f->PictCom4, 8);
    ASSERT_TRUE(f->ListView2.visible());
    QTreeWidget* table = tree(f->ListView2);
    EXPECT_EQ(marks(f->ListView2), (Marks{"green", "red", "none", "none"}));
    ASSERT_EQ(table->topLevelItemCount(), f->List1.listCount());
    for (int i = 0; i < table->topLevelItemCount(); ++i)
        for (int column = 0; column < table->columnCount(); ++column) {
            const QRect cell = table->visualItemRect(table->topLevelItem(i)).intersected(
                table->visualRect(table->model()->index(i, column)));
            ASSERT_FALSE(cell.isEmpty()) << "row " << i << " column " << column << " is not in sight";
            for (QPoint p : {cell.topLeft() + QPoint(2, cell.height() / 2), cell.center()}) {
                QWidget* found = foundAt(table->viewport(), p);
                EXPECT_EQ(found, table->viewport())
                    << "row " << i << " (" << table->topLevelItem(i)->text(0).toStdString() << "), column " << column
                    << ": covered by " << (found ? found->metaObject()->className() : "nothing");
            }
        }
    // Its toggle stays in front of it and hides it again.
    QWidget* toggle = host->widget(f->PictCom4[8]);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(foundAt(toggle, toggle->rect().center()), toggle);
    mouseDown(f->PictCom4, 8);
    EXPECT_FALSE(f->ListView2.visible());
    mouseDown(f->PictCom4, 0);
    ASSERT_EQ(f->Check20.value(), 0);

    // The previous news has no marks: no shield; back to the news with marks: its shields.
    pointAt(f->PictCom4, 6);
    mouseDown(f->PictCom4, 6);
    ASSERT_EQ(f->List6.listIndex(), 0) << platform.boxes.join("\n").toStdString();
    EXPECT_EQ(marks(f->ListView1), (Marks{"none", "none", "none", "none"}));
    EXPECT_EQ(marks(f->ListView2), (Marks{"none", "none", "none", "none"}));
    pointAt(f->PictCom4, 7);
    mouseDown(f->PictCom4, 7);
    ASSERT_EQ(f->List6.listIndex(), 1);
    EXPECT_EQ(marks(f->ListView1), (Marks{"green", "red", "none", "none"}));
}

TEST_F(SiteMarks, TheSiteCheckShowsItsShieldAtOnce)
{
    mouseDown(f->PictCom, 2);
    selectSite(QStringLiteral("relizy-portal.online"));
    ASSERT_EQ(markOf(tree(f->ListView1), QStringLiteral("relizy-portal.online")), Mark::None);
    // The site answers with a page: it works.
    platform.net.page = QStringLiteral("<html><body>Добро пожаловать</body></html>");
    mouseDown(f->PictCom4, 2);
    EXPECT_EQ(markOf(tree(f->ListView1), QStringLiteral("relizy-portal.online")), Mark::Green);
    EXPECT_EQ(markOf(tree(f->ListView2), QStringLiteral("relizy-portal.online")), Mark::Green);
    EXPECT_TRUE(pf.readText(QStringLiteral("MyNews/0002_Stat.kpb")).contains(QStringLiteral("relizy-portal.online, 2\r\n")));
    // It answers no more: it does not work.
    run([&] { f->setWindowState(forms::vbNormal); });
    platform.net.page.clear();
    mouseDown(f->PictCom4, 2);
    EXPECT_EQ(markOf(tree(f->ListView1), QStringLiteral("relizy-portal.online")), Mark::Red);
    EXPECT_EQ(markOf(tree(f->ListView2), QStringLiteral("relizy-portal.online")), Mark::Red);
}

} // namespace
