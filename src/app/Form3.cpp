#include "app/Form3.h"

#include "app/Dialog.h"
#include "app/Form1.h"
#include "news/Examples.h"
#include "programs/SlotEditor.h"
#include "sitebase/SiteBase.h"
#include "texttools/TextTools.h"
#include "ui/DialogButtons.h"

Form3::Form3(platform::Platform& platform, Form1& mainForm)
    : forms::Form(platform, QStringLiteral("Form3")), main(mainForm)
{
    // A modal dialog whose every page has its own fixed size: nothing to resize, minimise or
    // maximise.
    borderStyle = 3;
    maxButton = false;
    // Each subsystem connects its page here.
    app::wireForm3(*this);
    news::wireForm3(*this);
    texttools::wireForm3(*this);
    sitebase::wireForm3(*this);
    programs::wireForm3(*this);
    ui::wireForm3(*this);
}

Form3::~Form3() = default;
