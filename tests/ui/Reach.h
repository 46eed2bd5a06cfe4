#pragma once
// What the user can reach in a real window: every control that takes input must be the widget
// found at its own centre point, and every caption shown must lie uncovered. The check runs on
// the real Qt view (offscreen) and names, for each fault, the control that lies in the way.
#include "forms/Form.h"

#include <QString>
#include <QStringList>
#include <set>
#include <utility>

namespace view { class QtHost; }

namespace reach {

// "Form1.PictCom2(9)": the form's name and the control's full name.
QString nameOf(const forms::Control& c);

struct Rules {
    // Picture boxes that only decorate (no command behind them): they take no input, but they
    // must not cover a control the user works with.
    std::set<QString> decorations;
    // Covers the design prescribes: (covered, covering), both as nameOf gives them or, for
    // every element of an array, as the array's name ("Form1.CheckProg"). A control named twice
    // has a caption its own box cuts by design.
    std::set<std::pair<QString, QString>> prescribed;
    // Panels that scroll their rows: a row cut by their edge is scrolled, not cut.
    std::set<QString> scrolling;
    // Controls the design lays beyond the window's visible area: work lists and page holders
    // that the user does not see there.
    std::set<QString> outOfSight;
};

// One line per control of the form's window that the user cannot reach or read:
// "Form1.Text1 covered by Form1.PictCom2(9)".
// The overlap check, part of the faults: no control lies over part of a text or list box, no
// caption is cut by its own box, by the edge of its container or of the window, or lies partly
// under another control; no control the user works with or reads is cut by an edge, nor
// clipped away whole by a container that does not scroll it or by the window.
QStringList faults(view::QtHost& host, forms::Form& form, const Rules& rules);
QStringList overlaps(view::QtHost& host, forms::Form& form, const Rules& rules);

} // namespace reach
