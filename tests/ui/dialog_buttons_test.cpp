// The dialogs' picture buttons: each window's own hover code and restore sweep, its reset
// controls, and the presses and releases that belong to the protocol.
#include "app/Faces.h"
#include "app/Form1.h"
#include "app/Form3.h"
#include "programs/Form4.h"
#include "sitebase/Form5.h"
#include "support/TestSupport.h"
#include "ui/ButtonTable.h"
#include "ui/DialogButtons.h"
#include "web/Form6.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace button_table;
using app::HoverFace;
using app::NormalFace;
using app::PressedFace;

using Dialogs = MainWindow;

// Fixture for the dialog that f.form3() returns. It holds the dialog's picture-button bars, each
// button's twin command, and the hover code the dialog keeps in vHoverCode.
class MultiPageDialog : public Dialogs {
protected:
    // Set in SetUp to point into the fixture's window f, so it is valid only within one test.
    Form3* d = nullptr;
    void SetUp() override
    {
        Dialogs::SetUp();
        d = &f.form3();
        // Index 5 must exist on Pict3Com4 and on Pict3Com6, because the table and the cases below
        // reach Pict3Com4(5) and Pict3Com6(5). An assertion in SetUp stops the test before any
        // out-of-range access.
        ASSERT_TRUE(d->Pict3Com4.exists(5) && d->Pict3Com6.exists(5)) << "the load did not create the buttons";
        // The delete button Pict3Com4(2) starts from an enabled twin and that twin's normal face,
        // so the shared tests treat it like any other button.
        // DeleteButtonIsLeftAloneWhileItsTwinIsDisabled undoes both to test the greyed case.
        d->Command17.setEnabled(true);
        d->Pict3Com4[2].setPicture(NormalFace(d->Command17));
    }
    // One row per twinned button: display name, bar, index, expected hover code and twin. The code
    // is the bar's number times 100 plus the index, with the unnumbered bar counting as 0. So
    // Pict3Com4 index 2 gives 402 and Pict3Com(2) gives 2. Two rows may share a twin: Pict3Com3(1)
    // and (2) both use Command15.
    std::vector<Button> all() const
    {
        Form3& x = *d;
        return {{"Pict3Com(0)", &x.Pict3Com, 0, 0, &x.Command2},       {"Pict3Com(2)", &x.Pict3Com, 2, 2, &x.Command1},
                {"Pict3Com1(0)", &x.Pict3Com1, 0, 100, &x.Command5},   {"Pict3Com2(0)", &x.Pict3Com2, 0, 200, &x.Command6},
                {"Pict3Com2(5)", &x.Pict3Com2, 5, 205, &x.Command11},  {"Pict3Com3(0)", &x.Pict3Com3, 0, 300, &x.Command14},
                {"Pict3Com3(1)", &x.Pict3Com3, 1, 301, &x.Command15},  {"Pict3Com3(2)", &x.Pict3Com3, 2, 302, &x.Command15},
                {"Pict3Com4(0)", &x.Pict3Com4, 0, 400, &x.Command20},  {"Pict3Com4(1)", &x.Pict3Com4, 1, 401, &x.Command16},
                {"Pict3Com4(2)", &x.Pict3Com4, 2, 402, &x.Command17},  {"Pict3Com4(3)", &x.Pict3Com4, 3, 403, &x.Command18},
                {"Pict3Com5(0)", &x.Pict3Com5, 0, 500, &x.Command22},  {"Pict3Com5(4)", &x.Pict3Com5, 4, 504, &x.Command28},
                {"Pict3Com5(5)", &x.Pict3Com5, 5, 505, &x.Command27},  {"Pict3Com6(0)", &x.Pict3Com6, 0, 600, &x.Command29},
                {"Pict3Com6(5)", &x.Pict3Com6, 5, 605, &x.Command35},  {"Pict3Com7(0)", &x.Pict3Com7, 0, 700, &x.Command12}};
    }
    void lightAll()
    {
        // Lights every twinned button at once, so a later move or sweep can be checked for taking
        // each one back.
        for (const Button& b : all()) (*b.bar)[b.index].setPicture(HoverFace(*b.twin));
    }
};

