#include "web/UpdateCheck.h"

#include "app/Form1.h"
#include "app/Modes.h"
#include "app/Options.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "web/Form6.h"

namespace web {

namespace {

// Asks the program's server whether a newer version exists, and ends the program when one is
// announced. The program has no HTTP client yet, so it cannot ask and finds none.
void CheckForNewVersion(Form1&) {}

} // namespace

void ComOBNOVLENIE(Form1& f)
{
    try {
        app::LoadOptions(f);
        // At most once a day: the options file carries the date of its last write.
        if (app::FileDate(f) != f.vOptionsDate) CheckForNewVersion(f);
    } catch (const rt::RuntimeError&) {
        f.platform().msgBox(rt::numberedErrorText(17), rt::vbOKOnly + rt::vbCritical,
                            f.caption() + QStringLiteral(" - Критическая ошибка"));
        return;
    }
    app::ComSaveOptions(f);
    f.LabelR[0].setVisible(false);
    if (f.LabelR.exists(1)) f.LabelR[1].setVisible(false);
    f.Text12.setText(QString());
    if (!f.platform().exists(f.sAdress + QStringLiteral("MyNews/NewsCategory.kph"))) {
        Form6& progress = f.form6();
        progress.List1.setVisible(false);
        progress.ComGenCategory.press();
        progress.showModal();
    }
}

void ShowAnnouncement(Form1& f)
{
    constexpr long long Blue = 0x00FF0000;
    for (int i = 0; i <= 1; ++i) {
        if (!f.LabelR.exists(i)) continue;
        f.LabelR[i].setForeColor(Blue);
        f.LabelR[i].setCaption(QString());
    }
}

void Command32(Form1& f)
{
    f.Command2.press();
    f.platform().openDocument(app::ProgramSitePage(QStringLiteral("/forum/9-11-1")));
}

} // namespace web
