#include "web/SiteOpen.h"

namespace web {

// Opens nothing yet: the site is neither opened nor probed.
void Command13(Form1&) {}

// Detects nothing yet: the add-news path list keeps its selection.
void Command3(Form1&) {}

} // namespace web
