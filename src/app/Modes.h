#pragma once
// The four window modes, the menus and the main toolbar. A mode is entered by selecting its
// hidden option button (Option8 "МОИ НОВОСТИ", Option1 "РЕДАКТИРОВАТЬ НОВОСТЬ", Option2
// "ШАБЛОНЫ", Option9 "ПРОГРАММЫ"); the option's click runs the mode's sequence.
#include <QString>

class Form1;

namespace app {

// The back colour of the option button of the mode that is on (yellow).
inline constexpr long long ModeColor = 0x0000FFFF;

// Addresses of the program's web site pages and of the web search engine's start page.
QString ProgramSitePage(const QString& path = {});
inline const QString SearchEnginePage = QStringLiteral("https://www.google.com/");

void Option8_Click(Form1& f);   // "МОИ НОВОСТИ"
void Option1_Click(Form1& f);   // "РЕДАКТИРОВАТЬ НОВОСТЬ"
void Option2_Click(Form1& f);   // "ШАБЛОНЫ"
void Option9_Click(Form1& f);   // "ПРОГРАММЫ"

// Mouse down on the main toolbar's element index (any mouse button).
void PictCom_MouseDown(Form1& f, int index);

// Selects the current news again in File1 and List6 (after a refresh of the lists); nothing
// when no item of File1 is the current news' file.
void ReselectCurrentNews(Form1& f);

// Connects the option buttons, the menus and the main toolbar.
void wireModes(Form1& f);

} // namespace app
