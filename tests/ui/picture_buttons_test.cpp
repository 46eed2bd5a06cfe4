// The main window's picture buttons: the hover step, the release step, the reset surfaces and
// the restore sweep, bar by bar, with the faces that presses, selections and disabled twins
// leave on the buttons.
#include "app/Faces.h"
#include "app/Form1.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"
#include "ui/ButtonTable.h"
#include "ui/PictureButtons.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace button_table;
using app::HoverFace;
using app::NormalFace;
using app::PressedFace;

class PictureButtons : public MainWindow {
protected:
    // The background step sends a mouse move with all-zero arguments to the form itself. Every
    // test uses it as the surface that clears the hover code and takes lit faces back.
    void background() { f.MouseMove(0, 0, 0, 0); }
    // Buttons that light up from their normal face right after start-up.
    const std::vector<Button> Hoverable {
        {"PictCom(3) tab", &f.PictCom, 3, 3, &f.Option9},
        {"PictCom(5)", &f.PictCom, 5, 5, &f.Command4},
        {"PictCom(6)", &f.PictCom, 6, 6, &f.Command32},
        {"PictCom(7)", &f.PictCom, 7, 7, &f.Command1},
        {"PictCom(8)", &f.PictCom, 8, 8, &f.ComSaveOptions},
        {"PictCom1(0)", &f.PictCom1, 0, 100, &f.Command18},
        {"PictCom1(5)", &f.PictCom1, 5, 105, &f.Command33},
        {"PictCom2(1) tab", &f.PictCom2, 1, 201, &f.Option4},
        {"PictCom2(5)", &f.PictCom2, 5, 205, &f.Command6},
        {"PictCom2(8)", &f.PictCom2, 8, 208, &f.Command9},
        {"PictCom2(11)", &f.PictCom2, 11, 211, &f.ComMyBaza},
        {"PictCom2(19)", &f.PictCom2, 19, 219, &f.ComSaveNews},
        {"PictCom4(0)", &f.PictCom4, 0, 400, &f.Check20},
        {"PictCom4(1)", &f.PictCom4, 1, 401, &f.Command17},
        {"PictCom4(4)", &f.PictCom4, 4, 404, &f.Option11},
        {"PictCom4(8)", &f.PictCom4, 8, 408, &f.Command41},
        {"PictCom5(0)", &f.PictCom5, 0, 500, &f.Command3},
        {"PictCom5(1)", &f.PictCom5, 1, 501, &f.Command39},
        {"PictCom6(6)", &f.PictCom6, 6, 606, &f.Command27},
        {"PictCom7(0)", &f.PictCom7, 0, 700, &f.Check21},
        {"PictCom7(1)", &f.PictCom7, 1, 701, &f.Command38},
    };
};

// At start-up, -1 is the hover code for no button under the mouse, and no listed button shows its
// twin's hover face yet.
TEST_F(PictureButtons, StartsWithNoHoverCodeAndNoHoverFace)
{
    EXPECT_EQ(f.vHoverCode, -1);
    for (const Button& b : Hoverable)
        EXPECT_NE((*b.bar)[b.index].picture(), HoverFace(*b.twin)) << b.what;
}

// Each iteration must leave its button on the normal face with code -1 for the next one. The
// background step at the end of the loop does that, and the ASSERT at the top checks it.
TEST_F(PictureButtons, HoverShowsTheHoverFaceAndTheBackgroundTakesItBack)
{
    for (const Button& b : Hoverable) {
        Bar& bar = *b.bar;
        ASSERT_EQ(bar[b.index].picture(), NormalFace(*b.twin)) << b.what;
        // The hover code is derived from the table row. PictCom buttons use their index alone, and
        // other bars add the bar number times 100, so PictCom2(5) gives 205 and PictCom4(8) gives
        // 408.
        move(bar, b.index);
        EXPECT_EQ(f.vHoverCode, b.code) << b.what;
        EXPECT_EQ(bar[b.index].picture(), HoverFace(*b.twin)) << b.what;
        // Moving within the button keeps the very same face.
        move(bar, b.index);
        EXPECT_EQ(bar[b.index].picture(), HoverFace(*b.twin)) << b.what;
        background();
        EXPECT_EQ(f.vHoverCode, -1) << b.what;
        EXPECT_EQ(bar[b.index].picture(), NormalFace(*b.twin)) << b.what;
    }
}

