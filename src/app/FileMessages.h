#pragma once
// What the program tells the user about its files, for every subsystem that writes one: a file
// it cannot keep (the end for a fault), characters a file cannot hold, a write the disk did not
// confirm. Each box is worded for the moment it shows: the start-up (nothing typed yet), the
// program running, or the save of an end (the program closes after it).
#include "platform/Platform.h"

#include <QString>
#include <QStringList>

class Form1;

namespace app {

// When a box about a file shows.
enum class Moment {
    StartUp,   // the start-up has not ended: nothing is typed yet
    Running,   // the program goes on after the box
    Ending,    // the save of an end: once it has written, the program closes
};
Moment MomentOf(const Form1& f);

// "ВНИМАНИЕ!!!", the file as "Файл: [<shown>]" and "повреждён или защищён от записи.".
QString FileDamagedMessage(const QString& shownFile);
// Shows that message as a critical error and ends the program (EndForFault).
[[noreturn]] void ShowFileDamaged(Form1& f, const QString& shownFile);

// The program cannot go on (a file it must write cannot be written, its installation is not
// whole, its start-up stops): the one way it ends with a message. The news being edited is
// saved first, as the exit saves it (a file another program changed is not written over
// unasked), and the log says what became of it; then the message shows (critical icon, the
// caption with " - Критическая ошибка") and the program ends with a failure status. Nothing is
// saved before the start-up has ended (nothing typed yet, and not all that a save writes read),
// nor again when the end comes within the news' own save, which then tells what it wrote.
// Where that save leaves the typed news unwritten (the write failed, or the news is too large
// for its file), the message is asked as the exit asks: "Закрыть программу без сохранения
// новости?". "Да" ends with a failure status; "Нет" (the default, and Escape) calls the end off:
// platform::EndCalledOff unwinds the handler that met the fault, the file it could not write
// stays as it was, and the program goes on with the news in the editor.
[[noreturn]] void EndForFault(Form1& f, const QString& text);

// After text was written to a data file in Windows-1251: tells the user which of its
// characters the file cannot hold (they are stored as "?"), each character once as long as
// told remembers it; told then holds them too. file names the file as the message begins
// ("Файл новости", "Файл ...\DateKP\Baza.kpb").
void TellCharactersNotHeld(Form1& f, QStringList& told, const QString& file, const QString& text);

// The box of a write that put its file in place but whose folder the system could not sync,
// path as the writer was given it, worded for the moment.
QString NotDurableMessage(Moment moment, const QString& path);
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
