#include "web/Form6.h"

#include "app/Faces.h"
#include "app/Form1.h"
#include "news/CategoryScan.h"
#include "ui/DialogButtons.h"
#include "web/Jobs.h"

namespace {

constexpr int JobTimerInterval = 100;        // ms: one item of a job per tick
constexpr unsigned TrackColour = 0x00C8C8C8; // &H00BBGGRR: light grey
constexpr unsigned BarColour = 0x0040B040;   // green
// The page holder keeps the whole page for the checks and shows only its head: a few screens
// of text, which lay out at once even when the page is one long line.
constexpr int PageShownLength = 16 * 1024;

// The window as designed: places, sizes, visibility and pictures of the shared controls.
void design(Form6& d)
{
    d.borderStyle = 1;
    d.maxButton = false;
    d.Label2.move(120, 100, 1815, 1215);
    d.Label3.move(3960, 100, 1335, 495);
    d.Label1.move(120, 360, 5235, 255);
    d.Label1.setPicture(forms::makeFace(QString(), 349, 17, forms::FaceKind::Plain, TrackColour));
    d.Command1.move(120, 360, 915, 255);
    d.Command1.setPicture(forms::makeFace(QString(), 349, 17, forms::FaceKind::Plain, BarColour));
    d.Command1.setVisible(false);
    // Cancel and Back alike: the no-entry sign and "Отмена" on each face.
    app::SetFaces(d.Command2, app::GreyFaces(QStringLiteral("Отмена"), 94, 38, forms::Glyph::NoEntry));
    d.Command2.move(3240, 2520, 1900, 1000);
    d.Command2.setVisible(false);
    d.Pict6Com[0].move(2000, 750, 1410, 570);
    d.Pict6Com[0].setPicture(d.Command2.picture());
    d.List1.move(7920, 0, 1935, 2985);
    d.List1.setVisible(false);
    for (forms::Control* work : {static_cast<forms::Control*>(&d.List2), static_cast<forms::Control*>(&d.List3),
                                 static_cast<forms::Control*>(&d.File1)}) {
        work->move(10200, 0);
        work->setVisible(false);
    }
    d.Text1.move(0, 5280, 10095, 8175);
    d.Text1.multiLine = true;
    d.Text1.scrollBars = 2;
    d.Text1.shownLength = PageShownLength;
    d.Frame1.setCaption(QStringLiteral("Панелька"));
    d.Frame1.move(3480, 0, 2775, 1455);
    d.Frame1.setVisible(false);
    d.Text2.move(120, 240, 2535, 285);
    d.Command4.setCaption(QStringLiteral("ПОИСК"));
    d.Command4.move(1440, 480, 1215, 375);
    d.Command3.setCaption(QStringLiteral("GO"));
    d.Command3.move(120, 720, 1215, 375);
    d.Text3.move(120, 1080, 2535, 285);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&d.Text2, &d.Command4, &d.Command3, &d.Text3})
        c->setContainer(&d.Frame1);
    d.ComVardel.setCaption(QStringLiteral("Vardel"));
    d.ComAddLink.setCaption(QStringLiteral("AddLink"));
    for (forms::CommandButton* hidden : {&d.ComVardel, &d.ComAddLink}) hidden->setVisible(false);
    for (forms::Timer* t : {&d.Timer1, &d.Timer2, &d.Timer3, &d.Timer4}) {
        t->setInterval(JobTimerInterval);
        t->setEnabled(false);
    }
}

// Loading: the window's common size and the empty status labels.
void load(Form6& d)
{
    d.move(d.left(), d.top(), 5580, 1860);
    d.List1.setWidth(8055);
    d.Pict6Com[0].move(2000, 750);
    d.Label2.setCaption(QString());
    d.Label3.setCaption(QString());
}

} // namespace

Form6::Form6(platform::Platform& platform, Form1& mainForm)
    : forms::Form(platform, QStringLiteral("Form6")), main(mainForm)
{
    design(*this);
    Load = [this] { load(*this); };
    news::wireForm6(*this);
    web::wireForm6(*this);
    ui::wireForm6(*this);
}

Form6::~Form6() = default;
