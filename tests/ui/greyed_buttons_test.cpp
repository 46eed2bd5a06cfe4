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

TEST_F(GreyedButtons, EveryButtonOfADisabledTwinTakesNoHoverFaceAndDoesNothing)
{
    struct Case {
        const char* what;
        Bar* bar;
        int index;
        forms::Control* twin;                 // the twin the press runs
        const forms::PictureSlots* faces;     // the twin whose faces the button shows
        std::function<void()> before = {};    // a state in which the press would act
    };
    const forms::PictureSlots* constructorFaces =
        f.sDopOption2 == QStringLiteral("YES") ? static_cast<const forms::PictureSlots*>(&f.ComLOADnews) : &f.Check20;
    const Case cases[] = {
        {"PictCom(0) НОВОСТИ", &f.PictCom, 0, &f.Option8, &f.Option8},
        {"PictCom(1) РЕДАКТОР", &f.PictCom, 1, &f.Option1, &f.Option1, [this] { f.Option8.setValue(true); }},
        {"PictCom(2) ШАБЛОНЫ", &f.PictCom, 2, &f.Option2, &f.Option2},
        {"PictCom(3) ПРОГРАММЫ", &f.PictCom, 3, &f.Option9, &f.Option9},
        {"PictCom(5) Настройки", &f.PictCom, 5, &f.Command4, &f.Command4},
        {"PictCom(6) Помощь", &f.PictCom, 6, &f.Command32, &f.Command32},
        {"PictCom(7) Выход", &f.PictCom, 7, &f.Command1, &f.Command1},
        {"PictCom(8) Google", &f.PictCom, 8, &f.Command2, &f.ComSaveOptions},
        {"PictCom1(0) Новая новость", &f.PictCom1, 0, &f.Command18, &f.Command18},
        {"PictCom1(1) Клонировать", &f.PictCom1, 1, &f.Command31, &f.Command31},
        {"PictCom1(2) Удалить", &f.PictCom1, 2, &f.Command19, &f.Command19},
        {"PictCom1(3) Удалить всё", &f.PictCom1, 3, &f.Command20, &f.Command20},
        {"PictCom1(4) Перенести", &f.PictCom1, 4, &f.Command36, &f.Command36},
        {"PictCom1(5) Найти", &f.PictCom1, 5, &f.Command33, &f.Command33},
        {"PictCom2(1) tab", &f.PictCom2, 1, &f.Option4, &f.Option4},
        {"PictCom2(4) tab", &f.PictCom2, 4, &f.Option7, &f.Option7},
        {"PictCom2(5) Проверить", &f.PictCom2, 5, &f.Command6, &f.Command6},
        {"PictCom2(6) Список", &f.PictCom2, 6, &f.Command5, &f.Command5},
        {"PictCom2(7) Примеры", &f.PictCom2, 7, &f.Command34, &f.Command34},
        {"PictCom2(8) Очистить", &f.PictCom2, 8, &f.Command9, &f.Command9},
        {"PictCom2(20) revert", &f.PictCom2, 20, &f.ComLOADnews, &f.ComLoadDirList},
        {"PictCom4(0) КОНСТРУКТОР", &f.PictCom4, 0, &f.Check20, constructorFaces},
        {"PictCom4(1) В блокноте", &f.PictCom4, 1, &f.Command17, &f.Command17},
        {"PictCom4(2) open site", &f.PictCom4, 2, &f.Command13, &f.Command13},
        {"PictCom4(3) ВСЕ САЙТЫ", &f.PictCom4, 3, &f.Option10, &f.Option10, [this] { f.Option11.setValue(true); }},
        {"PictCom4(4) ЧС", &f.PictCom4, 4, &f.Option11, &f.Option11, [this] { f.Option10.setValue(true); }},
        {"PictCom4(5) В ЧС", &f.PictCom4, 5, &f.Command21, &f.Command21},
        {"PictCom4(6) previous news", &f.PictCom4, 6, &f.Command7, &f.Command7},
        {"PictCom4(7) next news", &f.PictCom4, 7, &f.Command8, &f.Command8},
        {"PictCom4(8) table", &f.PictCom4, 8, &f.Command41, &f.Command41},
        {"PictCom5(0) path", &f.PictCom5, 0, &f.Command3, &f.Command3},
        {"PictCom5(1) hosts", &f.PictCom5, 1, &f.Command39, &f.Command39},
        {"PictCom6(0)", &f.PictCom6, 0, &f.Command24, &f.Command24},
        {"PictCom6(1)", &f.PictCom6, 1, &f.Command25, &f.Command25},
        {"PictCom6(2)", &f.PictCom6, 2, &f.Command10, &f.Command10},
        {"PictCom6(3)", &f.PictCom6, 3, &f.Command37, &f.Command37},
        {"PictCom6(4)", &f.PictCom6, 4, &f.Command26, &f.Command26},
        {"PictCom6(5)", &f.PictCom6, 5, &f.Command28, &f.Command28},
        {"PictCom6(6)", &f.PictCom6, 6, &f.Command27, &f.Command27},
        {"PictCom6(7)", &f.PictCom6, 7, &f.Command40, &f.Command40},
        {"PictCom7(0) edit mode", &f.PictCom7, 0, &f.Check21, &f.Check21},
        {"PictCom7(1) download page", &f.PictCom7, 1, &f.Command38, &f.Command38},
    };
    auto& platform = pf.platform();
    for (const Case& c : cases) {
        if (c.before) c.before();
        Bar& bar = *c.bar;
        ASSERT_TRUE(bar.exists(c.index)) << c.what;
        EXPECT_EQ(app::PressTwin(f, bar, c.index), c.twin) << c.what;
        int runs = 0;
        const forms::Handler click = c.twin->Click;
        c.twin->Click = [&runs, click] {
            ++runs;
            if (click) click();
        };
        c.twin->setEnabled(false);
        // From the face at rest, and from the hover face it showed before its twin was disabled.
        for (const forms::Picture& face : {NormalFace(*c.faces), HoverFace(*c.faces)}) {
            bar[c.index].setPicture(face);
            const auto files = filesOf(pf.path());
            const auto boxes = platform.boxes.size();
            const QStringList opened = platform.opened;
            platform.answers.push_back(rt::vbNo);   // a question it should not ask
            move(bar, c.index);
            EXPECT_EQ(bar[c.index].picture(), face) << c.what << ": the hover step changed its face";
            for (int button : {1, 2}) {
                bar[c.index].setPicture(face);
                press(bar, c.index, button);
                EXPECT_EQ(bar[c.index].picture(), face) << c.what << ": pressed with button " << button;
                up(bar, c.index, button);
            }
            EXPECT_EQ(runs, 0) << c.what << " ran its twin";
            EXPECT_EQ(platform.boxes.size(), boxes) << c.what << " showed a box";
            EXPECT_EQ(platform.opened, opened) << c.what << " opened a page";
            EXPECT_TRUE(filesOf(pf.path()) == files) << c.what << " wrote a file";
            platform.answers.clear();
            f.MouseMove(0, 0, 0, 0);
        }
        c.twin->setEnabled(true);
        c.twin->Click = click;
        bar[c.index].setPicture(NormalFace(*c.faces));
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
