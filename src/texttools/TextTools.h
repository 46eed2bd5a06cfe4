#pragma once
// The text tools of the news editor: the copy hot keys and the keyboard, the editor tabs and
// the active box, the BB-code toolbar, the colour and spoiler choosers and clear-all.
// The typographic clean-up is in texttools/Cleanup.h.
class Form1;
class Form3;

namespace texttools {

// Connects the events of the main window that the text tools handle.
void wire(Form1& f);
// Builds and connects the colour and spoiler pages of the multi-page dialog.
void wireForm3(Form3& d);

// ---- Copy hot keys and keyboard ------------------------------------------------------------
// The main window's key release (it previews every key): F10, the help key and the five
// copy keys.
void HotKeyHandler(Form1& f, int keyCode, int shift);
// The menu items HotKeys1 … HotKeys5: copy section n (1 title … 5 links).
void HotKeys_Click(Form1& f, int n);
// Shows the templates mode and rebuilds the post when it was edited by hand. False when the
// switch was refused (no category): the copy stops there.
bool BringPostUpToDate(Form1& f);

// ---- Editor tabs and the active box --------------------------------------------------------
// Click of the tab Option3 … Option7 (tab 0 … 4): shows its box, saves the news.
void EditorTab_Click(Form1& f, int tab);
// Change of one of the long boxes: the revert button comes alive.
void EditorBox_Change(Form1& f);
// Click or double click in the long box numbered box: it becomes the active box.
void EditorBox_Click(Form1& f, int box);
// Gives the long box of the tab shown the focus, when it can take it (the editor opened by
// code: the keys typed next go where the user looks).
void FocusShownEditorBox(Form1& f);

// ---- BB-code toolbar ------------------------------------------------------------------------
// A mouse button going down on PictCom2(index).
void PictCom2_MouseDown(Form1& f, int index);

// ---- Colour and spoiler choosers -----------------------------------------------------------
// The click of chooser button index (0 … 5) of the colour page (spoiler false) or the
// spoiler page: wraps the saved selection of the active box and closes the dialog.
void ChooserWrap(Form3& d, bool spoiler, int index);

// ---- Clear all --------------------------------------------------------------------------------
// Command9's click: asks, then empties the news being edited.
void Command9_Click(Form1& f);

} // namespace texttools
