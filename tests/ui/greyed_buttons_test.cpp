// A picture button whose twin is disabled (greyed) does nothing under the user's mouse: moved
// over, it takes no hover face; pressed, it runs nothing, shows nothing and writes nothing,
// whatever face it shows. Every button of the main window's bars that runs a twin, and the
// black-list button in the steps a user takes on the templates page with КОНСТРУКТОР on.
#include "app/Faces.h"
#include "app/Form1.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteConstants.h"
#include "support/TestSupport.h"
#include "ui/ButtonTable.h"

#include <QDirIterator>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

using button_table::Bar;
using button_table::move;
using button_table::up;
using app::HoverFace;
using app::NormalFace;

// Every file of the program folder with its bytes.
std::map<QString, QByteArray> filesOf(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) files[path] = file.readAll();
    }
    return files;
}

void press(Bar& bar, int i, int button = 1) { bar[i].MouseDown(button, 0, 0, 0); }

// The main window after start-up with a news made, so that every tab and news command is
// enabled.
class GreyedButtons : public button_table::MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        press(f.PictCom1, 0);   // Новая новость
        up(f.PictCom1, 0);
        ASSERT_TRUE(f.Option1.enabled() && f.Command19.enabled()) << "no news was made";
    }
};

// A state in which a press on the button of the twin acts: an option or check twin unset, so
// that the press changes it and its click runs (the tab РЕДАКТОР with another tab selected), and
// В ЧС in the look whose faces its row names.
void readyToAct(Form1& f, const forms::Control* twin)
{
    if (twin == &f.Command21) f.Command21.setCaption(sitebase::ToBlackListCaption);
    if (twin == &f.Option1) f.Option8.setValue(true);
    if (twin == &f.Option10) f.Option11.setValue(true);
    if (twin == &f.Option11) f.Option10.setValue(true);
    if (auto* option = dynamic_cast<forms::OptionButton*>(const_cast<forms::Control*>(twin))) option->setValue(false);
    if (auto* check = dynamic_cast<forms::CheckBox*>(const_cast<forms::Control*>(twin))) check->setValue(0);
}

std::string named(const app::ButtonTwin& row) { return row.bar->name().toStdString() + "(" + std::to_string(row.index) + ")"; }

// Each row of the table names the twin that the button's press runs: pressed from its hover
// face, with the twin's click counted in place of its work, the button runs that twin once.
TEST_F(GreyedButtons, EveryButtonRunsTheTwinItsRowNames)
{
    for (const app::ButtonTwin& row : app::ButtonTwins(f)) {
        ASSERT_TRUE(row.bar && row.faces) << "a row of the table is empty";
        Bar& bar = const_cast<Bar&>(*row.bar);
        ASSERT_TRUE(bar.exists(row.index)) << named(row);
        if (!row.twin) continue;   // a tag button
        auto* twin = const_cast<forms::Control*>(row.twin);
        int runs = 0;
        const forms::Handler click = twin->Click;
        twin->Click = [&runs] { ++runs; };
        twin->setEnabled(true);
        readyToAct(f, twin);
        bar[row.index].setPicture(HoverFace(*row.faces));
        press(bar, row.index);
        EXPECT_EQ(runs, 1) << named(row) << " ran " << runs << " times";
        twin->Click = click;
        up(bar, row.index);
        f.MouseMove(0, 0, 0, 0);
    }
}

// A picture missing from the table is inert: no hover face, no press, whatever it shows.
TEST_F(GreyedButtons, AButtonMissingFromTheTableIsInert)
{
    const struct {
        Bar* bar;
        int index;
    } missing[] = {{&f.PictCom, 4}, {&f.PictCom1, 6}, {&f.PictCom1, 7}, {&f.PictCom2, 9},  {&f.PictCom2, 10},
                   {&f.PictCom2, 21}, {&f.PictCom5, 2}, {&f.PictCom7, 2}, {&f.PictCom7, 5}, {&f.PictCom6, 8}};
    for (const auto& m : missing) {
        EXPECT_FALSE(app::FindButtonTwin(f, *m.bar, m.index).has_value()) << m.index;
        EXPECT_FALSE(app::TwinEnabled(f, *m.bar, m.index)) << m.bar->name().toStdString() << "(" << m.index << ")";
    }
}

TEST_F(GreyedButtons, EveryButtonOfADisabledTwinTakesNoHoverFaceAndDoesNothing)
{
    auto& platform = pf.platform();
    for (const app::ButtonTwin& row : app::ButtonTwins(f)) {
        if (!row.twin) continue;   // a tag button: nothing greys it
        const std::string what = named(row);
        Bar& bar = const_cast<Bar&>(*row.bar);
        auto* twin = const_cast<forms::Control*>(row.twin);
        // A state in which the press would act.
        readyToAct(f, twin);
        int runs = 0;
        const forms::Handler click = twin->Click;
        twin->Click = [&runs, click] {
            ++runs;
            if (click) click();
        };
        twin->setEnabled(false);
        // From the face at rest, and from the hover face it showed before its twin was disabled.
        for (const forms::Picture& face : {NormalFace(*row.faces), HoverFace(*row.faces)}) {
            bar[row.index].setPicture(face);
            const auto files = filesOf(pf.path());
            const auto boxes = platform.boxes.size();
            const QStringList opened = platform.opened;
            platform.answers.push_back(rt::vbNo);   // a question it should not ask
            move(bar, row.index);
            EXPECT_EQ(bar[row.index].picture(), face) << what << ": the hover step changed its face";
            for (int button : {1, 2}) {
                bar[row.index].setPicture(face);
                press(bar, row.index, button);
                EXPECT_EQ(bar[row.index].picture(), face) << what << ": pressed with button " << button;
                up(bar, row.index, button);
            }
            EXPECT_EQ(runs, 0) << what << " ran its twin";
            EXPECT_EQ(platform.boxes.size(), boxes) << what << " showed a box";
            EXPECT_EQ(platform.opened, opened) << what << " opened a page";
            EXPECT_TRUE(filesOf(pf.path()) == files) << what << " wrote a file";
            platform.answers.clear();
            f.MouseMove(0, 0, 0, 0);
        }
        twin->setEnabled(true);
        twin->Click = click;
        bar[row.index].setPicture(NormalFace(*row.faces));
    }
}

