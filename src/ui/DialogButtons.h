#pragma once
// The picture buttons of the dialogs: the multi-page dialog, the chooser, the add-sites dialog
// and the progress window. Each window keeps its own hover code (the array's number × 100 +
// the element's index; the last three windows have one array, numbered 0) and its own restore
// sweep; a movement over a button lights it up unless it shows its hover or pressed face, a
// movement over the window or one of its plain controls takes every hover face back. Nothing
// here touches the main window or another dialog.
class Form3;
class Form4;
class Form5;
class Form6;

namespace ui {

// Each wires the window's mouse movements (and the releases and presses that no owner of the
// twins handles); called from the window's constructor.
void wireForm3(Form3& d);
void wireForm4(Form4& d);
void wireForm5(Form5& d);
void wireForm6(Form6& d);

// Gives every picture button of the window that shows its hover face, except the one whose
// code is the window's vHoverCode, its normal face back.
void RestoreButtonFaces(Form3& d);
void RestoreButtonFaces(Form4& d);
void RestoreButtonFaces(Form5& d);
void RestoreButtonFaces(Form6& d);

// A movement over the multi-page dialog itself or one of its plain controls.
void ResetDialogHover(Form3& d);

// Mouse movement over element index of the dialog's picture-button array number array
// (0 Pict3Com, 1 Pict3Com1 … 7 Pict3Com7).
void Pict3Com_MouseMove(Form3& d, int array, int index);

} // namespace ui
