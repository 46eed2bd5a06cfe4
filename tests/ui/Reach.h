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
    // Covers the design prescribes: (covered, covering), both as nameOf gives them.
    std::set<std::pair<QString, QString>> prescribed;
};

// One line per control of the form's window that the user cannot reach or read:
// "Form1.Text1 covered by Form1.PictCom2(9)".
QStringList faults(view::QtHost& host, forms::Form& form, const Rules& rules);

} // namespace reach
