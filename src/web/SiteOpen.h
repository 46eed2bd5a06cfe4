#pragma once
// Opening pages in the browser: the current site (Command13, and the right click on its
// picture button, each followed by the site probe), the program's own pages and the address
// behind an announcement label; and finding a site's add-news path (Command3).
#include <QString>

class Form1;

namespace web {

// Opens a page in the web browser for the main window, which has been minimised for it (the
// shell's "open", show mode 5). Where the system says it cannot open the page, the window comes
// back and a box names the address: at once when the system says so at once, otherwise (its
// opener ends without opening it) once no handler runs.
void OpenPage(Form1& f, const QString& address);
// The window back, and the box that names the address.
void PageNotOpened(Form1& f, const QString& address);

void Command13(Form1& f);
// Mouse release over the "ШАБЛОНЫ" toolbar; button 2 is the right button.
void PictCom4_MouseUp(Form1& f, int index, int mouseButton);
void Command38(Form1& f);
void LabelR_Click(Form1& f, int index);

// In PathDetection.cpp.
void Command3(Form1& f);

} // namespace web
