#pragma once
// The picture buttons of the main window: the hover step (a mouse movement over a button
// shows its hover face and records its hover code), the release step (letting go of the
// mouse button gives the button its normal face back) and the reset step (a movement over
// any other surface clears every hover look), with the restore sweep they all end in.
//
// A hover code is the bar's number × 100 + the element's index (PictCom is bar 0, PictCom1 …
// PictCom7 bars 1 … 7); -1 names no button. Faces are the twins' pictures compared by
// identity (app/Faces.h). The presses themselves belong to the owners of the commands.
class Form1;

namespace ui {

// Wires the mouse movements and releases of the bars and the reset surfaces.
void wirePictureButtons(Form1& f);

// Gives every picture button that shows its hover face, except the one whose code is in
// vHoverCode, its normal face back. Pressed, selected and disabled faces are never touched.
void RestoreButtonFaces(Form1& f);

// A movement over the window's background or another reset surface: vHoverCode := -1, then
// the restore sweep.
void ResetHover(Form1& f);

// Mouse movement over element index of a bar (the hover step).
void PictCom_MouseMove(Form1& f, int index);
void PictCom1_MouseMove(Form1& f, int index);
void PictCom2_MouseMove(Form1& f, int index);
void PictCom4_MouseMove(Form1& f, int index);
void PictCom5_MouseMove(Form1& f, int index);
void PictCom6_MouseMove(Form1& f, int index);
void PictCom7_MouseMove(Form1& f, int index);

// Mouse button let go over element index (the release step); every mouse button alike.
void PictCom_MouseUp(Form1& f, int index);
void PictCom1_MouseUp(Form1& f, int index);
void PictCom2_MouseUp(Form1& f, int index);
void PictCom5_MouseUp(Form1& f, int index);
void PictCom6_MouseUp(Form1& f, int index);
void PictCom7_MouseUp(Form1& f, int index);

} // namespace ui
