#pragma once
// The one way the programs open a web page or a file with the desktop's default handler.
#include <QString>

namespace forms {

class Form;

// What is opened: a web page in the browser, or a file (the post in the text editor).
enum class Opened { Page, File };

// The box's text for what could not be opened.
QString notOpenedText(Opened what, const QString& target);

// Opens target for the program's window `window` (its main window, which outlives every opener:
// the caller may have minimised it for the page, or a dialog of it may ask). An empty target
// opens nothing and says nothing. Where the system says it cannot open the target, at once or
// later (its opener ends saying so), the window comes forward as it was before it was minimised
// (a maximised window maximised) and one box, titled title, names what was not opened: at once,
// or once no handler runs. False when the system said so at once (the box has been shown).
bool openFor(Form& window, const QString& target, Opened what, const QString& title);

} // namespace forms
