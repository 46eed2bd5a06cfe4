/*
 * Opens pages in the web browser through forms::openFor, using the window caption plus " - Ошибка"
 * as the title when a page cannot be opened. Command13 and a right click on PictCom4 button 2 both
 * open the current site. They select the templates mode, may copy the post's title section,
 * reselect the site, open the page and then run ProbeSite, in slightly different orders. The other
 * handlers open fixed program pages or the address in an announcement label's tooltip.
 */
#include "web/SiteOpen.h"

#include "app/Faces.h"
#include "app/Form1.h"
#include "app/Modes.h"
#include "forms/Opener.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteTable.h"
#include "web/Probe.h"

namespace web {

namespace {

using sitebase::tryStep;

constexpr int RightButton = 2;
constexpr int FirstAddNewsPath = 2;   // Combo1 items 0 "-" and 1 "(Не определено)" are no paths

// Shown on screen: the control and every frame it lies in are visible.
bool onScreen(const forms::Control& c)
{
    // Walks up the container chain until it reaches null; one hidden level is enough to make the
    // control count as off screen.
    for (const forms::Control* p = &c; p; p = p->container())
        if (!p->visible()) return false;
    return true;
}

bool shows(const forms::PictureBox& button, const forms::Picture& face)
{
    // An empty face never matches, so shows is false for a button without a disabled face.
    return face && button.picture() == face;
}

// With the option on, the post's title section goes to the clipboard and stays selected.
void CopyTitleSection(Form1& f)
{
    if (f.sDopOption1 != QStringLiteral("YES") || !onScreen(f.Text7)) return;
    tryStep([&] { f.Text7.setFocus(); });
    tryStep([&] {
        // ListHK entries 0 and 1 hold the section's bounds: 10 and 25 select 15 characters
        // starting at position 10.
        const int start = int(rt::Val(f.ListHK.list(0)));
        const int end = int(rt::Val(f.ListHK.list(1)));
        f.Text7.setSelStart(start);
        f.Text7.setSelLength(end - start);
    });
    // The clipboard is emptied first, so if the copy fails it is left empty rather than holding
    // older text.
    tryStep([&] { f.platform().setClipboardText(QString()); });
    tryStep([&] { f.platform().setClipboardText(f.Text7.selText()); });
}

// Selects the current site again, which refreshes its statistics.
void ReselectSite(Form1& f)
{
    tryStep([&] { f.List1.setText(f.List1.text()); });
}

void SelectTemplatesMode(Form1& f)
{
    tryStep([&] { f.Option2.setValue(true); });
}

QString SiteAddress(Form1& f) { return QStringLiteral("http://") + f.Text6.caption(); }

} // namespace

namespace {
QString NotOpenedTitle(const Form1& f) { return f.caption() + QStringLiteral(" - Ошибка"); }
}

void OpenPage(Form1& f, const QString& address)
{
    // Returning before Command2 is pressed leaves the window as it is.
    if (address.isEmpty()) return;
    f.Command2.press();
    forms::openFor(f, address, forms::Opened::Page, NotOpenedTitle(f));
}

void OpenPageInPlace(Form1& f, const QString& address)
{
    forms::openFor(f, address, forms::Opened::Page, NotOpenedTitle(f));
}

bool OpenFile(Form1& f, const QString& path)
{
    return forms::openFor(f, path, forms::Opened::File, NotOpenedTitle(f));
}

void Command13(Form1& f)
{
    // A disabled Command13 does nothing at all, not even the probe.
    if (!f.Command13.enabled()) return;
    SelectTemplatesMode(f);
    CopyTitleSection(f);
    tryStep([&] {
        QString address = SiteAddress(f);
        // Indexes 0 and 1 are not paths, so the combo text is appended to the site address only
        // from index 2 on.
        if (f.Combo1.listIndex() >= FirstAddNewsPath) address += f.Combo1.text();
        OpenPage(f, address);
    });
    ReselectSite(f);
    // The probe runs after the page is opened and the site reselected, whatever the outcome of
    // opening.
    ProbeSite(f);
}

void PictCom4_MouseUp(Form1& f, int index, int mouseButton)
{
    auto& bar = f.PictCom4;
    auto face = [&](int i) { return app::DisabledFace(f, bar, i); };
    switch (index) {
    case 1:
        tryStep([&] { bar[1].setPicture(app::NormalFace(f.Command17)); });
        return;
    case 2:
        if (mouseButton != RightButton) return;
        // Ignored while the button shows its disabled face or while its twin command is disabled.
        if (shows(bar[2], face(2)) || !app::TwinEnabled(f, bar, 2)) return;   // as Command13
        SelectTemplatesMode(f);
        ReselectSite(f);
        CopyTitleSection(f);
        // Unlike Command13, no add-news path is appended, and the site is reselected before the
        // title section is copied.
        tryStep([&] { OpenPage(f, SiteAddress(f)); });
        tryStep([&] { bar[2].setPicture(app::NormalFace(f.Command13)); });
        ProbeSite(f);
        return;
    case 6:
    case 7:
        tryStep([&] {
            // Buttons 6 and 7 get back the normal face of Command7 or Command8, unless they are
            // showing their disabled face.
            if (!shows(bar[index], face(index)))
                bar[index].setPicture(app::NormalFace(index == 6 ? f.Command7 : f.Command8));
        });
        return;
    default:
        return;
    }
}

void Command38(Form1& f)
{
    OpenPage(f, app::ProgramSitePage(QStringLiteral("/load/18-1-0-73")));
}

void LabelR_Click(Form1& f, int index)
{
    // The label's tooltip holds the address set for the announcement.
    OpenPage(f, f.LabelR[index].toolTipText());
}

} // namespace web
