#pragma once
// Connects the main window's events of the web checks.
class Form1;

namespace web {

void wire(Form1& f);

} // namespace web
