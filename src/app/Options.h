#pragma once
// The options and hot keys: their defaults, the options file DateKP/Options.kpb (14 lines:
// the date of the last write, the six key names, sDopOption1, sDopOption2, sAdressFile,
// sDopOption4_1, sDopOption4_2, sDopOption3 and a reserved value), the key-name table and the
// menu captions built from the key names.
#include "platform/Platform.h"

#include <QString>
#include <QStringList>
#include <array>

class Form1;

namespace app {

struct KeyName {
    const char16_t* name;
    int code;   // the virtual-key code the key events report
};

// The 33 names a hot key may have, in the order the settings page lists them.
extern const std::array<KeyName, 33> KeyNameTable;

// The code of a key name (exact match), or 0 when the table does not hold it.
int KeyCodeOf(const QString& name);

inline const QString OptionsFile = QStringLiteral("DateKP/Options.kpb");

// A date as the data files store it: month, day and year joined by "-" ("12-31-2026").
QString FileDate(const Form1& f);

// The defaults of the options and hot keys, and the menu captions built from them.
void SetDefaultOptions(Form1& f);
// "Копировать НАЗВАНИЕ  (F5)" … and "Инструкция по работе с программой Kipora KR  (F1)".
void SetHotKeyCaptions(Form1& f);

// Reads the options file into the variables (what it cannot read stays as it was), relabels
// the hot-key menu items, recomputes the key codes and picks the face of PictCom4(0).
// Reports nothing.
void LoadOptions(Form1& f);
// Writes the options file with today's date, then reads it back. A failed write shows the
// damaged-file message and ends the program (app/FileMessages: EndForFault).
void ComSaveOptions(Form1& f);

} // namespace app
