#pragma once
// The start-up's daily step and the small commands of the program's own web pages:
// ComOBNOVLENIE (options, the once-a-day update check, the category list), the announcement
// labels and the online instruction.
#include <QString>

class Form1;

namespace web {

// The version number at the end of the window caption ("Kipora KR v 2.7.1" gives "2.7.1").
QString ProgramVersion(const QString& caption);
// The update notice of a version on the program's web site.
QString UpdateNoticeAddress(const QString& version);

// The notice as its message shows it: the whole reply when it is short; else its first 40
// lines or 2,000 characters, whichever ends sooner, and a last line saying it was cut.
QString UpdateNoticeShown(const QString& reply);

// Fetches the update notice of this version; a reply beginning "Доступна новая версия!!!" is
// shown, the new-version page opened and the program ended.
void CheckForNewVersion(Form1& f);

// Loads the options; on the first start of a day checks for a newer version; rewrites the
// options file with today's date; hides the announcement labels; empties the news search
// box; prepares MyNews/NewsCategory.kph in the progress window when it is missing.
// "Произошла ошибка № 17" for any other failure, which ends the step.
void ComOBNOVLENIE(Form1& f);

// Shows the announcement record of ListR in LabelR(0) and LabelR(1) (blue, or red for a
// caption beginning "!!!"). "Произошла ошибка № 24" on failure.
void ShowAnnouncement(Form1& f);

// The online instruction: minimises the main window and opens the forum page "/forum/9-11-1"
// of the program's web site.
void Command32(Form1& f);

} // namespace web