// The pairs are taken in list order, so some cross from one bar to the next, such as PictCom(8)
// then PictCom1(0). Moving onto a button on another bar must also restore the previous one. With
// 21 buttons this checks 20 pairs.
TEST_F(PictureButtons, MovingOntoAnyOtherButtonTakesTheHoverFaceBack)
{
    // Each button in turn, then the next one of the list: only the latest shows its hover face.
    for (size_t k = 0; k + 1 < Hoverable.size(); ++k) {
        const Button& a = Hoverable[k];
        const Button& b = Hoverable[k + 1];
        move(*a.bar, a.index);
        move(*b.bar, b.index);
        EXPECT_EQ((*a.bar)[a.index].picture(), NormalFace(*a.twin)) << a.what << " then " << b.what;
        EXPECT_EQ((*b.bar)[b.index].picture(), HoverFace(*b.twin)) << b.what;
        EXPECT_EQ(f.vHoverCode, b.code);
    }
}

// On a selected tab the hover step records the tab's code (0 and 200) but leaves its pressed face
// alone. It still restores whichever button was lit before. PictCom(5) is lit first so that there
// is a face to clear.
TEST_F(PictureButtons, SelectedTabsTakeNoHoverFaceButClearTheOthers)
{
    // The window opens on "МОИ НОВОСТИ" and the editor on its first field tab.
    ASSERT_EQ(f.PictCom[0].picture(), PressedFace(f.Option8));
    ASSERT_EQ(f.PictCom2[0].picture(), PressedFace(f.Option3));
    struct Case { Bar* bar; int index; int code; };
    for (const Case& c : {Case{&f.PictCom, 0, 0}, Case{&f.PictCom2, 0, 200}}) {
        // The face is captured before any move, so the later checks compare against whatever the
        // selected tab showed rather than a fixed face.
        const forms::Picture selected = (*c.bar)[c.index].picture();
        move(f.PictCom, 5);
        move(*c.bar, c.index);
        EXPECT_EQ(f.vHoverCode, c.code);
        EXPECT_EQ((*c.bar)[c.index].picture(), selected);
        EXPECT_EQ(f.PictCom[5].picture(), NormalFace(f.Command4));
        background();
        EXPECT_EQ((*c.bar)[c.index].picture(), selected);
    }
}

// The hover step replaces a pressed face with the hover face on some bars and not on others;
// hoverReplacesPressed records which. The background sweep must keep a pressed face in every case.
TEST_F(PictureButtons, PressedFacesAgainstHoverAndSweep)
{
    struct Case {
        const char* what;
        Bar* bar;
        int index;
        const forms::PictureSlots* twin;
        bool hoverReplacesPressed;
    };
    const Case cases[] = {
        {"PictCom(5)", &f.PictCom, 5, &f.Command4, true},
        {"PictCom(8)", &f.PictCom, 8, &f.ComSaveOptions, true},
        {"PictCom1(0)", &f.PictCom1, 0, &f.Command18, false},
        {"PictCom2(5)", &f.PictCom2, 5, &f.Command6, true},
        {"PictCom2(12)", &f.PictCom2, 12, &f.ComVIDEO, true},
        {"PictCom4(1)", &f.PictCom4, 1, &f.Command17, true},
        {"PictCom4(8)", &f.PictCom4, 8, &f.Command41, false},
        {"PictCom5(0)", &f.PictCom5, 0, &f.Command3, false},
        {"PictCom7(1)", &f.PictCom7, 1, &f.Command38, false},
    };
    for (const Case& c : cases) {
        Bar& bar = *c.bar;
        // Setting the pressed face directly stands for a button held down, without running any
        // press handler.
        bar[c.index].setPicture(PressedFace(*c.twin));   // the button held down
        background();
        EXPECT_EQ(bar[c.index].picture(), PressedFace(*c.twin)) << c.what << ": the sweep keeps it";
        move(bar, c.index);
        EXPECT_EQ(bar[c.index].picture(), c.hoverReplacesPressed ? HoverFace(*c.twin) : PressedFace(*c.twin))
            << c.what;
        // Each case ends on the normal face with the hover code cleared, so the next case starts
        // from the same state.
        bar[c.index].setPicture(NormalFace(*c.twin));
        background();
    }
}

