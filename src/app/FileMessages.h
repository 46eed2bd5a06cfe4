#pragma once
// What the program tells the user about its files, for every subsystem that writes one: a file
// it cannot keep (the end for a fault), characters a file cannot hold, a write the disk did not
// confirm. Each box is worded for the moment it shows: the start-up (nothing typed yet), the
// program running, or the save of an end (the program closes after it).
#include "news/NewsStore.h"
#include "platform/FilesTogether.h"
#include "platform/Platform.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Form1;
namespace sitebase {
struct RecordPlace;
} // namespace sitebase

namespace app {

// A message's words for what it names (files, folders): those for one where count is 1 ("этот
// файл", "сохранено в файле … его"), else those for several. Russian changes more than the noun
// (the pronouns, the verbs' endings), so each message gives both wordings whole.
inline QString OneOrSeveral(qsizetype count, const QString& one, const QString& several)
{
    return count == 1 ? one : several;
}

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

// The program cannot go on (a file cannot be read, its installation is not whole, its start-up
// stops): the one way it ends with a message. What the end would lose is kept first, as the
// exit keeps it: the news being edited is saved (a file another program changed is not written
// over unasked), unless its file holds just what the editor shows (nothing typed since it was
// last read or written, the file unchanged since), and the changes waiting for their files
// (PendingFiles) are written; the log says what became of each. Then the message shows
// (critical icon, the caption with " - Критическая ошибка") and the program ends with a failure
// status. Nothing is saved before the start-up has ended (nothing typed yet, and not all that a
// save writes read), nor again when the end comes within the news' own save, which then tells
// what it wrote. Where something stays unwritten (the news' write failed, or the news is too
// large for its file; a change waiting for a file that still cannot be written), the message is
// asked as the exit asks: "Закрыть программу без сохранения новости?" (or "...этих изменений?",
// the files named). "Да" ends with a failure status; "Нет" (the default, and Escape) calls the
// end off: platform::EndCalledOff unwinds the handler that met the fault, the file stays as it
// was, and the program goes on with the news in the editor. No box of that save says that the
// program closes: until the question is answered it may still go on.
[[noreturn]] void EndForFault(Form1& f, const QString& text);

// Writes the changes waiting for a group of files that are written only as one (the site
// record's): those written stop waiting; where they cannot be, each is logged and the file
// refused is given (as the messages name it), the others waiting with it.
using WriteTogether = QString (*)(Form1& f);
// A change of a file the program keeps that the disk did not take: the file's path as the
// writer was given it, the text the file is to hold, the file as the messages name it, and the
// writer of its group where it is written only together with others (nullptr for a file written
// alone).
struct WaitingChange {
    QString path;
    QString text;
    QString shown;
    WriteTogether together = nullptr;
};
// The files whose changes an end could not write, as the messages name them: those whose write
// was refused, and the files of a group written as one (WriteTogether) that wait only because
// they go with the refused one.
struct UnwrittenFiles {
    struct WaitingWith {
        QString refused;
        QStringList files;
    };
    QStringList refused;
    QVector<WaitingWith> waitingWith;
    bool isEmpty() const { return refused.isEmpty() && waitingWith.isEmpty(); }
};
// What the boxes say of files that wait only because they are written together with the
// refused one: "Вместе с ним ждут записи эти файлы (они записываются только вместе):" and the
// files, one a line ("этот файл" for one); where the refused file is not named just above
// (named), "Вместе с файлом <refused> ...". "" without such files.
QString WaitingWithText(const QString& refused, const QStringList& files, bool named);
// What the program does when the write of a file it keeps fails: it ends (the options, the site
// base, the black list, the news' categories: the user is asked, "Нет" goes on) or it goes on
// (the refused hosts, the statistics).
enum class WhenUnwritten { Ends, GoesOn };
// The one rule of changes that begin to wait for the disk (PendingFiles): changes could not be
// written, the write of failedPath (named failedShown) failing. Each waits for its file's next
// write that succeeds (any write of it: it holds the program's state then) or for the program's
// end, which writes it and asks when it still cannot (WritePendingFiles).
// The first time anything begins to wait the user is told, naming the file that failed (and,
// apart, the other files of changes that wait only because they go with it): where
// the program ends (Ends), the end goes as EndForFault's, but "Нет" keeps the changes and the
// call returns, the caller going on as after a write that succeeded; where it goes on (GoesOn),
// a box says that the change waits. While changes wait (the user has been told of them and not
// all have been written since), or an end is under way that asks about everything left
// unwritten once its save is done (or names it in the log), a further change joins them
// without a box, and the log says so. So one action writing two files asks once, and the
// question comes again only at the program's end, where nothing can go on unwritten.
void ChangesWait(Form1& f, const QVector<WaitingChange>& changes, const QString& failedPath,
                 const QString& failedShown, WhenUnwritten when);
// A file the program keeps up to date with the user's changes, and whose failed write ends the
// program (the options, the news' categories), could not be written: ChangesWait for that one
// change, Ends.
void EndForUnwrittenFile(Form1& f, const QString& path, const QString& shownFile, const QString& text);
// Writes text to path, a file the program keeps up to date (platform writeText): a write done
// (made durable or not, told as TellNotDurable tells) leaves nothing waiting for that file.
// Raises the writer's run-time error.
void WriteKeptFile(Form1& f, const QString& path, const QString& text);
// What a reader of a file the program keeps reads: the text waiting for it as the file would
// hold it (the writer's CR LF after it), or nothing while none waits.
std::optional<QString> PendingFileText(const Form1& f, const QString& path);
// Writes every change waiting for its file (a group written as one by its own writer); gives the
// files that still cannot be written, each logged. The program's ends call it after the news'
// save.
UnwrittenFiles WritePendingFiles(Form1& f);

// What a save of the news being edited did, in the log (the saves of an end, of the session).
void LogNewsSave(const Form1& f, news::NewsSaved saved);
// What the question after a save that did not write says first: the error box of a failed
// write names only its number ("" after any other save, whose own box has said it).
QString NotWrittenLead(news::NewsSaved saved);
// The user leaves a news that a save left unwritten, or changes waiting for files that still
// cannot be written: asked whether to close the program without them ("Закрыть программу без
// сохранения новости?"; with files, after the lead "Изменения не сохранены: этот файл записать
// не удалось:", "эти файлы" for several, the files refused, then those that wait with one of
// them (WaitingWithText), then "...без сохранения этих изменений?" or "...без сохранения новости
// и этих изменений?"; lead before it all where not ""), "Нет" (going back to the program) the
// default for Enter as for Escape. news: the news is among what would be lost. True when the
// answer is "Да". While the site record's files are apart on the disk, RecordApartNote goes
// before the question.
bool AskedToLeaveUnsaved(Form1& f, const QString& lead, const UnwrittenFiles& files = {}, bool news = true);
// While a write of the site record has left its files apart on the disk (a put-back the disk
// refused; platform/FilesTogether.h), what the end tells of them; "" while they are whole.
QString RecordApartNote(const Form1& f);

// What the start saw of the journal of the site record's write and of its folder, beside what
// the mend said (platform::Mended), so that its box says what is true there.
struct JournalLook {
    // The entry by the journal's name: a plain file, or what else is there.
    enum class Entry { File, Folder, Link, Special, None };
    Entry entry = Entry::File;
    // The user may take entries out of the journal's folder (write and search permission).
    bool folderWritable = true;
    // The user may take another user's entries out of that folder too (it has no sticky bit, or
    // is their own).
    bool othersRemovable = false;
    // Other users may give and take names in that folder (platform::othersMayChange), and may
    // even link the user's files there and bring them back later (platform::othersMayLink).
    bool othersMayChange = false;
    bool othersMayLink = false;
    // The journal's folder as the user is told it: DateKP, or where the site files' links lead,
    // as the system writes it.
    QString shownFolder = QStringLiteral("...\\DateKP");
    // The record's files by their names in that folder where those are not DateKP's own (the links
    // lead elsewhere, or to other names): each as the DateKP file the user knows, "...\DateKP\Baza.kpb".
    QMap<QString, QString> knownAs;
};
// A file of the record's folder by its name there (name), as the user is told it: in DateKP
// "...\DateKP\Baza.kpb", elsewhere its path, after the DateKP name the user knows where it has one.
QString InRecordFolder(const JournalLook& look, const QString& name);
// Looks at the journal at path and at its folder.
JournalLook LookAtJournal(const QString& path);
// Looks at the journal where the site record's files lead (place, as found in dataFolder), and
// names that folder and the files in it as the user is told them.
JournalLook LookAtRecordJournal(const sitebase::RecordPlace& place, const QString& dataFolder);
// Why the start cannot mend the site record (mended failed), for the start's box after
// "Запуск программы прерван: ": what was found, that the files are left as they are, and what
// to do, as far as the user can do it in that folder. A journal the mend could not read that is
// no plain file (look) is told as one that is not a file.
QString RecordNotMendedWhy(const platform::Mended& mended, const JournalLook& look);
// The notice of a start whose mend put the record back or completed it: what was undone or
// completed, naming the files where they are (look), beside the DateKP names the user knows; ""
// for any other mend.
QString RecordMendedNotice(const platform::Mended& mended, const JournalLook& look = {});

// After text was written to a data file in Windows-1251: tells the user which of its
// characters the file cannot hold (they are stored as "?"), each character once as long as
// told remembers it; told then holds them too. file names the file as the message begins
// ("Файл новости", "Файл ...\DateKP\Baza.kpb"). A save the user did not press (the news'
// own, made by a switch of tab or mode) tells it in a notice that holds no click up
// (Telling::Notice); a save that follows the user's OK, or that of an end the user pressed
// (read before the program ends), in a message box.
enum class Telling { Box, Notice };
void TellCharactersNotHeld(Form1& f, QStringList& told, const QString& file, const QString& text,
                           Telling telling = Telling::Box);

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