TEST_F(MultiPageDialog, EveryButtonLightsUpAndTheDialogTakesItBack)
{
    for (const Button& b : all()) {
        Bar& bar = *b.bar;
        // The load leaves element 0 its own design picture; one press-free round gives the
        // twin's normal face.
        bar[b.index].setPicture(NormalFace(*b.twin));
        move(bar, b.index);
        EXPECT_EQ(d->vHoverCode, b.code) << b.what;
        EXPECT_EQ(bar[b.index].picture(), HoverFace(*b.twin)) << b.what;
        // A movement over the dialog itself is the sweep. It must reset the code to -1 and turn
        // the hover face back into the normal one.
        d->MouseMove(0, 0, 0, 0);
        EXPECT_EQ(d->vHoverCode, -1) << b.what;
        EXPECT_EQ(bar[b.index].picture(), NormalFace(*b.twin)) << b.what;
    }
}

TEST_F(MultiPageDialog, OnlyTheButtonUnderTheMouseKeepsItsHoverFaceOnEveryPage)
{
    const std::vector<Button> buttons = all();
    for (const Button& under : buttons) {
        lightAll();
        move(*under.bar, under.index);
        // `&b == &under` compares addresses, which works because both loops walk the same vector.
        // Comparing faces would not tell Pict3Com3(1) from Pict3Com3(2), since they share a twin.
        for (const Button& b : buttons)
            EXPECT_EQ((*b.bar)[b.index].picture(), &b == &under ? HoverFace(*b.twin) : NormalFace(*b.twin))
                << "under " << under.what << ": " << b.what;
    }
    // The main window's hover code is not the dialog's.
    EXPECT_EQ(f.vHoverCode, -1);
}

TEST_F(MultiPageDialog, PressedFacesStayThroughMovementAndSweep)
{
    for (const Button& b : all()) {
        Bar& bar = *b.bar;
        // A pressed face is replaced neither by the hover face on entry nor by the normal face in
        // the sweep. The hover code still follows the mouse.
        bar[b.index].setPicture(PressedFace(*b.twin));
        move(bar, b.index);
        EXPECT_EQ(bar[b.index].picture(), PressedFace(*b.twin)) << b.what;
        EXPECT_EQ(d->vHoverCode, b.code) << b.what;
        d->MouseMove(0, 0, 0, 0);
        EXPECT_EQ(bar[b.index].picture(), PressedFace(*b.twin)) << b.what;
    }
}

TEST_F(MultiPageDialog, PicturesWithoutTwinSetTheirCodeAndClearTheRest)
{
    struct Case { Bar* bar; int index; int code; };
    // These three pictures have no twin; their codes still follow the bar-times-100 rule (303,
    // 404, 405). Their own picture is captured first and must be unchanged after the move, while
    // every twinned button is swept back to normal.
    for (const Case& c : {Case{&d->Pict3Com3, 3, 303}, Case{&d->Pict3Com4, 4, 404}, Case{&d->Pict3Com4, 5, 405}}) {
        const forms::Picture own = (*c.bar)[c.index].picture();
        lightAll();
        move(*c.bar, c.index);
        EXPECT_EQ(d->vHoverCode, c.code);
        EXPECT_EQ((*c.bar)[c.index].picture(), own);
        for (const Button& b : all()) EXPECT_EQ((*b.bar)[b.index].picture(), NormalFace(*b.twin)) << b.what;
    }
}

TEST_F(MultiPageDialog, DeleteButtonIsLeftAloneWhileItsTwinIsDisabled)
{
    Bar& bar = d->Pict3Com4;
    // With Command17 disabled, bar[2] shows ComLoadSoft's picture. Moving from 1 to 2 still sets
    // code 402 and restores bar[1], but bar[2] keeps the greyed picture.
    d->Command17.setEnabled(false);
    bar[2].setPicture(d->ComLoadSoft.picture());   // the greyed look
    move(bar, 1);
    move(bar, 2);
    EXPECT_EQ(d->vHoverCode, 402);
    EXPECT_EQ(bar[2].picture(), d->ComLoadSoft.picture());
    EXPECT_EQ(bar[1].picture(), NormalFace(d->Command16));
    // A hover face left on it from before is not taken back either.
    bar[2].setPicture(HoverFace(d->Command17));
    // The sweep also skips bar[2] while its twin is disabled.
    d->MouseMove(0, 0, 0, 0);
    EXPECT_EQ(bar[2].picture(), HoverFace(d->Command17));
}