// These elements have no hover face of their own. Moving onto one still sets its code (PictCom7(5)
// gives 705) and restores the lit PictCom6(6). Its own picture must stay exactly as it was.
TEST_F(PictureButtons, ElementsWithoutHoverFaceSetTheirCodeAndClearTheOthers)
{
    struct Case { Bar* bar; int index; int code; };
    for (const Case& c : {Case{&f.PictCom1, 6, 106}, Case{&f.PictCom1, 7, 107}, Case{&f.PictCom2, 9, 209},
                          Case{&f.PictCom2, 21, 221}, Case{&f.PictCom5, 2, 502}, Case{&f.PictCom7, 2, 702},
                          Case{&f.PictCom7, 5, 705}}) {
        Bar& bar = *c.bar;
        const forms::Picture own = bar[c.index].picture();
        move(f.PictCom2, 11);
        move(f.PictCom6, 6);
        move(bar, c.index);
        EXPECT_EQ(f.vHoverCode, c.code);
        EXPECT_EQ(bar[c.index].picture(), own);
        EXPECT_EQ(f.PictCom6[6].picture(), NormalFace(f.Command27)) << c.code;
    }
}

// The greyed face comes from DisabledFace for the same bar and index. The ASSERT_TRUE requires it
// to be a non-empty picture, so a missing greyed face fails here instead of passing the later
// equality checks vacuously.
TEST_F(PictureButtons, DisabledLooksSurviveHoverReleaseAndSweep)
{
    // No news yet: the editor and templates tabs and the news commands are disabled; no site is
    // selected: the open-site button is greyed; the revert button starts greyed; the
    // site-information tool starts greyed with its twin disabled.
    ASSERT_FALSE(f.PictCom[1].enabled());
    struct Case { const char* what; Bar* bar; int index; };
    const Case cases[] = {
        {"PictCom(1)", &f.PictCom, 1},   {"PictCom(2)", &f.PictCom, 2},
        {"PictCom1(1)", &f.PictCom1, 1}, {"PictCom1(4)", &f.PictCom1, 4},
        {"PictCom2(20)", &f.PictCom2, 20}, {"PictCom4(2)", &f.PictCom4, 2},
        {"PictCom6(7)", &f.PictCom6, 7},
    };
    for (const Case& c : cases) {
        Bar& bar = *c.bar;
        const forms::Picture greyed = app::DisabledFace(f, bar, c.index);
        ASSERT_TRUE(greyed) << c.what;
        ASSERT_EQ(bar[c.index].picture(), greyed) << c.what;
        // Another button is lit first, then the greyed one is hovered, released and swept. None of
        // these three steps may replace the greyed face.
        move(f.PictCom, 5);
        move(bar, c.index);
        up(bar, c.index);
        background();
        EXPECT_EQ(bar[c.index].picture(), greyed) << c.what;
    }
}

// The twin's enabled state gates both directions. While Command27 is disabled, neither the sweep
// nor a release takes a hover face off. Once enabled, the sweep restores the normal face. Disabled
// again, a hover still records code 606 but shows no hover face.
TEST_F(PictureButtons, SiteToolsFollowTheirTwinsEnabledState)
{
    // A tool whose twin is disabled keeps even a hover face; once enabled it lights up again.
    f.Command27.setEnabled(false);
    f.PictCom6[6].setPicture(HoverFace(f.Command27));
    background();
    EXPECT_EQ(f.PictCom6[6].picture(), HoverFace(f.Command27));
    up(f.PictCom6, 6);
    EXPECT_EQ(f.PictCom6[6].picture(), HoverFace(f.Command27));
    f.Command27.setEnabled(true);
    background();
    EXPECT_EQ(f.PictCom6[6].picture(), NormalFace(f.Command27));
    f.Command27.setEnabled(false);
    move(f.PictCom6, 6);
    EXPECT_EQ(f.PictCom6[6].picture(), NormalFace(f.Command27));
    EXPECT_EQ(f.vHoverCode, 606);
}

