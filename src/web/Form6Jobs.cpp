// The progress window's own handlers: Cancel/Back, the result list and the test panel.
#include "app/Form1.h"
#include "forms/FormHost.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "web/Form6.h"
#include "web/Jobs.h"
#include "web/SiteOpen.h"

namespace web {

namespace {

// The bare link of a result item; the tooltip stays for other items.
void ShowItemLink(Form6& d)
{
    const QString item = d.List1.text();
    for (const QString& head : {QStringLiteral("УДАЛЁН: "), QStringLiteral("НЕТ СВЯЗИ: ")}) {
        if (item.startsWith(head)) {
            d.List1.setToolTipText(item.mid(head.size()));
            return;
        }
    }
}

} // namespace

void LayOutJob(Form6& d, int height, int barTop, int buttonTop)
{
    d.move(d.left(), d.top(), 5580, height);
    d.Label1.setTop(barTop);
    d.Command1.setTop(barTop);
    d.Pict6Com[0].move(2050, buttonTop);
    d.Label2.setCaption(QString());
    d.Label3.setCaption(QString());
}

void Form6_Command2(Form6& d)
{
    d.vLinkIndex = -100;
    d.Timer1.setEnabled(false);
    d.Timer2.setEnabled(false);
    d.unload();
    d.platform().http().cancel();
}

void Form6_List1_Click(Form6& d) { ShowItemLink(d); }

void Form6_List1_DblClick(Form6& d)
{
    try {
        ShowItemLink(d);
        OpenPageInPlace(d.main, d.List1.toolTipText());
    } catch (const rt::RuntimeError&) {
    }
}

void Form6_Command3(Form6& d)
{
    d.setWindowState(forms::vbMaximized);
    if (!d.Text3.text().isEmpty()) {
        d.Command3.setEnabled(false);
        auto& http = d.platform().http();
        d.Text1.setText(http.openUrl(d.Text3.text(), platform::HttpClient::Wait::Responsive));
        while (http.stillExecuting())
            if (auto* host = forms::formHost(d.platform())) host->doEvents();
        d.Command3.setEnabled(true);
    }
    d.vFindStart = 1;
    d.vFindPos = 1;
    d.Text1.setSelStart(0);
}

void Form6_Command4(Form6& d)
{
    const QString sought = d.Text2.text();
    d.vFindPos = d.vFindStart > d.Text1.text().size() ? 0 : rt::InStr(d.vFindStart, d.Text1.text(), sought);
    d.vFindStart = d.vFindPos + 1;
    if (d.vFindPos > 0) {
        d.Text1.setSelStart(d.vFindPos - 1);
        d.Text1.setSelLength(int(sought.size()));
    }
    d.Text1.setFocus();
}

void wireForm6(Form6& d)
{
    // A window closed while a page is on its way (by its title bar too) wants nothing more of
    // that page: the fetch is dropped, so the wait for it ends with the window.
    d.Unload = [&d] { d.platform().http().cancel(); };
    d.Command2.Click = [&d] { Form6_Command2(d); };
    d.List1.Click = [&d] { Form6_List1_Click(d); };
    d.List1.DblClick = [&d] { Form6_List1_DblClick(d); };
    d.Command3.Click = [&d] { Form6_Command3(d); };
    d.Command4.Click = [&d] { Form6_Command4(d); };
    d.ComVardel.Click = [&d] { ComVardel(d); };
    d.ComAddLink.Click = [&d] { ComAddLink(d); };
    d.Timer1.TimerEvent = [&d] { Timer1_Timer(d); };
    d.Timer2.TimerEvent = [&d] { Timer2_Timer(d); };
    d.Timer4.TimerEvent = [&d] { Timer4_Timer(d); };
}

} // namespace web
