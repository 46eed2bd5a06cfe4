#pragma once
// The site base: the user's sites with their per-site settings, held as parallel columns of
// the main window (List1 names; ListBAZA(1) path index, (2) view name, (3) download heading,
// (4) picture mode, (5) main-host flag, (10) refused hosts, (13) statistics line; ListBIG view
// settings; ListCOMMENT notes), the files they are kept in, the site lists of the "ШАБЛОНЫ"
// page, and the selection of a site, which builds its post and loads its settings.
//
// Each procedure is the click of a hidden command button or a plain procedure of the window;
// none takes arguments or returns a result. Every change of the base is saved at once.
#include <QString>
#include <QStringList>

class Form1;
class Form3;
namespace forms { class ListView; }

namespace sitebase {

// ---- Site table and its files ------------------------------------------------------------
// Loads the table: the built-in rows, DateKP/Baza.kpb, the import of NewBaza.kpb, the extra
// site; fills the view chooser Combo4. "Произошла ошибка № 9" on a failure.
void Command16(Form1& f);
// Reads the black list List8 from DateKP/BlackBaza.kpb and rebuilds the working list List7.
void Command22(Form1& f);
// Writes DateKP/Baza.kpb and DateKP/BlackBaza.kpb, then refreshes the refused hosts of the
// current row. A failed write ends the program after the damaged-file message.
void Command29(Form1& f);
// Imports NewBaza.kpb from the program folder (run by Command16 only).
void Command30(Form1& f);
// The names in DateKP of the site record's files: the only files a write of the record writes
// together there, and so the only targets its journal may name.
QStringList RecordFileNames();
// Where the record's files are written, as their links lead: the folder they resolve into and
// their names there (in the order of RecordFileNames), where a write together keeps its journal
// and the start mends one. dataFolder itself, its names, where no file is a link. together is
// false where they resolve into more than one folder: each is then written alone where its link
// leads, folder and names are dataFolder's own, and apart says which file points where, a line
// each. paths: where each file is written ("" where its link cannot be followed, a loop, or leads
// to a folder). dead:
// each file whose link leads where it cannot be written (nowhere: a loop, a folder that is not
// there; or to a folder), where it points and why, a line each; "" where there is none.
struct RecordPlace {
    QString folder;
    QStringList names;
    bool together = true;
    QString apart;
    QStringList paths;
    QString dead;
};
RecordPlace RecordPlaceIn(const QString& dataFolder);
// Every folder a file of the site record of the program in programFolder is written in, as
// their links lead (DateKP itself for a file that is no link; none for a link that leads
// nowhere): a running copy holds each of them, so that two program folders whose files lead
// into one record do not both work on it.
QStringList RecordFolders(const QString& programFolder);

// ---- Statistics and refused file hosts --------------------------------------------------
// The host list's creation and the two savers leave a file they cannot write as it was, with a
// line in the log and no message: the program goes on (the steps after a saver run too).
void LoadHostList(Form1& f);        // ListNoFO from DateKP/NoFOlist.kpb (created when missing)
void LoadForbiddenHosts(Form1& f);  // ListBAZA(10) from DateKP/NoFO.kpb (created when missing)
void SaveForbiddenHosts(Form1& f);  // rewrites DateKP/NoFO.kpb when it exists
void LoadSiteStats(Form1& f);       // ListBAZA(13) from DateKP/Stat.kpb (created when missing)
void RebuildSiteStats(Form1& f);    // DateKP/Stat.kpb anew with default lines, then loaded
void SaveSiteStats(Form1& f);       // rewrites DateKP/Stat.kpb when it exists
void SplitSiteStat(Form1& f);       // ListBAZA(14) := the current row's statistics, split
// Stores the selection of ListNoFO as the refused hosts of a current home-site row.
void ListNoFO_Validate(Form1& f);

// ---- Selecting a site and storing its settings ------------------------------------------
// Makes the row selected in List1 current, builds its post, loads the settings panel.
void Command15(Form1& f);
// The builder the selection runs for a view name: the Vardel, classic, uCoz and 5–8
// builders; none for "-", for "ВИД КОНСТРУКТОР" (built after the panel is loaded) and for
// any other text.
using ViewBuilder = void (*)(Form1&);
ViewBuilder BuilderOfView(const QString& viewName);
void List1_Click(Form1& f);
void Check20_Click(Form1& f);
void Text10_Change(Form1& f);
void Text11_Change(Form1& f);
// "Сохранить настройки": the panel into the current row, then the site base is saved.
void Command26(Form1& f);

// ---- Site lists and toolbars --------------------------------------------------------------
// Rebuilds ListView2 and ListView1; repairs a name that occurs twice (error 37).
void RefreshSiteLists(Form1& f);
void List7_Click(Form1& f);
void List8_Click(Form1& f);
void ListView1_ItemClick(Form1& f);
void List7_DblClick(Form1& f);
void List8_DblClick(Form1& f);
void ListView1_DblClick(Form1& f);
void Option10_Click(Form1& f);
void Option11_Click(Form1& f);
void Command24(Form1& f);           // previous site
void Command25(Form1& f);           // next site
void PictCom4_MouseDown(Form1& f, int index, int button);
void PictCom5_MouseDown(Form1& f, int index);
void PictCom6_MouseDown(Form1& f, int index);
// The small icon of the row keyed by a site's name in ListView1 or ListView2: 0 no mark,
// 2 "Работает / Новость добавлена", 3 "Не рабтает". Run-time error 35601 for a missing row.
int SiteIcon(const forms::ListView& lv, const QString& key);
void SetSiteIcon(forms::ListView& lv, const QString& key, int icon);

// ---- Moving, removing and black-listing -------------------------------------------------
void Command10(Form1& f);           // move the current site up
void Command37(Form1& f);           // move it down
void Command28(Form1& f);           // remove it from the base
void Command21(Form1& f);           // into the black list or out of it

// ---- Site information page (Form3) ------------------------------------------------------
void Command40(Form1& f);
void Form3_Command12(Form3& d);
// Empties, fills and presets the page's four lists (part of Form3's load).
void LoadSitePageLists(Form3& d);

// ---- Site-adding dialog and file-host list editor (Form5) --------------------------------
void Command27(Form1& f);
void Command39(Form1& f);

// The damaged-file message for a data file ("DateKP/Baza.kpb"), then the end of the program
// (app::EndForFault: an end the user may call off to keep a news it could not save).
[[noreturn]] void FileDamaged(Form1& f, const QString& file);

// Connects the site base's controls of the main window and of Form3.
void wire(Form1& f);
void wireForm3(Form3& d);

} // namespace sitebase