// Each button is released with each of the button values 1, 2 and 4, so 16 rows give 48 checks.
// backToNormal says whether release restores the normal face or keeps the pressed one.
TEST_F(PictureButtons, ReleaseByBar)
{
    struct Case {
        const char* what;
        Bar* bar;
        int index;
        const forms::PictureSlots* twin;
        bool backToNormal;
    };
    const Case cases[] = {
        {"PictCom(5)", &f.PictCom, 5, &f.Command4, true},
        {"PictCom(7)", &f.PictCom, 7, &f.Command1, true},
        {"PictCom(8)", &f.PictCom, 8, &f.ComSaveOptions, false},
        {"PictCom(3) tab", &f.PictCom, 3, &f.Option9, false},
        {"PictCom1(0)", &f.PictCom1, 0, &f.Command18, true},
        {"PictCom1(5)", &f.PictCom1, 5, &f.Command33, true},
        {"PictCom2(2) tab", &f.PictCom2, 2, &f.Option5, false},
        {"PictCom2(6)", &f.PictCom2, 6, &f.Command5, true},
        {"PictCom2(17)", &f.PictCom2, 17, &f.ComDir, true},
        {"PictCom2(19)", &f.PictCom2, 19, &f.ComSaveNews, true},
        {"PictCom5(0)", &f.PictCom5, 0, &f.Command3, true},
        {"PictCom5(1)", &f.PictCom5, 1, &f.Command39, true},
        {"PictCom6(0)", &f.PictCom6, 0, &f.Command24, true},
        {"PictCom6(7)", &f.PictCom6, 7, &f.Command40, false},
        {"PictCom7(0)", &f.PictCom7, 0, &f.Check21, false},
        {"PictCom7(1)", &f.PictCom7, 1, &f.Command38, true},
    };
    // Command24 and Command40 are enabled so that their rows, PictCom6(0) and PictCom6(7), are
    // tested under the release rule rather than as greyed buttons.
    f.Command24.setEnabled(true);
    f.Command40.setEnabled(true);
    for (const Case& c : cases)
        for (int button : {1, 2, 4}) {
            Bar& bar = *c.bar;
            // The code is sampled before the release to check that a release never changes the
            // hover code.
            const int code = f.vHoverCode;
            bar[c.index].setPicture(PressedFace(*c.twin));
            up(bar, c.index, button);
            EXPECT_EQ(bar[c.index].picture(), c.backToNormal ? NormalFace(*c.twin) : PressedFace(*c.twin))
                << c.what << " released with button " << button;
            EXPECT_EQ(f.vHoverCode, code) << c.what;
            bar[c.index].setPicture(NormalFace(*c.twin));
        }
}

// On the settings panel a release restores the normal face even while the twin is disabled. The
// hover step, by contrast, lights the button only once Command3 is enabled again.
TEST_F(PictureButtons, DisabledTwinDoesNotHoldBackTheSettingsPanelRelease)
{
    f.Command3.setEnabled(false);
    f.PictCom5[0].setPicture(PressedFace(f.Command3));
    up(f.PictCom5, 0);
    EXPECT_EQ(f.PictCom5[0].picture(), NormalFace(f.Command3));
    // A disabled twin's button takes no hover face; enabled again, it lights up.
    move(f.PictCom5, 0);
    EXPECT_EQ(f.PictCom5[0].picture(), NormalFace(f.Command3));
    f.Command3.setEnabled(true);
    move(f.PictCom5, 0);
    EXPECT_EQ(f.PictCom5[0].picture(), HoverFace(f.Command3));
}

// While disabled, the revert button PictCom2(20) shows ComLoadDirList's pressed face as its greyed
// look. Hovering it still records code 220 and restores PictCom2(11).
TEST_F(PictureButtons, RevertButtonLightsUpOnlyWhenEnabled)
{
    Bar& bar = f.PictCom2;
    move(bar, 11);
    move(bar, 20);
    EXPECT_EQ(bar[20].picture(), PressedFace(f.ComLoadDirList)) << "greyed look kept";
    EXPECT_EQ(f.vHoverCode, 220);
    EXPECT_EQ(bar[11].picture(), NormalFace(f.ComMyBaza));
    // An edit of the short news enables it.
    f.Text2.setText(QStringLiteral("изменено"));
    ASSERT_EQ(bar[20].picture(), NormalFace(f.ComLoadDirList));
    move(bar, 20);
    EXPECT_EQ(bar[20].picture(), HoverFace(f.ComLoadDirList));
    up(bar, 20);
    EXPECT_EQ(bar[20].picture(), HoverFace(f.ComLoadDirList)) << "no release rule";
    background();
    EXPECT_EQ(bar[20].picture(), NormalFace(f.ComLoadDirList));
}

