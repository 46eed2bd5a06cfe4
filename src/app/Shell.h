#pragma once
// Start-up and shut-down of the main window.
#include "news/NewsStore.h"

#include <QString>
#include <QStringList>

class Form1;
namespace platform {
class Platform;
}

namespace app {

inline const QString MainCaption = QStringLiteral("Kipora KR v 2.7.1");

// The window's design and the events of the shell's controls (the window's constructor).
void wire(Form1& f);

// The start-up sequence: the main window's load handler.
void StartUp(Form1& f);
// The program's folder must be known (an absolute path); otherwise the user is told why it is
// not and the program ends.
void CheckProgramFolder(Form1& f);
// Return only when the installation is complete; otherwise show the missing-install message
// and end the program.
void CheckDataFolders(Form1& f);
// Removes from the data folders (DateKP, Pict, MyNews) the temporary files that writes cut
// short left behind (those of MyNews with its first listing); only for a copy of the program
// that holds its folder alone.
void RemoveLeftoverTemporaries(platform::Platform& p);
void CheckDataFiles(Form1& f);
QString MissingInstallMessage(const QString& kindWord, const QString& fullPath);

// Exit (asks first), minimise, and the title bar's close (saves the news, then ends). Each end
// writes the changes waiting for their files (app::WritePendingFiles) after the news' save;
// where one still cannot be written, it asks as for a news left unwritten, and ends with a
// failure status when the user leaves them.
void Command1_Click(Form1& f);
void Command2_Click(Form1& f);
// Before the title bar's close (mode 0): the news is saved, and a news that its save could not
// write (too large for its file, a failed write, its file changed by another program and both
// kept) is not left behind unasked; the user may go back to it (cancel set).
void Form_QueryUnload(Form1& f, int& cancel, int mode);
void Form_Unload(Form1& f);

// The session manager saves the session (a checkpoint, or the start of the session's end):
// the news being edited is written as the exit button writes it, and so are the changes waiting
// for their files (those that still cannot be are logged and wait on, nobody asked); the window
// stays as the user left it, and the program goes on. Nothing is saved while a fatal message shows, and nothing
// is written over another program's edit or removal of the news file (OutsideEditLeft):
// SettleAfterSessionSave then settles it as a save of the user's does, once the session manager
// has its answer, unless a question about it is open or was answered meanwhile.
news::NewsSaved SaveForSession(Form1& f);
void SettleAfterSessionSave(Form1& f);
// The end of the desktop session (a signal, the session manager, a lost display) is the title
// bar's close. While a fatal message shows, it ends the program as that message's OK does:
// nothing more is saved (EndForFault, app/FileMessages, saved the news before it), and the
// status is a failure. The log says what was saved; the status is a
// failure too when the news being edited could not be saved, or was written but could not be
// made durable (its folder's sync failed), or a change waiting for its file could not be written
// (logged).
void EndWithSession(Form1& f);

} // namespace app
