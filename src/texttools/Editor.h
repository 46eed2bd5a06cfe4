#pragma once
// The editor of the news being edited as the text tools see it: the long boxes by their
// numbers, the faces of the picture buttons, and the wrapping of a selection in a tag pair.
#include <QString>

class Form1;

namespace forms {
class Control;
class OptionButton;
class PictureBox;
class TextBox;
template <class T> class ControlArray;
}

namespace texttools {

// The long box numbered 2 (short news), 3 (full news), 4 (file information), 5 (links) or
// 9 (notes); null for any other number.
forms::TextBox* EditorBox(Form1& f, int number);

// text with its part [start, start + length) replaced by open, selected and close. start and
// length are kept inside the text.
QString WrapSelection(const QString& text, int start, int length, const QString& selected,
                      const QString& open, const QString& close);

// Wraps the box's selection in the tag pair, as the toolbar's tag buttons do: the caret
// stands where the selection began, before the opening tag; the box gets the focus.
void WrapBoxSelection(Form1& f, forms::TextBox& box, const QString& open, const QString& close);

// Whether the control can take the focus: it and every container around it shown and enabled.
bool CanTakeFocus(const forms::Control& c);
// Gives the control the focus when it can take it.
void FocusIfPossible(forms::Control& c);

// The editor tab k (0 … 4): Option3 … Option7.
forms::OptionButton& EditorTabOption(Form1& f, int k);
// The toolbar's tab elements PictCom2(0) … (4): tab k shows its selected face, the others
// their normal faces.
void ShowTabFaces(Form1& f, int k);
// Element i of a picture-button bar, or null while the bar has no such element.
forms::PictureBox* BarElement(const forms::ControlArray<forms::PictureBox>& bar, int i);

} // namespace texttools
