#pragma once
// The button editor page of Form3 (Frame6): target, picture, caption and tooltip of one
// programs-panel slot, worked on in the page's boxes and written back only by apply.
// The page's kind follows Form3's caption: main caption & " - Кнопка для программы" for
// program slots (pictures "SOFT_…"), main caption & " - Кнопка" for web slots ("FO_…").
#include <QString>

class Form1;
class Form3;

namespace programs {

inline const QString ProgramPageSuffix = QStringLiteral(" - Кнопка для программы");
inline const QString WebPageSuffix = QStringLiteral(" - Кнопка");

bool IsProgramPage(const Form3& d);
bool IsWebPage(const Form3& d);

// Opens the page for slot i, modal; returns when it is closed.
void OpenSlotEditor(Form1& f, int i);

// ComLoadSoft / ComLoadFO: lists the program (web) pictures of the picture folder and selects
// the slot's own picture. On the web page a failure shows numbered error 30.
void ListPictures(Form3& d, bool web);
// Combo7 Click: the preview and the delete button follow the selected picture.
void Combo7_Click(Form3& d);
// Text1 Change: the typed address loses "http://", "www." and a closing "/"; the target
// and tooltip follow it and a picture whose name holds the address is picked.
void Text1_Change(Form3& d);
// Command17: deletes the selected picture file after asking.
void Command17_Click(Form3& d);
// Command20: writes the page into the slot, saves the programs file, closes the dialog.
void Command20_Click(Form3& d);

void wireForm3(Form3& d);

} // namespace programs
