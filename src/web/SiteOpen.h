#pragma once
// Opening the current site in the browser (Command13, with the site probe) and finding a
// site's add-news path (Command3): the clicks of the two hidden buttons.
class Form1;

namespace web {

void Command13(Form1& f);
void Command3(Form1& f);

} // namespace web