TEST_F(MultiPageDialog, ResetControlsClearOthersDoNot)
{
    Form3& x = *d;
    // Controls whose movement handler must act as the dialog's sweep. Each round lights
    // Pict3Com5(1), code 501, and expects the handler to clear both the code and the face.
    forms::Control* resets[] = {&x.Frame1, &x.Picture1, &x.Check1, &x.Check2, &x.Check3, &x.Frame2,
                                &x.FrameEngine, &x.FramePath, &x.FrameSiteState, &x.FrameUserState,
                                &x.Frame3, &x.Label4, &x.Image2, &x.Frame4, &x.Label1, &x.Image1,
                                &x.Frame6, &x.ComProg0, &x.Label9, &x.Text1, &x.Text2, &x.Text3,
                                &x.Frame12, &x.Frame13};
    for (forms::Control* c : resets) {
        x.Pict3Com5[1].setPicture(NormalFace(x.Command23));
        move(x.Pict3Com5, 1);
        // An empty handler means the control is no reset, so it fails here instead of being
        // called.
        ASSERT_TRUE(c->MouseMove) << c->fullName().toStdString();
        c->MouseMove(0, 0, 0, 0);
        EXPECT_EQ(x.vHoverCode, -1) << c->fullName().toStdString();
        EXPECT_EQ(x.Pict3Com5[1].picture(), NormalFace(x.Command23)) << c->fullName().toStdString();
    }
    move(x.Pict3Com5, 1);
    // The combo boxes may have no handler. If they have one, it must leave Pict3Com5(1)'s hover
    // face and code 501 in place.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&x.Combo1, &x.Combo7, &x.Combo8})
        if (c->MouseMove) c->MouseMove(0, 0, 0, 0);
    EXPECT_EQ(x.Pict3Com5[1].picture(), HoverFace(x.Command23));
    EXPECT_EQ(x.vHoverCode, 501);
}

TEST_F(MultiPageDialog, CloseButtonReleaseAndWebSitePress)
{
    Form3& x = *d;
    x.Pict3Com[0].setPicture(PressedFace(x.Command2));
    // Releasing the close button turns its pressed face back into Command2's normal face.
    x.Pict3Com[0].MouseUp(1, 0, 0, 0);
    EXPECT_EQ(x.Pict3Com[0].picture(), NormalFace(x.Command2));
    // The web-site button: pressed, the page opens, normal at once; the next movement lights it.
    x.Pict3Com[2].MouseDown(2, 0, 0, 0);
    // The test platform records each opened page, and exactly one entry shows the press opened the
    // page once.
    EXPECT_EQ(pf.platform().opened.size(), 1);
    EXPECT_EQ(x.Pict3Com[2].picture(), NormalFace(x.Command1));
    move(x.Pict3Com, 2);
    EXPECT_EQ(x.Pict3Com[2].picture(), HoverFace(x.Command1));
    // The dialog is still loaded, so neither the release nor the press closed it.
    EXPECT_TRUE(x.loaded());
}

// ---- The chooser, the add-sites dialog and the progress window -------------------------------

