#pragma once
// Model → widget for a control's own properties: enabled, font, colours, captions, pictures,
// texts (lists go through ListPush).
#include "forms/Form.h"

namespace view {

class FormView;
struct ControlView;

class PropertyPush {
public:
    explicit PropertyPush(FormView& view) : v_(view) {}

    void enabled(ControlView& cv);
    void font(ControlView& cv);
    void colors(ControlView& cv);
    void toolTip(ControlView& cv);
    // What the control shows: its text, caption, picture, rows or value.
    void content(ControlView& cv, forms::Prop what);

private:
    void text(ControlView& cv, bool withText);

    FormView& v_;
};

} // namespace view
