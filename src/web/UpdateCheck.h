#pragma once
// The start-up's daily step and the small commands of the program's own web pages:
// ComOBNOVLENIE (options, the once-a-day check, the category list), the announcement labels
// and the online instruction.
class Form1;

namespace web {

// Loads the options; on the first start of a day it would ask the program's server for a
// newer version (there is no HTTP client yet, so that request is not made); rewrites the
// options file with today's date; hides the announcement labels; empties the news search
// box; prepares MyNews/NewsCategory.kph in the progress window when it is missing.
// "Произошла ошибка № 17" for an error before the options are rewritten.
void ComOBNOVLENIE(Form1& f);

// Shows an announcement in LabelR(0) and LabelR(1): blue text, no announcements are held, so
// both labels show empty texts.
void ShowAnnouncement(Form1& f);

// The online instruction: minimises the main window and opens the forum page "/forum/9-11-1"
// of the program's web site.
void Command32(Form1& f);

} // namespace web
