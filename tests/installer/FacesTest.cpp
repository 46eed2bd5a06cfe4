// The installer's button faces as the user sees them: each carries its word and its sign in
// the sign's own colours at rest, under the pointer and pressed, and nothing coloured greyed;
// on the wizard's real window (offscreen Qt view) and in every face of the three windows, at
// pixel ratio 1 and 2.
#include "InstallerFixture.h"

#include "platform/QtPlatform.h"
#include "view/FacePainter.h"
#include "view/QtHost.h"
#include "view/ViewTestSupport.h"

#include <QImage>
#include <QMainWindow>
#include <QPainter>

using namespace installer_tests;

namespace {

bool isRed(const QColor& c) { return c.red() > 170 && c.green() < 110 && c.blue() < 110; }
bool isGreen(const QColor& c) { return c.green() > c.red() + 50 && c.green() > c.blue() + 40; }
bool isYellow(const QColor& c) { return c.red() > 190 && c.green() > 140 && c.blue() < 110; }
bool isSaturated(const QColor& c) { return c.alpha() > 0 && c.hslSaturationF() > 0.25; }
bool isBlue(const QColor& c) { return c.blue() > c.red() + 50 && c.blue() > c.green() + 10; }

using Hue = bool (*)(const QColor&);

// How many pixels of the image's left third (where a face's sign stands) are of a hue.
int signPixels(const QImage& img, Hue hue)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width() / 3; ++x) n += hue(img.pixelColor(x, y));
    return n;
}

int pixelsOf(const QImage& img, Hue hue)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += hue(img.pixelColor(x, y));
    return n;
}

// The ground of a face along its right end, inside the rim, clear of sign and word.
QColor groundOf(const QImage& img)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    const qreal ratio = img.devicePixelRatio();
    for (int y = int(5 * ratio); y < img.height() - int(5 * ratio); ++y)
        for (int x = img.width() - int(6 * ratio); x < img.width() - int(3 * ratio); ++x) {
            const QColor c = img.pixelColor(x, y);
            r += c.red(), g += c.green(), b += c.blue(), ++n;
        }
    return QColor(int(r / n), int(g / n), int(b / n));
}

// A face painted as the view paints it, at a pixel ratio.
QImage painted(const forms::Picture& face, qreal ratio)
{
    view_test::app();
    QImage img(QSize(face->width, face->height) * ratio, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::white);
    QPainter p(&img);
    view::paintPicture(p, QRect(0, 0, face->width, face->height), *face);
    return img;
}

struct Faces {
    const char* what;
    forms::Picture normal, hover, pressed, greyed;   // greyed null: the button has none
    Hue sign;                                        // null: a word alone
};

} // namespace

// Every face of the wizard, the folder picker and the new-folder box: the sign in its colour in
// the three looks, the ground grey, light blue and a deeper blue; greyed, nothing coloured.
TEST_F(Installer, EveryFaceCarriesItsSignInItsColoursAndGreyedNone)
{
    installer::SetupWizard& w = start();
    installer::FolderPicker picker(pf.platform(), w);
    installer::NewFolderDialog box(pf.platform(), picker);
    const Faces table[] = {
        {"Выход", w.Command2.picture(), w.Command2.downPicture(), w.Command2.disabledPicture(),
         w.Command7.disabledPicture(), isRed},
        {"Назад", w.Command12.picture(), w.Command12.downPicture(), w.Command12.disabledPicture(),
         w.Command7.picture(), isGreen},
        {"Далее", w.Command1.picture(), w.Command1.downPicture(), w.Command1.disabledPicture(),
         w.Command7.downPicture(), isGreen},
        {"Готово", w.Command9.picture(), w.Command9.downPicture(), w.Command9.disabledPicture(), nullptr, isGreen},
        {"Обзор", w.Command13.picture(), w.Command13.downPicture(), w.Command13.disabledPicture(), nullptr, nullptr},
        {"Отмена", picker.Command1.picture(), picker.Command1.downPicture(), picker.Command1.disabledPicture(),
         nullptr, isRed},
        {"Нов.папка", picker.Command2.picture(), picker.Command2.downPicture(), picker.Command2.disabledPicture(),
         picker.Command4.picture(), isYellow},
        {"ОК", picker.Command3.picture(), picker.Command3.downPicture(), picker.Command3.disabledPicture(),
         picker.Command4.downPicture(), isGreen},
        {"Отмена (new folder)", box.Command1.picture(), box.Command1.downPicture(), box.Command1.disabledPicture(),
         nullptr, isRed},
        {"ОК (new folder)", box.Command2.picture(), box.Command2.downPicture(), box.Command2.disabledPicture(),
         nullptr, isGreen},
    };
    for (const Faces& f : table) {
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(f.what) + " at ratio " + std::to_string(int(ratio)));
            const QString word = QString::fromUtf8(f.what).section(u' ', 0, 0);
            const forms::Picture looks[] = {f.normal, f.hover, f.pressed};
            for (const forms::Picture& face : looks) {
                ASSERT_TRUE(face);
                EXPECT_EQ(face->caption, word);
                const QImage img = painted(face, ratio);
                if (f.sign) {
                    EXPECT_GT(signPixels(img, f.sign), 20 * ratio * ratio) << "no sign of its colour";
                } else {
                    EXPECT_EQ(pixelsOf(img, isRed), 0);
                    EXPECT_EQ(pixelsOf(img, isGreen), 0);
                }
            }
            const QColor rest = groundOf(painted(f.normal, ratio)), lit = groundOf(painted(f.hover, ratio)),
                         down = groundOf(painted(f.pressed, ratio));
            EXPECT_LT(rest.hslSaturationF(), 0.12) << rest.name().toStdString();
            EXPECT_GT(rest.lightness(), 130) << rest.name().toStdString();
            EXPECT_TRUE(isBlue(lit)) << lit.name().toStdString();
            EXPECT_TRUE(isBlue(down)) << down.name().toStdString();
            EXPECT_LT(down.lightness(), lit.lightness() - 40);
            if (!f.greyed) continue;
            EXPECT_EQ(f.greyed->kind, forms::FaceKind::Disabled);
            EXPECT_EQ(f.greyed->caption, word);
            EXPECT_EQ(f.greyed->glyph, f.normal->glyph);
            const QImage grey = painted(f.greyed, ratio);
            EXPECT_EQ(pixelsOf(grey, isSaturated), 0) << "colour on a greyed face";
            // The sign is there, in greys: the left third differs from a face without one.
            const QImage bare = painted(forms::makeFace(word, 94, 38, forms::FaceKind::Disabled), ratio);
            EXPECT_NE(grey.copy(0, 0, grey.width() / 3, grey.height()), bare.copy(0, 0, bare.width() / 3, bare.height()));
        }
    }
}

