#pragma once
// Opening pages in the browser: the current site (Command13, and the right click on its
// picture button, each followed by the site probe), the program's own pages and the address
// behind an announcement label; and finding a site's add-news path (Command3).
#include <QString>

class Form1;

namespace web {

// Minimises the main window and opens a page in the web browser (the shell's "open", show
// mode 5), through the program's one opener (forms::openFor): where the system says it cannot
// open the page, the window comes back as it was and a box names the address. An empty address
// opens nothing, says nothing and leaves the window as it is.
void OpenPage(Form1& f, const QString& address);
// Opens a page for the main window or one of its dialogs, which stay as they are; told as
// OpenPage tells it.
void OpenPageInPlace(Form1& f, const QString& address);
// Opens one of the program's files with its program (the post in the text editor), told as a
// page is, with the file's path; false when the system said at once that it cannot.
bool OpenFile(Form1& f, const QString& path);

void Command13(Form1& f);
// Mouse release over the "ШАБЛОНЫ" toolbar; button 2 is the right button.
void PictCom4_MouseUp(Form1& f, int index, int mouseButton);
void Command38(Form1& f);
void LabelR_Click(Form1& f, int index);

// In PathDetection.cpp.
void Command3(Form1& f);

} // namespace web
