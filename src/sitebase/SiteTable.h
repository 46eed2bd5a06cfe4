#pragma once
// Helpers the site base's procedures share: the columns of a row, the tests on names, the
// record reader of the site-base files, the writer with its damaged-file handling, and the
// faces of the site tools.
#include "forms/ErrorBox.h"
#include "forms/Form.h"
#include "forms/Picture.h"
#include "runtime/Runtime.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class Form1;

namespace sitebase {

// ---- Rows --------------------------------------------------------------------------------
// The columns of the table by their ListBAZA element.
enum Column : int {
    ColPathIndex = 1, ColViewName = 2, ColHeading = 3, ColPictureMode = 4, ColMainHost = 5,
    ColForbidden = 10, ColForbiddenInLinks = 11, ColStat = 13, ColCurrentStat = 14,
};
forms::ListBox& column(Form1& f, int element);

// The ten columns a row is made of, in the order a removal takes them: ListBAZA(1) … (5),
// ListBIG, ListCOMMENT, ListBAZA(10), ListBAZA(13), List1.
QVector<forms::ListBox*> rowColumns(Form1& f);

// One row of the eight columns the site-base file holds.
struct SiteRecord {
    QString name, pathIndex, viewName, heading, pictureMode, mainHost, viewSettings, notes;
};
// Appends a row to List1, ListBAZA(1) … (5), ListBIG and ListCOMMENT.
void appendRecord(Form1& f, const SiteRecord& r);
// Removes the last rows of those eight columns until List1 holds count rows.
void truncateRecords(Form1& f, int count);
// Removes row i from all ten row columns.
void removeRow(Form1& f, int row);
// Swaps rows a and b in all ten row columns.
void swapRows(Form1& f, int a, int b);

// A name whose first three characters are "Var" or "ВИД" names a template, not a site.
bool isTemplateName(const QString& name);
bool isHomeSite(const QString& name);
// The decimal text of the number a stored item begins with ("02" gives "2", "x" gives "0").
QString normalisedNumber(const QString& item);
// The whole number a stored text begins with, blanks ignored.
int storedNumber(const QString& text);
// Selects item index of a drop-down list; an index outside the list selects item 0.
void selectStoredIndex(forms::ComboBox& box, int index);

// A host name from outside the program (the add-sites box, NewBaza.kpb): trimmed, without
// one leading "http://www.", "https://www.", "www.", "http://" or "https://". Empty when what
// remains cannot stand in a site-base record (a blank, tab, control character, "," or '"').
QString outsideSiteName(const QString& line);
// The name without one leading "http://www.", "https://www.", "www.", "http://" or "https://".
QString withoutSitePrefix(const QString& name);
// A name that can stand in a site-base record: not empty, and no blank, tab, control
// character, "," or '"'.
bool fitsSiteRecord(const QString& name);
// Lines of a text cut at CR LF, a lone CR or a lone LF; a trailing line ending gives a last
// empty line. starts receives the 0-based position where each line begins.
QStringList splitLinesAnyEnding(const QString& text, QVector<int>* starts = nullptr);

// Runs one step of a routine that skips a failing step and goes on with the next.
template <class F>
void tryStep(F step)
{
    try {
        step();
    } catch (const rt::RuntimeError&) {
    }
}

// ---- Files -------------------------------------------------------------------------------
QString dataPath(Form1& f, const QString& file);
// Records that the load of a site-base file stopped part-way.
void markDamaged(Form1& f, const QString& file);
// What a site-base file's write that fails does: shows the damaged-file message and ends the
// program, or is passed over (logged) by a saver that leaves the file as it was and goes on.
// What a failed write of a site-base file does: the damaged-file box and the end, a line in the
// log and on, or the error to the caller's own handler.
enum class WriteFailure { EndProgram, PassOver, ToCaller };
// Writes a site-base file (text and one more CR LF). A file marked damaged is first copied
// to "<file>.bak". The four files of the site record (DateKP/Baza.kpb, BlackBaza.kpb, NoFO.kpb,
// Stat.kpb) are one record: the lines of the refused hosts and of the statistics belong to the
// rows of the site base by position, and the black list names sites of it. A write of any of
// them writes, with it, every other one that waits for the disk, all or none; within
// writtenTogether it joins the change under way. A record that cannot be written waits whole
// (unless a part is ToCaller: the error goes to the caller, nothing waits); with a part that is
// EndProgram, app::EndForUnwrittenFile asks first, naming the file that failed.
void writeSiteFile(Form1& f, const QString& file, const QString& text,
                   WriteFailure failure = WriteFailure::EndProgram);

// A change of the site record: the text each of its files is to hold.
struct RecordChange {
    struct Part {
        QString text;
        WriteFailure failure = WriteFailure::PassOver;
    };
    QMap<QString, Part> parts;   // by file (BazaFile …)
    // The file's text as given last; its failure the most demanding given (EndProgram over
    // the others).
    void add(const QString& file, const QString& text, WriteFailure failure);
};
bool isRecordFile(const QString& file);
// Runs saves, a run of writes of the site record's files, and writes what they gave as one
// change once they end (also when they end by an error). Within another such run it adds to it.
void writtenTogether(Form1& f, const std::function<void()>& saves);
// Whether DateKP/Baza.kpb with bazaText, written while DateKP/NoFO.kpb and DateKP/Stat.kpb stay
// as they are on the disk, keeps every site with its own lines there: its sites are those of the
// file on the disk, in their order, followed by sites added, and neither per-site file has lines
// beyond the rows of the site base on the disk (the next start gives the added rows lines of
// their own). False too when a file cannot be read.
bool OnlyAppendsSites(Form1& f, const QString& bazaText);
// "Произошла ошибка № N" with the critical icon, titled with the caption and
// " - Критическая ошибка".
using forms::showNumberedError;
// How the damaged-file message names a data file: "...\DateKP\Stat.kpb".
QString shownFile(const QString& file);

// Reads a site-base file item by item the way its records were written: blanks in front of
// an item are skipped, an item ends at a comma (consumed) or at the end of the line, an item
// that begins with a double quote runs to the next one. CR LF, a lone CR and a lone LF end a
// line. Reading past the end raises run-time error 62.
// Gives each text sharing the data of an equal text given before: the site columns repeat a
// few values (numbers, view names, status letters) over thousands of sites.
class SharedTexts {
public:
    QString operator()(const QString& value);
private:
    QSet<QString> pool_;
};

class RecordReader {
public:
    explicit RecordReader(QString text) : text_(std::move(text)) {}
    bool atEnd() const { return pos_ >= text_.size(); }
    // The next item; endedAtComma tells whether a comma closed it.
    QString item(bool* endedAtComma = nullptr);
    // The rest of the current line, unchanged; moves to the next line.
    QString restOfLine();
    // value, sharing its text with an equal value the reader gave before.
    QString shared(const QString& value) { return shared_(value); }
private:
    bool atLineEnd() const;
    void skipLineEnd();
    QString text_;
    int pos_ = 0;
    SharedTexts shared_;
};

// ---- Faces of the picture buttons ---------------------------------------------------------
// Gives element i of a bar a picture, when the element exists.
void showFace(forms::ControlArray<forms::PictureBox>& bar, int i, const forms::Picture& p);
// The twin of site tool k (PictCom6(k)): Command24, 25, 10, 37, 26, 28, 27, 40.
forms::CommandButton& siteToolTwin(Form1& f, int k);
// Enables or disables the twin of site tool k (PictCom6(k)) and gives the tool its normal or
// its disabled face.
void setSiteTool(Form1& f, int k, bool enabled);
// Disables the site tools of a row that is no longer current (all but adding, 6).
void disableSiteTools(Form1& f);
// Whether the arrow up (d = -1) or down (+1) moves the row selected in the list shown: in the
// working list never from or into its first rows (the templates and the two home sites, rows the
// site base never writes, which every start puts first again) nor past its end; in the black list
// not past either end.
bool moveOffered(Form1& f, int d);
// Greys the arrows that the list now shown does not offer: after a switch of the list, its own
// selection is what they would move, not the row that was current in the other list.
void withdrawMoves(Form1& f);
// No site is shown: the post, the current-site label, the counter and the description are
// emptied, the post box and the panels hidden, the open-site button greyed and the site tools
// (but adding) disabled.
void clearCurrentSite(Form1& f);
// PictCom4(2), the open-site button: its normal or its greyed face.
void setOpenSiteFace(Form1& f, bool greyed);
// PictCom4(5), the black-list button, in the look of "Перенести в ЧС" (toBlackList) or of
// "Перенести в БС".
enum class Look { Normal, Hover, Greyed };
forms::Picture blackListFace(Form1& f, bool toBlackList, Look look);
void setBlackListFace(Form1& f, bool toBlackList, Look look);

} // namespace sitebase