namespace {

// The installer's own platform on the real view, as KiporaSetup runs it; nothing is opened.
class SetupPlatform : public platform::QtPlatform {
public:
    QString folder;
    QString programFolder() override { return folder; }
    int msgBox(const QString&, int, const QString&) override { return 7; }   // No
    bool openPage(const QString&, std::function<void()>) override { return true; }
};

} // namespace

// The wizard on its real window: the pixels of its buttons at rest, under the pointer (the user's
// mouse moving onto them) and pressed, and Back greyed on the first page.
TEST(InstallerWindow, TheWizardsButtonsShowTheirSignsAsTheUserMeetsThem)
{
    view_test::app();
    InstallerRig rig;
    SetupPlatform platform;
    platform.folder = rig.pf.path();
    view::QtHost host(platform);
    forms::setFormHost(platform, &host);
    installer::SetupWizard w(platform, rig.shell);
    host.guard(w, [&] { if (w.Load) w.Load(); });
    host.guard(w, [&] { w.show(); });
    QMainWindow* window = host.window(w);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(view_test::exposed(window));
    view_test::settle();
    const qreal ratio = window->devicePixelRatioF();
    const auto shot = [&](const forms::Control& c) {
        QWidget* widget = host.widget(c);
        return widget ? widget->grab().toImage() : QImage();
    };

    struct Button { const char* what; int index; const forms::CommandButton& twin; Hue sign; };
    const Button buttons[] = {{"Выход", 0, w.Command2, isRed}, {"Далее", 2, w.Command1, isGreen}};
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.what);
        forms::PictureBox& face = w.PictCom[b.index];
        ASSERT_EQ(face.picture(), b.twin.picture());
        const QImage rest = shot(face);
        EXPECT_GT(signPixels(rest, b.sign), 20 * ratio * ratio);
        EXPECT_LT(groundOf(rest).hslSaturationF(), 0.12);

        QWidget* widget = host.widget(face);
        host.guard(w, [&] { view_test::move(widget, widget->rect().center()); });
        view_test::settle();
        ASSERT_EQ(face.picture(), b.twin.downPicture());
        const QImage lit = shot(face);
        EXPECT_GT(signPixels(lit, b.sign), 20 * ratio * ratio);
        EXPECT_TRUE(isBlue(groundOf(lit))) << groundOf(lit).name().toStdString();

        host.guard(w, [&] { face.setPicture(b.twin.disabledPicture()); });
        view_test::settle();
        const QImage down = shot(face);
        EXPECT_GT(signPixels(down, b.sign), 20 * ratio * ratio);
        EXPECT_TRUE(isBlue(groundOf(down)));
        host.guard(w, [&] { face.setPicture(b.twin.picture()); });
        host.guard(w, [&] { view_test::move(host.widget(w.Label9), host.widget(w.Label9)->rect().center()); });
        view_test::settle();
    }
    // Back on the first page: greyed, its arrow in greys.
    ASSERT_EQ(w.PictCom[1].picture(), w.Command7.picture());
    EXPECT_EQ(pixelsOf(shot(w.PictCom[1]), isSaturated), 0);
    host.guard(w, [&] { w.hide(); });
    forms::setFormHost(platform, nullptr);
}