// PictCom4(0) can show either Check20's faces or ComLOADnews's faces. The hover and sweep steps
// must stay within the look the button currently shows, not switch it back to Check20.
TEST_F(PictureButtons, SiteSettingsButtonKeepsTheLookItShows)
{
    Bar& bar = f.PictCom4;
    // Narrow look, kept with ComLOADnews.
    bar[0].setPicture(NormalFace(f.ComLOADnews));
    move(bar, 0);
    EXPECT_EQ(bar[0].picture(), HoverFace(f.ComLOADnews));
    background();
    EXPECT_EQ(bar[0].picture(), NormalFace(f.ComLOADnews));
    // Ticked: the selected face of either look takes no hover face.
    for (const forms::PictureSlots* look : {static_cast<const forms::PictureSlots*>(&f.Check20),
                                            static_cast<const forms::PictureSlots*>(&f.ComLOADnews)}) {
        bar[0].setPicture(PressedFace(*look));
        move(bar, 0);
        EXPECT_EQ(bar[0].picture(), PressedFace(*look));
        EXPECT_EQ(f.vHoverCode, 400);
    }
}

// The caption of Command21 decides the look of PictCom4(5). With the black-list caption, normal is
// ComVIDucoz's hover face and hover is ComVID5678's hover face. Faces of Command21's own look are
// then neither lit nor restored.
TEST_F(PictureButtons, BlackListButtonFollowsTheCaptionsLook)
{
    Bar& bar = f.PictCom4;
    f.Command21.setEnabled(true);   // a site that can be moved is selected
    // The black-list look: normal kept with ComVIDucoz, hover and greyed with ComVID5678.
    f.Command21.setCaption(QStringLiteral("Перенести в БС"));
    bar[5].setPicture(HoverFace(f.ComVIDucoz));
    move(bar, 5);
    EXPECT_EQ(bar[5].picture(), HoverFace(f.ComVID5678));
    background();
    EXPECT_EQ(bar[5].picture(), HoverFace(f.ComVIDucoz));
    // A face of the other look is neither lit nor restored.
    bar[5].setPicture(NormalFace(f.Command21));
    move(bar, 5);
    EXPECT_EQ(bar[5].picture(), NormalFace(f.Command21));
    bar[5].setPicture(HoverFace(f.Command21));
    background();
    EXPECT_EQ(bar[5].picture(), HoverFace(f.Command21));
    // The all-sites look, and its greyed face after a move.
    f.Command21.setCaption(QStringLiteral("Перенести в ЧС"));
    background();
    EXPECT_EQ(bar[5].picture(), NormalFace(f.Command21));
    move(bar, 5);
    EXPECT_EQ(bar[5].picture(), HoverFace(f.Command21));
    bar[5].setPicture(PressedFace(f.Command21));
    move(bar, 5);
    background();
    EXPECT_EQ(bar[5].picture(), PressedFace(f.Command21));
}

// PictCom4(3) starts selected, showing Option10's pressed face, and keeps it under hover. The
// other list-mode tab, PictCom4(4), lights with Option11's hover face.
TEST_F(PictureButtons, SiteListTabsAndNewsSteps)
{
    Bar& bar = f.PictCom4;
    ASSERT_EQ(bar[3].picture(), PressedFace(f.Option10)) << "the list of all sites is selected at start";
    move(bar, 3);
    EXPECT_EQ(bar[3].picture(), PressedFace(f.Option10));
    move(bar, 4);
    EXPECT_EQ(bar[4].picture(), HoverFace(f.Option11));
    // The step buttons light up only from their normal face (with a news on either side).
    f.Command7.setEnabled(true);
    f.Command8.setEnabled(true);
    for (int i : {6, 7}) {
        // The static_cast gives both operands of the conditional the same type,
        // forms::PictureSlots&, so the expression yields a reference to either twin.
        const forms::PictureSlots& twin = i == 6 ? static_cast<forms::PictureSlots&>(f.Command7) : f.Command8;
        bar[i].setPicture(NormalFace(twin));
        move(bar, i);
        EXPECT_EQ(bar[i].picture(), HoverFace(twin));
        bar[i].setPicture(PressedFace(twin));
        move(bar, i);
        EXPECT_EQ(bar[i].picture(), PressedFace(twin));
    }
}

