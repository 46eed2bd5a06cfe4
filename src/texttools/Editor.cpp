/*
 * Maps editor box numbers to the long text boxes, wraps a box's selection in a tag pair, and gives
 * a control the focus only when it and all its containers are shown and enabled.
 */
#include "texttools/Editor.h"

#include "app/Form1.h"

#include <algorithm>

namespace texttools {

forms::TextBox* EditorBox(Form1& f, int number)
{
    switch (number) {
    case 2: return &f.Text2;
    case 3: return &f.Text3;
    case 4: return &f.Text4;
    case 5: return &f.Text5;
    case 9: return &f.Text9;
    default: return nullptr;
    }
}

QString WrapSelection(const QString& text, int start, int length, const QString& selected,
                      const QString& open, const QString& close)
{
    const int size = int(text.size());
    const int s = std::clamp(start, 0, size);
    // Example: size 6, start 4, length 5 gives s 4 and n 2, so nothing of the text after the
    // selection remains; selected comes from the caller, not from text.
    const int n = std::clamp(length, 0, size - s);
    return text.left(s) + open + selected + close + text.right(size - s - n);
}

void WrapBoxSelection(Form1& f, forms::TextBox& box, const QString& open, const QString& close)
{
    const int start = box.selStart();
    // Saved before setText so the caret returns to where the selection began.
    f.vTextSel = start;
    box.setText(WrapSelection(box.text(), start, box.selLength(), box.selText(), open, close));
    box.setSelStart(f.vTextSel);
    FocusIfPossible(box);
}

bool CanTakeFocus(const forms::Control& c)
{
    for (const forms::Control* p = &c; p; p = p->container())
        if (!p->visible() || !p->enabled()) return false;
    return true;
}

void FocusIfPossible(forms::Control& c)
{
    if (CanTakeFocus(c)) c.setFocus();
}

forms::PictureBox* BarElement(const forms::ControlArray<forms::PictureBox>& bar, int i)
{
    return bar.exists(i) ? &bar[i] : nullptr;
}

} // namespace texttools
