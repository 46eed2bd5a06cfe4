#pragma once
// The main window's layout: the Resize handler that places and sizes the toolbar, the picture
// bars and the controls of the four pages from the window's outer size, the wide site table
// toggle of the "ШАБЛОНЫ" page and the focus hand-over to the constructor panel's scroll bar.
class Form1;

namespace ui {

// Minimum outer size of the main window in the normal state (twips).
constexpr int MinimumHeight = 9945;
constexpr int MinimumWidth = 11700;

// Wires the window's Resize (chained after any handler already set), the Click of Command41,
// and one layout pass at the end of start-up, so that the first screen is laid out.
void wire(Form1& f);

// One layout pass for the window's current size. Every placement stands alone: one that
// fails (a control not made yet, a negative size) is skipped and the pass goes on.
void FormResize(Form1& f);

// Fits the programs panel to the room FormResize gave it (the width of LabProg(1)): beyond
// the first columns of each row, a slot that reaches past that width is hidden with its "..."
// button and shown-flag box, and one that fits is shown as edit mode and its shown flag allow.
void FitProgramsPanel(Form1& f);

// Swaps the full site table ListView2 with the site tools (and, for the constructor view, the
// constructor panel).
void Command41_Click(Form1& f);

// Gives the keyboard focus to the constructor panel's scroll bar when it can take it.
void FocusSettingsScroll(Form1& f);

} // namespace ui