TEST_F(Dialogs, ChooserButtonsAndResetControls)
{
    Form4& d = f.form4();
    ASSERT_TRUE(d.Pict4Com.exists(3));
    Bar& bar = d.Pict4Com;
    // Element 0 is given Command1's normal face first, so after the mouse moves to element 1 it
    // can be compared with that face.
    bar[0].setPicture(NormalFace(d.Command1));
    move(bar, 0);
    move(bar, 1);
    EXPECT_EQ(bar[1].picture(), HoverFace(d.Command3));
    EXPECT_EQ(bar[0].picture(), NormalFace(d.Command1));
    // In the chooser the hover code is the index alone: Pict4Com(1) gives 1.
    EXPECT_EQ(d.vHoverCode, 1);
    // The options panel has no twin: its code clears the others, its picture stays.
    const forms::Picture panel = bar[2].picture();
    move(bar, 2);
    EXPECT_EQ(d.vHoverCode, 2);
    EXPECT_EQ(bar[2].picture(), panel);
    EXPECT_EQ(bar[1].picture(), NormalFace(d.Command3));
    // Pressing the panel leaves its picture unchanged, just as movement does.
    bar[2].MouseDown(1, 0, 0, 0);
    EXPECT_EQ(bar[2].picture(), panel);
    // The lists without movement handling keep the hover look; the window and the reset
    // controls clear it.
    std::vector<std::pair<QString, std::function<void()>>> resets = {{"Form4", [&d] { d.MouseMove(0, 0, 0, 0); }}};
    for (forms::Control* c : std::initializer_list<forms::Control*>{&d.Check1, &d.Check2, &d.Dir1, &d.File1,
                                                                     &d.File2, &d.File3, &d.Frame2, &d.Image1,
                                                                     &d.Label1, &d.Label2, &d.Text1})
        resets.push_back({c->fullName(), [c] { c->MouseMove(0, 0, 0, 0); }});
    for (const auto& [name, over] : resets) {
        // Each round relights Pict4Com(3) (twin Command2) and runs the plain lists' handlers where
        // they exist. The assertion then proves the hover face survived them before the reset is
        // tried.
        move(bar, 3);
        for (forms::Control* plain : std::initializer_list<forms::Control*>{&d.List1, &d.Drive1})
            if (plain->MouseMove) plain->MouseMove(0, 0, 0, 0);
        ASSERT_EQ(bar[3].picture(), HoverFace(d.Command2));
        over();
        EXPECT_EQ(d.vHoverCode, -1) << name.toStdString();
        EXPECT_EQ(bar[3].picture(), NormalFace(d.Command2)) << name.toStdString();
    }
    // A pressed button keeps its face.
    bar[1].setPicture(PressedFace(d.Command3));
    move(bar, 1);
    d.MouseMove(0, 0, 0, 0);
    EXPECT_EQ(bar[1].picture(), PressedFace(d.Command3));
    // The chooser's sweep never touches the main window's code, which stays -1.
    EXPECT_EQ(f.vHoverCode, -1);
}

TEST_F(Dialogs, AddSitesButtonsAndResetControls)
{
    Form5& d = f.form5();
    ASSERT_TRUE(d.Pict5Com.exists(1));
    Bar& bar = d.Pict5Com;
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&d.Command3, &d.Label1, &d.Label2, &d.Label3, &d.Text1}) {
        bar[0].setPicture(NormalFace(d.Command1));
        // Moving from 1 to 0 checks both directions at once: 0 lights up and 1 goes back to
        // normal.
        move(bar, 1);
        move(bar, 0);
        EXPECT_EQ(bar[0].picture(), HoverFace(d.Command1));
        EXPECT_EQ(bar[1].picture(), NormalFace(d.Command2));
        c->MouseMove(0, 0, 0, 0);
        EXPECT_EQ(d.vHoverCode, -1);
        EXPECT_EQ(bar[0].picture(), NormalFace(d.Command1)) << c->fullName().toStdString();
    }
    // With no addresses the OK press does nothing; the release gives the normal face back.
    bar[1].MouseDown(1, 0, 0, 0);
    EXPECT_EQ(bar[1].picture(), PressedFace(d.Command2));
    move(bar, 1);
    EXPECT_EQ(bar[1].picture(), PressedFace(d.Command2));
    bar[1].MouseUp(1, 0, 0, 0);
    EXPECT_EQ(bar[1].picture(), NormalFace(d.Command2));
}

TEST_F(Dialogs, ProgressWindowButtonAndResetControls)
{
    Form6& d = f.form6();
    Bar& bar = d.Pict6Com;
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&d.Command1, &d.Label1, &d.Label2, &d.Label3, &d.List1}) {
        bar[0].setPicture(NormalFace(d.Command2));
        move(bar, 0);
        // The single cancel button has hover code 0.
        EXPECT_EQ(d.vHoverCode, 0);
        EXPECT_EQ(bar[0].picture(), HoverFace(d.Command2));
        c->MouseMove(0, 0, 0, 0);
        EXPECT_EQ(d.vHoverCode, -1);
        EXPECT_EQ(bar[0].picture(), NormalFace(d.Command2)) << c->fullName().toStdString();
    }
    // Cancel with the right button: the pressed face, then the twin closes the window.
    bar[0].MouseDown(2, 0, 0, 0);
    // The pressed face is set even though the twin's action then unloads the dialog. loaded()
    // returning false confirms the window closed.
    EXPECT_EQ(bar[0].picture(), PressedFace(d.Command2));
    EXPECT_FALSE(d.loaded());
}

} // namespace
