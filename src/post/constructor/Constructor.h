#pragma once
// The constructor view "ВИД КОНСТРУКТОР" (the click of the hidden button ComVIDk) and the
// template preview of the site-settings panel (the click of Command23).
class Form1;

namespace post {

void ComVIDk(Form1& f);
void Command23(Form1& f);

} // namespace post
