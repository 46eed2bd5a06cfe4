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
// damaged-file message and ends the program.
void ComSaveOptions(Form1& f);

// "ВНИМАНИЕ!!!", the file as "Файл: [<shown>]" and "повреждён или защищён от записи.".
QString FileDamagedMessage(const QString& shownFile);
// Shows that message as a critical error and ends the program (EndForFault: the news being
// edited is saved first).
[[noreturn]] void ShowFileDamaged(Form1& f, const QString& shownFile);

// After text was written to a data file in Windows-1251: tells the user which of its
// characters the file cannot hold (they are stored as "?"), each character once as long as
// told remembers it; told then holds them too. file names the file as the message begins
// ("Файл новости", "Файл ...\DateKP\Baza.kpb").
void TellCharactersNotHeld(Form1& f, QStringList& told, const QString& file, const QString& text);

// A write that put its file in place, but whose folder the system could not sync after it
// (platform::NotDurable, path as the writer was given it), is a write done: the caller goes on
// as after any write. The user is told of the first one while the program runs, in one box,
// that the disk did not confirm it and what that means; the writer's log names every one.
void TellNotDurable(Form1& f, const QString& path);
// Runs write, a call of the platform's writers: a write done but not made durable counts as
// done and is told (TellNotDurable); any other failure passes on to the caller's handler.
template <class Write>
void WriteTellingNotDurable(Form1& f, Write&& write)
{
    try {
        write();
    } catch (const platform::NotDurable& done) {
        TellNotDurable(f, done.detail());
    }
}

} // namespace app
