#pragma once
// The news store: the user's news as numbered files in MyNews, the news list and its
// selection, the categories and the category filter, the news commands, the per-news site
// marks and stepping between news. Every procedure works on the main window's controls and
// window-level values. The event handlers and commands take nothing beyond their event's
// arguments and return nothing; SaveNews tells what a save did, and a few helpers answer a
// question about the window (AllNewsShown, UnsavableNewsMessage).
#include <QString>

class Form1;
class Form3;

namespace news {

// ---- News files --------------------------------------------------------------------------
// Writes the news being edited to the file CurrentNewsFile, relists the folder, stores
// the news' category in ListBAZA(6) row CurrentNewsRow and rewrites MyNews/NewsCategory.kph.
// Does nothing while no news is current or while the editor holds a news whose load failed.
// A news whose file would be too large to be read back is not written: the user is told, the
// file stays as it was, the editor keeps the news, and NewsKeptInEditor says so until the next
// save. A file that another program changed since the editor took or gave it is never written
// over unasked (see OutsideEdit).
void ComSaveNews(Form1& f);
// What a save does when the news file holds other text than the editor last took from it or
// gave it (another program wrote it, through its name, a link or a second name), or is gone
// (another program removed it). The save looks before it writes, and the writer once more
// just before it puts the new file in place; what either finds is settled here:
// - Ask: nothing typed since, the file's text is taken into the editor (a file gone stays
//   gone: no news is current, and the window shows the news list) and nothing is written;
//   typed, the user decides: the typed text written over the file (or anew), the file's text
//   taken (or the news left removed), or neither (the news stays in the editor unwritten,
//   NewsKeptInEditor set).
// - Leave: nothing is written over it and nothing in the window changes (a checkpoint of the
//   desktop session; the program asks once the checkpoint is answered).
// - Replace: nobody can answer (the end of the session): the typed text is written, and the
//   log says what it replaced; nothing typed, the file stays as it is (gone: removed), and the
//   log says so.
enum class OutsideEdit { Ask, Leave, Replace };
// ComSaveNews, telling what it did: Nothing while no news is current or the editor holds a
// news whose load failed, Written, WrittenAsTaken when what it wrote is the text an earlier save
// took from another program's edit with nothing typed since, Taken when the file's new text was
// kept (taken into the editor, or left in the file at the end) and nothing written, Refused
// when the file would be too large, Kept when another program's edit and the editor's text were
// both left as they are, KeptRemoved the same for a news file that another program removed,
// Failed when the news file could not be written (error 19 shown), Gone when the news file that
// another program removed stays removed (no news is current; asked, the window shows the news
// list), FolderInPlace at the end when nothing was typed and another program put a folder in
// place of the news file (it stays, nothing is written), Unreadable when the file's new text
// could not be taken as a news (error 4 shown once, the news locked, the window on the news
// list), WrittenNotDurable when the news is in its file but the folder's sync after the write
// failed, so a power cut may still take it back (the user is told; the rest as for Written).
// keepWindow (a save of the desktop session that the program outlives): the files are written
// as by ComSaveNews, but the window stays as the user left it: the programs panel keeps its
// edit mode (its file is written as leaving that mode writes it), and the news list's
// selection is not touched by the relisting.
// Held (only with HeldFile::Skip): the news file already held what the editor shows and was
// not written again; every other step of the save ran.
enum class NewsSaved {
    Nothing,
    Held,
    Written,
    WrittenAsTaken,
    Taken,
    Refused,
    Kept,
    KeptRemoved,
    Failed,
    Gone,
    FolderInPlace,
    Unreadable,
    WrittenNotDurable
};
// What a save does with a news file that holds just what the editor shows (NewsFileHoldsEditor):
// Rewrite writes it again as any save does; Skip leaves that file alone (a disk that fails could
// only make a news already kept look unsaved) and runs the rest of the save all the same: the
// relisting, the programs panel's edit mode switched off (which writes its file), the category.
enum class HeldFile { Rewrite, Skip };
NewsSaved SaveNews(Form1& f, bool keepWindow = false, OutsideEdit outside = OutsideEdit::Ask,
                   HeldFile held = HeldFile::Rewrite);
// Whether a save left another program's edit or removal of the news file, and the editor's
// text, both as they are (still to be settled with the user).
inline bool OutsideEditLeft(NewsSaved saved) { return saved == NewsSaved::Kept || saved == NewsSaved::KeptRemoved; }
// Whether a save left the news being edited unwritten (the program must not end unasked).
inline bool NotWritten(NewsSaved saved)
{
    return saved == NewsSaved::Refused || OutsideEditLeft(saved) || saved == NewsSaved::Failed;
}
// Whether a save sent the window back to the news list (the news gone, or unreadable now).
inline bool BackToList(NewsSaved saved) { return saved == NewsSaved::Gone || saved == NewsSaved::Unreadable; }
// Whether the current news' file holds just what the editor shows: nothing typed since the
// editor last took the file or gave it, and the file as it was then (a save would write the
// same news again). False while no news is current, or before its file was first read or written.
bool NewsFileHoldsEditor(Form1& f);
// Why the news being edited cannot be saved (the message its save shows): its file would be
// larger than a news file can be to be read back. "" when it can, or when no news is current.
QString UnsavableNewsMessage(Form1& f);
// Reads the current news' file into the editor, unless List6's selected row is the one loaded
// last (LastLoadedRow) and its file is as it was then, or gone, or text typed since waits for
// its save. The row of the news in the lists shows the file as it is now. A file that cannot
// be read as a news is told once (error 4); the news is locked and the window goes back to the
// news list.
void ComLOADnews(Form1& f);
// Rebuilds File1 (file names) and List6 ("dd.mm.yyyy - title") from MyNews/*.txt.
void ComLoadDirList(Form1& f);
// The user came back to the main window: while the news list is shown, the files that the
// change notices told of since the list was made, and the current news' own file, are
// compared with what the list was made from; when one differs, the folder is listed again, its
// category filter rebuilt and the current news selected again (read anew). The notices tell
// nothing of a news written through a second name made outside the folder after the listing:
// of those only the current news is seen here; any other shows as it is once it is selected.
// With the list hidden nothing is looked at: the next listing shows the folder.
void RefreshNewsList(Form1& f);
// The start of the news store: creates the folder when missing, lists the news and selects
// the newest one, or leaves the window without a news.
void ComDir(Form1& f);
void ComNewDir(Form1& f);
// Writes ListBAZA(6), one line per List6 row, to MyNews/NewsCategory.kph.
void SaveNewsCategories(Form1& f);
// Makes the file of that name in MyNews the current news ("" for none): CurrentNewsFile and
// CurrentNewsNumber. Load, save, delete and the marks all act on this file by its name.
void SetCurrentNewsFile(Form1& f, const QString& fileName);

// ---- News list selection ------------------------------------------------------------------
void List6_Click(Form1& f);
void List6_DblClick(Form1& f);
void ListFiltrNews_Click(Form1& f);
void ListFiltrNews_DblClick(Form1& f);
// Enables or disables the buttons that need a selected news (Command31, Command19,
// Command20, Command36, Option1, Option2 and their picture buttons, with their faces).
void EnableNewsButtons(Form1& f);
void DisableNewsButtons(Form1& f);
// Enables Command7/Command8 unless the current news is the first/last of the list in use.
void SetPrevNextState(Form1& f);

// ---- Categories and the category filter ----------------------------------------------------
// Whether the category filter shows all news (its text begins with "ВСЕ НОВОСТИ").
bool AllNewsShown(const Form1& f);
// Reloads ListBAZA(6) from the category file and rebuilds Combo3 with its counts; when the
// file does not match the news list, prepares it anew from the news files once and rebuilds.
void RebuildCategoryFilter(Form1& f);
void RestoreCategorySelection(Form1& f);
void Combo3_Click(Form1& f);
void Combo2_Click(Form1& f);

// ---- News commands (the news-list toolbar PictCom1) ----------------------------------------
void PictCom1_MouseDown(Form1& f, int index);
void Command18_Click(Form1& f);   // new news
void Command31_Click(Form1& f);   // clone
void Command19_Click(Form1& f);   // delete the selected news
void Command20_Click(Form1& f);   // delete all news
void Command33_Click(Form1& f);   // search Text12

// ---- Per-news site marks (MyNews/NNNN_Stat.kpb) -------------------------------------------
// Puts the current news' marks on ListView1 and ListView2 (every failure is passed over).
void LoadNewsMarks(Form1& f);
// Stores the non-zero icons of ListView2 as the current news' marks; writes nothing while the
// current news' file is gone (removed by another program). Failures reach the caller; a write
// done but not made durable is done (app::TellNotDurable).
void SaveNewsMarks(Form1& f);
// SaveNewsMarks for a caller without a handler of its own: a failure shows the damaged-file
// message for the marks file (the program goes on).
void SaveNewsMarksOrReport(Form1& f);

// ---- Stepping on the "ШАБЛОНЫ" page ---------------------------------------------------------
void Command7_Click(Form1& f);    // previous news
void Command8_Click(Form1& f);    // next news

// Connects the events of the news store's controls on the main window.
void wire(Form1& f);

} // namespace news
