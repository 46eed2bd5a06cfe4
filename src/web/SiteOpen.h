#pragma once
// Opening pages in the browser: the current site (Command13, and the right click on its
// picture button, each followed by the site probe), the program's own pages and the address
// behind an announcement label; and finding a site's add-news path (Command3).
#include <QString>

class Form1;

namespace web {

// The shell call every page goes through ("open", show mode 5).
void OpenPage(Form1& f, const QString& address);

void Command13(Form1& f);
// Mouse release over the "ШАБЛОНЫ" toolbar; button 2 is the right button.
void PictCom4_MouseUp(Form1& f, int index, int mouseButton);
void Command38(Form1& f);
void LabelR_Click(Form1& f, int index);

// In PathDetection.cpp.
void Command3(Form1& f);

} // namespace web