// The templates page as a new user meets it, with two sites of their own: first-site.ru is put
// in ЧС with В ЧС, second-site.ru picked in ВСЕ САЙТЫ, ЧС chosen, ВСЕ САЙТЫ again, and В ЧС,
// which the rebuild of the lists greyed, pointed at and clicked.
class GreyedBlackListButton : public ::testing::Test {
protected:
    testing_support::ProgramFolder pf;
    std::unique_ptr<Form1> window;
    const QString First = QStringLiteral("first-site.ru");
    const QString Second = QStringLiteral("second-site.ru");

    void SetUp() override
    {
        pf.writeText(QStringLiteral("DateKP/Baza.kpb"),
                     QStringLiteral("relizy-portal.online, 0, ВИД UCOZ1 (Стандарт), 2, 1, 0, 1\r\n+++\r\n"
                                    "first-site.ru, 0, ВИД1 (Стандарт), 2, 1, 0, 1\r\n+++\r\n"
                                    "second-site.ru, 0, ВИД1 (Стандарт), 2, 1, 0, 1\r\n+++\r\n"));
        pf.writeText(QStringLiteral("DateKP/NoFO.kpb"), QStringLiteral("-\r\n-\r\nfayloteka.com, \r\nfayloteka.com, \r\n"
                                                                      "fayloteka.com, \r\n-\r\n-\r\n"));
        pf.writeText(QStringLiteral("DateKP/Stat.kpb"),
                     QStringLiteral("Vardel, 0, -,\r\nVardel (ФШ), 0, -,\r\npublikator-kr.net, 0, П,\r\n"
                                    "publikator-soft.net, 0, П,\r\nrelizy-portal.online, 0, П,\r\n"
                                    "first-site.ru, 0, П,\r\nsecond-site.ru, 0, П,\r\n"));
        window = std::make_unique<Form1>(pf.platform());
        window->Load();
    }
    Form1& f() { return *window; }

    // A move onto the button, a press and a release, as a click with the mouse gives them.
    void click(Bar& bar, int i)
    {
        move(bar, i);
        press(bar, i);
        up(bar, i);
    }
    void pick(forms::ListBox& list, const QString& name)
    {
        const int row = int(list.items().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString() << " is not listed";
        list.setListIndex(row);
    }
    QByteArray blackFile() { return pf.readBytes(QStringLiteral("DateKP/BlackBaza.kpb")); }
    int linesNamed(const QString& name)
    {
        return int(pf.readText(QStringLiteral("DateKP/BlackBaza.kpb")).split(QStringLiteral("\r\n")).count(name));
    }

    // The steps up to the greyed В ЧС.
    void greyTheButton()
    {
        click(f().PictCom1, 0);   // Новая новость
        f().Combo2.setListIndex(1);
        click(f().PictCom, 2);    // ШАБЛОНЫ
        click(f().PictCom4, 0);   // КОНСТРУКТОР
        ASSERT_EQ(f().Check20.value(), 1);
        pick(f().List7, First);
        click(f().PictCom4, 5);   // В ЧС
        ASSERT_EQ(linesNamed(First), 1) << "В ЧС did not put the site in ЧС";
        pick(f().List7, Second);
        click(f().PictCom4, 4);   // ЧС
        click(f().PictCom4, 3);   // ВСЕ САЙТЫ
        ASSERT_FALSE(f().Command21.enabled());
    }
};

TEST_F(GreyedBlackListButton, AClickOnTheGreyedButtonPutsNoSiteInTheBlackListTwice)
{
    greyTheButton();
    const QByteArray before = blackFile();
    move(f().PictCom4, 5);
    EXPECT_NE(f().PictCom4[5].picture(), HoverFace(f().Command21)) << "the greyed button takes its hover face";
    press(f().PictCom4, 5);
    up(f().PictCom4, 5);
    EXPECT_EQ(blackFile(), before);
    EXPECT_EQ(linesNamed(First), 1);
    EXPECT_EQ(f().List8.items().count(First), 1);
    // Из ЧС once takes the site out of ЧС.
    click(f().PictCom4, 4);
    pick(f().List8, First);
    click(f().PictCom4, 5);
    EXPECT_EQ(linesNamed(First), 0);
    EXPECT_EQ(f().List8.items().count(First), 0);
}

TEST_F(GreyedBlackListButton, AfterARemovalTheButtonAppendsNoEmptyLine)
{
    greyTheButton();
    pick(f().List7, Second);
    pf.platform().answers.push_back(rt::vbYes);   // "Точно удалить сайт из базы"
    click(f().PictCom6, 5);
    ASSERT_FALSE(pf.readText(QStringLiteral("DateKP/Baza.kpb")).contains(Second)) << "the site was not removed";
    const QByteArray before = blackFile();
    click(f().PictCom4, 5);
    EXPECT_EQ(blackFile(), before) << "an empty line was appended";
    EXPECT_FALSE(f().List8.items().contains(QString()));
}

} // namespace
