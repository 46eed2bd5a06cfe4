// The programs panel on the whole program: the programs file read into the slots and written
// back byte for byte, the grid of the edit mode, the packing of the shown slots, launching.
#include "programs/ProgramsWindow.h"

#include "app/Form3.h"
#include "runtime/Runtime.h"

#include <gtest/gtest.h>

namespace {

using programs_test::Window;

// Reads the fixture programs file through a fresh Window and checks that each slot's fields come
// back whole, with leading and trailing blanks, commas and quotes kept, so the read takes each
// field as a full line.
TEST(ProgramsFile, SlotsAreReadWholeLineByLine)
{
    Window w;
    Form1& f = w.f();
    EXPECT_EQ(f.ComProgS[0].toolTipText(), "C:\\Program Files\\Edit\\edit.exe");
    EXPECT_EQ(f.CheckProg[0].caption(), "SOFT_edit.jpg");
    EXPECT_EQ(f.ComProg[0].caption(), " Ред, актор");
    EXPECT_EQ(f.ComProg[0].toolTipText(), "Say \"hi\", twice ");
    EXPECT_EQ(f.CheckProg[0].value(), 1);
    // Nothing shifted after the commas, quotes and blanks.
    EXPECT_EQ(f.ComProg[9].caption(), "Девять");
    // Slot 24 starts the web rows; its stored target keeps the scheme, "www" and closing slash
    // that the editor page strips from what it shows.
    EXPECT_EQ(f.ComProgS[24].toolTipText(), "http://www.site.ru/");
    EXPECT_EQ(f.ComProg[24].toolTipText(), "site");
    EXPECT_EQ(f.CheckProg[29].value(), 1);
    EXPECT_EQ(f.CheckProg[47].caption(), "FO_(Нет)");
}

// A picture is attached only when the stored name matches an existing file under Pict; each listed
// slot lacks one for a different reason.
TEST(ProgramsFile, PicturesOnlyForNamesOfExistingFiles)
{
    Window w;
    Form1& f = w.f();
    ASSERT_TRUE(f.ComProg[0].picture());
    EXPECT_EQ(f.ComProg[0].picture()->file, w.pf.path("Pict/SOFT_edit.jpg"));
    // "(Нет)" in either spelling of the prefix, an empty name, a name differing only in case
    // and a missing file: no picture, and never the previous slot's.
    for (int slot : {1, 9, 10, 11, 24, 25, 29})
        EXPECT_FALSE(f.ComProg[slot].picture()) << "slot " << slot;
}

// Each edit-mode switch saves the programs file, so both directions must reproduce the fixture
// byte for byte; Check21 is 1 inside edit mode and 0 outside it.
TEST(ProgramsFile, EditModeSwitchesRewriteTheSameBytes)
{
    Window w;
    w.toggleEditMode();
    ASSERT_EQ(w.f().Check21.value(), 1);
    EXPECT_EQ(w.programsFile(), programs_test::fixtureBytes());
    const QByteArray bytes = w.programsFile();
    // A slot record is five lines (flag at offset 4, as the flag test below reads it), so 48 slots
    // give 240 line ends; the 241st is the empty line the file ends with.
    EXPECT_EQ(bytes.count("\r\n"), 241);
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
    w.toggleEditMode();
    EXPECT_EQ(w.f().Check21.value(), 0);
    EXPECT_EQ(w.programsFile(), programs_test::fixtureBytes());
}

// Lines after slot 47's record are not kept: opening the panel reads only the slot records and
// saving writes only those, so the file shrinks back to the fixture.
TEST(ProgramsFile, LinesAfterTheLastSlotAreIgnored)
{
    Window w;
    w.pf.writeBytes("DateKP/Programs.kpb", programs_test::fixtureBytes() + "junk\r\nmore\r\n");
    w.f().ComPROGpanel.press();
    w.f().ComSavePROG.press();
    EXPECT_EQ(w.programsFile(), programs_test::fixtureBytes());
}

// The save on the edit-mode switch fails, yet exactly one critical box is shown, with numbered
// error 20, and the panel is rebuilt afterwards.
TEST(ProgramsFile, SaveFailureIsNumberedErrorTwentyAndTheRebuildStillRuns)
{
    Window w;
    // Every write to this path fails, so the fixture bytes on disk stay as they were.
    w.fake().failingWrites.insert(w.pf.path("DateKP/Programs.kpb"));
    w.f().ComProg[5].setCaption("changed");
    w.toggleEditMode();
    ASSERT_EQ(w.fake().boxes.size(), 1);
    EXPECT_EQ(w.fake().lastBox().text, "Произошла ошибка № 20");
    EXPECT_EQ(w.fake().lastBox().title, "Kipora KR v 2.7.1 - Критическая ошибка");
    EXPECT_EQ(w.fake().lastBox().icon(), rt::vbCritical);
    EXPECT_EQ(w.programsFile(), programs_test::fixtureBytes());
    // The rebuild shows what the file holds, in edit mode.
    EXPECT_EQ(w.f().ComProg[5].caption(), "");
    EXPECT_TRUE(w.f().ComProgS[5].visible());
}

// Expected edit-mode geometry of one slot: the launch button, the "..." button to its right and
// the shown-flag box below that.
struct GridPlace {
    int slot;
    int left, top, width;   // launch button
    int sLeft, sTop;        // "..." button
    int cLeft, cTop;        // shown-flag box
};

// After widening, edit mode puts every slot on a fixed grid: program rows step 1380 per column
// with 900-wide buttons ((15300 - 120) / 11 for slot 11), web rows step 2760 with 2280-wide
// buttons ((13920 - 120) / 5 for slot 29). The "..." button sits 30 past the launch button (120 +
// 900 + 30 = 1050), the flag box 70 past it and 630 lower (1090, 1230).
TEST(ProgramsPanel, EditModeStandsEverySlotOnItsGrid)
{
    Window w;
    w.widen();
    w.toggleEditMode();
    Form1& f = w.f();
    const GridPlace places[] = {
        {0, 120, 600, 900, 1050, 600, 1090, 1230},        {11, 15300, 600, 900, 16230, 600, 16270, 1230},
        {12, 120, 2100, 900, 1050, 2100, 1090, 2730},     {23, 15300, 2100, 900, 16230, 2100, 16270, 2730},
        {24, 120, 3600, 2280, 2430, 3600, 2470, 4230},    {29, 13920, 3600, 2280, 16230, 3600, 16270, 4230},
        {30, 120, 5100, 2280, 2430, 5100, 2470, 5730},    {36, 120, 6100, 2280, 2430, 6100, 2470, 6730},
        {42, 120, 7100, 2280, 2430, 7100, 2470, 7730},    {47, 13920, 7100, 2280, 16230, 7100, 16270, 7730},
    };
    for (const GridPlace& p : places) {
        SCOPED_TRACE(p.slot);
        const forms::CommandButton& b = f.ComProg[p.slot];
        EXPECT_EQ(b.left(), p.left);
        EXPECT_EQ(b.top(), p.top);
        EXPECT_EQ(b.width(), p.width);
        EXPECT_EQ(b.height(), 900);
        EXPECT_EQ(f.ComProgS[p.slot].left(), p.sLeft);
        EXPECT_EQ(f.ComProgS[p.slot].top(), p.sTop);
        EXPECT_EQ(f.CheckProg[p.slot].left(), p.cLeft);
        EXPECT_EQ(f.CheckProg[p.slot].top(), p.cTop);
    }
    for (int i = 0; i < 48; ++i) {
        EXPECT_TRUE(f.ComProg[i].visible() && f.ComProgS[i].visible() && f.CheckProg[i].visible()) << i;
        EXPECT_EQ(&f.ComProg[i].form(), &f);
    }
    EXPECT_EQ(f.LabProg.count(), 4);
    EXPECT_EQ(f.LabProg[3].caption(), "Файлообменники");
    EXPECT_EQ(f.LabProg[3].top(), 4830);
    EXPECT_FALSE(f.LabProg[2].visible());
    EXPECT_EQ(f.PictCom7[5].top(), 4830);
    EXPECT_EQ(f.PictCom7[5].left(), 120);
}

// Out of edit mode only shown slots are visible, and each row packs them leftwards in slot order
// at its column step: row 1's slots 0, 9, 10 and 11 land at 120, 1500, 2880 and 4260. Slot 29, the
// second shown slot of its web row, lands at 120 + 2760 = 2880.
TEST(ProgramsPanel, OutOfEditModeShownSlotsArePackedPerRow)
{
    Window w;
    Form1& f = w.f();
    // Row 1: slots 0, 9, 10, 11 shown; slot 0 never moves, the others close up behind it.
    const int shown[][2] = {{0, 120}, {9, 1500}, {10, 2880}, {11, 4260}, {25, 120}, {29, 2880}};
    for (const auto& s : shown) {
        EXPECT_TRUE(f.ComProg[s[0]].visible()) << s[0];
        EXPECT_EQ(f.ComProg[s[0]].left(), s[1]) << s[0];
    }
    for (int i = 0; i < 48; ++i) {
        EXPECT_FALSE(f.ComProgS[i].visible()) << i;
        EXPECT_FALSE(f.CheckProg[i].visible()) << i;
        if (f.CheckProg[i].value() == 0) {
            EXPECT_FALSE(f.ComProg[i].visible()) << i;
        }
    }
    // Hidden slots keep their grid places; an empty row keeps its top.
    EXPECT_EQ(f.ComProg[24].left(), 120);
    // Slot 26 is hidden and keeps its grid column 2 place, 120 + 2 × 2760 = 5640.
    EXPECT_EQ(f.ComProg[26].left(), 5640);
    EXPECT_EQ(f.ComProg[12].top(), 2100);
    // Packing moves controls only; both arrays keep all 48 members.
    EXPECT_EQ(f.ComProg.count(), 48);
    EXPECT_EQ(f.CheckProg.count(), 48);
}

// Flags changed in edit mode take effect on leaving it. The file is saved and the rows packed
// again, so with slot 0 cleared and slot 3 ticked, slot 3 takes column 0 and slot 9 moves up to
// 1500.
TEST(ProgramsPanel, FlagsTickedInEditModeAreSavedAndPackedWhenLeavingIt)
{
    Window w;
    Form1& f = w.f();
    w.toggleEditMode();
    // PictCom7[0] shows Check21's disabled picture while in edit mode and its normal picture
    // outside it.
    EXPECT_EQ(f.PictCom7[0].picture(), f.Check21.disabledPicture());
    f.CheckProg[0].setValue(0);
    f.CheckProg[3].setValue(1);
    w.toggleEditMode();
    EXPECT_EQ(f.PictCom7[0].picture(), f.Check21.picture());
    EXPECT_FALSE(f.ComProg[0].visible());
    EXPECT_EQ(f.ComProg[3].left(), 120);
    EXPECT_EQ(f.ComProg[9].left(), 1500);
    const QStringList lines = testing_support::fromCp1251(w.programsFile()).split("\r\n");
    EXPECT_EQ(lines[4], "0");
    EXPECT_EQ(lines[5 * 3 + 4], "1");
    EXPECT_EQ(f.ComProg.count(), 48);
}

// A program slot starts its whole target as the program and minimises the window. A web slot opens
// its address instead: a false startSucceeds does not affect it, so no box appears and edit mode
// stays off.
TEST(Launching, ProgramsAndAddressesStartAndTheWindowIsMinimised)
{
    Window w;
    Form1& f = w.f();
    f.ComProg[0].press();
    ASSERT_EQ(w.fake().started.size(), 1);
    // The whole target names the program; nothing is split off as arguments.
    EXPECT_EQ(w.fake().started[0].program, "C:\\Program Files\\Edit\\edit.exe");
    EXPECT_TRUE(w.fake().started[0].arguments.isEmpty());
    EXPECT_EQ(f.windowState(), forms::vbMinimized);
    // The pressed button ends with a white back colour.
    EXPECT_EQ(f.ComProg[0].backColor(), 0xFFFFFF);

    f.setWindowState(forms::vbNormal);
    w.fake().startSucceeds = false;   // an address never counts as a failed start
    f.ComProg[25].press();
    EXPECT_EQ(w.fake().opened, QStringList{"http://a.ru"});
    EXPECT_EQ(f.windowState(), forms::vbMinimized);
    EXPECT_EQ(f.Check21.value(), 0);
    EXPECT_TRUE(w.fake().boxes.isEmpty());
}

// When a slot cannot be launched, edit mode is switched on before the editor opens for that slot.
// Inside the dialog vComProgNUM already names the slot and its "..." button is visible; the window
// stays normal.
TEST(Launching, AFailedStartOpensTheEditorInEditMode)
{
    struct Case {
        int slot;
        bool startSucceeds;
        QString caption;
    };
    const Case cases[] = {
        {1, true, "Kipora KR v 2.7.1 - Кнопка для программы"},   // empty target
        // "HTTP://" is no address; the slot's picture name names no listed picture, which the
        // web page reports.
        {29, false, "Kipora KR v 2.7.1 - Кнопка"},
        {10, false, "Kipora KR v 2.7.1 - Кнопка для программы"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Window w;
        w.widen();
        Form1& f = w.f();
        w.fake().startSucceeds = c.startSucceeds;
        QString seenCaption;
        int seenSlot = -1;
        bool editMode = false;
        w.fake().modalScript().push_back([&](forms::Form& d) {
            seenCaption = d.caption();
            seenSlot = f.vComProgNUM;
            editMode = f.ComProgS[c.slot].visible();
            static_cast<Form3&>(d).Command2.press();
        });
        f.ComProg[c.slot].press();
        EXPECT_EQ(seenCaption, c.caption);
        EXPECT_EQ(seenSlot, c.slot);
        EXPECT_TRUE(editMode);
        EXPECT_EQ(f.Check21.value(), 1);
        EXPECT_EQ(f.windowState(), forms::vbNormal);
        EXPECT_EQ(f.ComProg[c.slot].backColor(), 0xFFFFFF);
        // Of these cases only slot 29 shows a box: the web editor page reports error 30 for its
        // picture name.
        if (c.slot == 29) {
            ASSERT_EQ(w.fake().boxes.size(), 1);
            EXPECT_EQ(w.fake().lastBox().text, "Произошла ошибка № 30");
        } else {
            EXPECT_TRUE(w.fake().boxes.isEmpty());
        }
    }
}

// Left presses on the group head buttons PictCom7[2] to [5] change no mode and open no address.
TEST(Launching, HeadButtonsOfTheGroupsDoNothing)
{
    Window w;
    for (int i = 2; i <= 5; ++i) w.f().PictCom7[i].MouseDown(1, 0, 0, 0);
    EXPECT_EQ(w.f().Check21.value(), 0);
    EXPECT_TRUE(w.fake().opened.isEmpty());
}

} // namespace

// At the window's design size, entering edit mode fits the grid without a resize. Program columns
// 0 to 8 stay in view, 9 to 11 are hidden, and every visible slot ends left of PictCom7[0].
TEST(ProgramsPanel, SwitchingEditModeFitsTheGridToTheWindowAtOnce)
{
    Window w;
    Form1& f = w.f();
    f.move(f.left(), f.top(), 15360, 11520);   // the window's design size
    w.toggleEditMode();
    // Columns 0 … 8 of the program rows fit, 9 … 11 do not; none reaches the panel's own
    // two buttons at the right.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(f.ComProg[i].visible(), i <= 8) << i;
    for (int i = 0; i < 48; ++i) {
        if (!f.ComProgS[i].visible()) continue;
        EXPECT_LT(f.ComProgS[i].left() + f.ComProgS[i].width(), f.PictCom7[0].left()) << i;
        EXPECT_LT(f.ComProg[i].left() + f.ComProg[i].width(), f.PictCom7[0].left()) << i;
    }
}
