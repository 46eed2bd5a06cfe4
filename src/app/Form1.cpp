/*
 * Builds the main window: the constructor sets its caption and key preview, then calls each
 * subsystem's wire function so it connects its own controls. The dialog accessors hand the
 * platform and this window to their slots, which supply Form3, Form5 and Form6.
 */
#include "app/Form1.h"

#include "app/Form3.h"
#include "app/Shell.h"
#include "news/NewsStore.h"
#include "post/core/PostCore.h"
#include "post/vardel/Vardel.h"
#include "programs/Form4.h"
#include "programs/ProgramsPanel.h"
#include "sitebase/Form5.h"
#include "sitebase/SiteBase.h"
#include "texttools/TextTools.h"
#include "ui/Layout.h"
#include "web/Form6.h"
#include "web/Web.h"

Form1::Form1(platform::Platform& platform) : forms::Form(platform, QStringLiteral("Form1"))
{
    setCaption(app::MainCaption);
    keyPreview = true;
    app::wire(*this);
    post::wire(*this);
    news::wire(*this);
    post::vardel::wire(*this);
    texttools::wire(*this);
    sitebase::wire(*this);
    programs::wire(*this);
    ui::wire(*this);
    web::wire(*this);
}

Form1::~Form1() = default;

// Each call goes through the slot, so callers should not keep the returned reference past an
// unload of the dialog.
Form3& Form1::form3() { return Form3Slot.get(platform(), *this); }
Form5& Form1::form5() { return Form5Slot.get(platform(), *this); }
Form6& Form1::form6() { return Form6Slot.get(platform(), *this); }