// Each listed control must have a MouseMove handler, which the ASSERT checks. Calling it with
// zeros must clear the code to -1 and restore the lit PictCom2(5). The list mixes frames, labels,
// lists, text boxes and individual array elements.
TEST_F(PictureButtons, ResetSurfacesClearTheHoverLookOtherControlsDoNot)
{
    forms::Control* resets[] = {&f.FrameNews, &f.Frame3,  &f.Frame5, &f.Frame7, &f.Frame10,  &f.Frame16,
                                &f.Frame17,   &f.Frame24, &f.Frame25, &f.Label1, &f.LabS,    &f.Text6,
                                &f.List6,     &f.List7,   &f.List8,  &f.ListFiltrNews, &f.ListNoFO, &f.Text2,
                                &f.Text3,     &f.Text4,   &f.Text5,  &f.Text7,  &f.Text8,    &f.Text9,
                                &f.Text11,    &f.Text12,  &f.PictCom3[0], &f.PictCom3[4], &f.Label_[0], &f.Label_[44],
                                &f.ComProg[0], &f.ComProgS[47], &f.CheckProg[23], &f.Image2, &f.Label6, &f.Label7,
                                &f.Label8,    &f.Label9,  &f.Label10};
    for (forms::Control* c : resets) {
        move(f.PictCom2, 5);
        ASSERT_TRUE(c->MouseMove) << c->fullName().toStdString();
        c->MouseMove(0, 0, 0, 0);
        EXPECT_EQ(f.vHoverCode, -1) << c->fullName().toStdString();
        EXPECT_EQ(f.PictCom2[5].picture(), NormalFace(f.Command6)) << c->fullName().toStdString();
    }
    // A combo box or the title box is no reset surface: the hover face stays.
    move(f.PictCom2, 5);
    // Combo2 and Text1 may have no handler, so the call is guarded. Either way the hover face and
    // code 205 must survive.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&f.Combo2, &f.Text1})
        if (c->MouseMove) c->MouseMove(0, 0, 0, 0);
    EXPECT_EQ(f.PictCom2[5].picture(), HoverFace(f.Command6));
    EXPECT_EQ(f.vHoverCode, 205);
}

TEST_F(PictureButtons, SweepOnlyRestoresOthersAndRunsTwiceAlike)
{
    for (const Button& b : Hoverable) (*b.bar)[b.index].setPicture(HoverFace(*b.twin));
    // Code 0 belongs to PictCom(0), which is not in Hoverable, so the sweep must restore every
    // listed button.
    f.vHoverCode = 0;   // PictCom(0)'s code: every lit button goes
    ui::RestoreButtonFaces(f);
    for (const Button& b : Hoverable)
        EXPECT_EQ((*b.bar)[b.index].picture(), NormalFace(*b.twin)) << b.what;
    // The code of the button under the mouse keeps that one; a code without button, none.
    for (int code : {105, 703}) {
        for (const Button& b : Hoverable) (*b.bar)[b.index].setPicture(HoverFace(*b.twin));
        f.vHoverCode = code;
        ui::RestoreButtonFaces(f);
        ui::RestoreButtonFaces(f);
        for (const Button& b : Hoverable)
            EXPECT_EQ((*b.bar)[b.index].picture(), b.code == code ? HoverFace(*b.twin) : NormalFace(*b.twin))
                << b.what << " with code " << code;
    }
}

TEST_F(PictureButtons, PressThenReleaseThenHoverOnTheExitButton)
{
    // The queued vbNo answers the exit confirmation, so the window stays open. The ASSERT then
    // checks that a message box was actually shown by the press.
    pf.platform().answers.push_back(rt::vbNo);   // "Вы точно хотите выйти?"
    move(f.PictCom, 7);
    f.PictCom[7].MouseDown(1, 0, 0, 0);
    ASSERT_FALSE(pf.platform().boxes.empty());
    // After the release the exit button must be back on its normal face, and a fresh hover must
    // light it again.
    up(f.PictCom, 7);
    EXPECT_EQ(f.PictCom[7].picture(), NormalFace(f.Command1));
    move(f.PictCom, 7);
    EXPECT_EQ(f.PictCom[7].picture(), HoverFace(f.Command1));
}

} // namespace
