#pragma once
// The building blocks of a view builder, in the order the classic views run them. A view is a
// sequence of these steps; the views that differ from the classic layout (ВИД5 … ВИД8, uCoz,
// constructor) reuse the steps they share and write the rest themselves.
//
// Contract of a build (the site selection prepares it): CurrentSiteIndex names the row, Text7
// and ListK are empty, the line indexes are current (IndexDraftLines). A build writes Text7
// (assigned by its first section, then only appended to and trimmed at the end), the section
// marks in ListHK (pairs: title, tags, short news, full news, links), Label1's caption and the
// enabled state of the links copy command HotKeys5. Nothing here traps errors: a run-time
// error (rt::RuntimeError) ends the build where it happens.
//
// Site-table columns a builder reads at the current row: ListBAZA(2) view name, (3) download
// heading, (4) picture placement, (5) main-host flag; List1's text for the template-row test;
// ListBAZA(11) the refused hosts that occur in the links (ExpandForbiddenHosts).
#include <QString>
#include <functional>
#include <vector>

class Form1;

namespace post {

class DraftField;

// ---- Primitives -----------------------------------------------------------------------------

// Text7 := Text7 & text.
void Append(Form1& f, const QString& text);
// Records a section mark: the current length of Text7 (or the given offset) into ListHK.
void Mark(Form1& f);
void MarkAt(Form1& f, int offset);
// sSeparator CR LF label CR LF sSeparator CR LF.
QString SectionHeader(const Form1& f, const QString& label);

// A row that names a template, not a site: its name begins with "Vardel" or "ВИД".
bool IsTemplateRow(const QString& siteName);
// Whether the current site (List1's text) is a site row, not a template row.
bool IsSiteRow(const Form1& f);
// CurrentSiteIndex as a row number. Any row of the site table: a base may hold more sites
// than a 16-bit index reaches.
int CurrentRow(const Form1& f);
// Column `column` of ListBAZA at the current row, as text and as a number.
QString RowText(const Form1& f, int column);
double RowNumber(const Form1& f, int column);
QString CurrentViewName(const Form1& f);
// The category of the news (Combo2's text) is "Музыка".
bool IsMusic(const Form1& f);

// Column numbers of the site table the builders read.
enum SiteColumn : int {
    ColViewName = 2, ColDownloadHeading = 3, ColPictureMode = 4, ColMainHostFlag = 5,
    ColForbiddenHosts = 10, ColForbiddenLinkHosts = 11,
};

// ---- The classic skeleton's steps -----------------------------------------------------------

// Empties ListHK and disables HotKeys5.
void BeginBuild(Form1& f);
// For a site row whose main-host flag is 1: appends " c " and the DesignatedHost in capitals
// to Label1.
void AppendMainHostSuffix(Form1& f);
// For a site row: appends CR LF and the picture-placement line of mode to Label1 (nothing for
// mode 0).
void AppendPictureLine(Form1& f, double pictureMode);

// The "НАЗВАНИЕ:" section: assigns Text7 and records the title pair.
void WriteTitleSection(Form1& f);
// The "ТЕГИ:" section when there are tags; without tags, the tags pair as two equal marks.
void WriteTagsSection(Form1& f);

// How a picture line of the short news goes into ListK.
enum class ShortPictures {
    ByPictureMode,   // "[center][img]" line "[/img][/center]", the bare line for picture mode 1
    Bare,            // always the bare line
};
// What a view changes in the walks over the short and the full news; the defaults are the
// classic views' rules.
struct NewsWalkRules {
    // The image tag of a picture the post places itself (picture mode other than 1).
    QString imageTag = QStringLiteral("[img]");
    // Takes line k of the field (its probe given) before the walk's own rules see it; returns
    // whether it took the line.
    std::function<bool(Form1& f, const DraftField& field, int k, const QString& probe)> ownLine;
};

// Walks the short news: picture lines into ListK, the other lines joined into sShortText.
void CollectShortNews(Form1& f, ShortPictures pictures, const NewsWalkRules& rules = {});

// The order in which the end of the short-news section records its start mark in picture
// mode 1 and adds the extra line break of a short news without text.
enum class ShortNewsOrder {
    BreakAfterMark,   // ВИД1, ВИД3, ВИД4
    BreakBeforeMark,  // ВИД2
    MarkFirst,        // uCoz: the start mark before the picture whatever the picture placement
};
// Writes the short-news section's body after its header: the first picture, the file
// information for "Музыка", sShortText, the marks, three CR LF. afterPicture follows the first
// picture's line; closing follows sShortText inside the marked range.
void WriteShortNews(Form1& f, ShortNewsOrder order, const QString& afterPicture = {},
                    const QString& closing = {});

// Appends the "ПОЛНАЯ НОВОСТЬ:" header without the CR LF after its last separator.
void WriteFullNewsHeader(Form1& f);
// Walks the full news into sFullText (pictures by picture mode, "[URL=h" lines left out,
// leading empty lines dropped, runs of empty lines made one) and sets sLastFullLine.
void CollectFullNews(Form1& f, const NewsWalkRules& rules = {});
// Writes the full-news body: the pictures of ListK, the short text, the full text, the file
// information and the blank lines before the link block, with the full-news start mark.
// Without blankLinesAfter the body ends trimmed, with no blank lines after it.
void WriteFullNews(Form1& f, bool blankLinesAfter = true);
// What a view changes in the full-news body; the defaults are the classic views' rules.
struct FullNewsLayout {
    // Every picture of ListK at the top; otherwise item 0 alone (its line also when ListK is empty).
    bool allPictures = true;
    // The start mark placed by the picture placement; otherwise always before the pictures.
    bool markByPictureMode = true;
    // A full text ending with this (when not empty) takes the file information on its next line.
    QString pictureEnd;
    // Appended after the final two trims.
    QString tail;
};
void WriteFullNews(Form1& f, const FullNewsLayout& layout);
// Two lines holding a blank each: CR LF " " CR LF " " CR LF.
QString TwoBlankLines();
// For a category other than "Музыка": trims the post's end twice and appends two lines holding a
// blank each and the file information; when the post then ends with pictureEnd (not empty),
// the file information follows on the next line instead.
void WriteFileInfoAfterText(Form1& f, const QString& pictureEnd = {});
// Trims the post's end twice and appends two lines holding a blank each.
void WriteBlankLines(Form1& f);

// Empties ListFO; appends the link block's opening wrapper and the download heading.
void OpenLinkBlock(Form1& f, const QString& opening);
// Runs ExpandForbiddenHosts; empties ListS; resets sFOHostPrev, vLastLinkItem and vPartNum.
void PrepareLinkLoop(Form1& f);

// Walks the lines of Text5. A line beginning with "http://" or "https:/" is a link: its host
// goes into sFOHost (without a leading "www."; a host with no "/" after it runs to the end of
// the line) and the line into sLink; a link of a refused host is dropped without a trace; any
// other link is handed to keptLink. A line that is not a link becomes an item of ListS as it
// stands, and a non-empty one sets sFOHostPrev to "FO".
// With equalsLinkKeepsHost a link ending with "=" keeps the host of the link before it.
void RunLinkLoop(Form1& f, const std::function<void(Form1&)>& keptLink, bool equalsLinkKeepsHost = false);
// The host of a link line cut as the link loop cuts it ("" when the line is no link).
QString LinkLineHost(const QString& line);

// How a closed-link view closes its link items; the defaults are the classic views' rules.
struct LinkClosingRules {
    QString partLabel = QStringLiteral("/part");
    // Appended after "[/url]" to an item closed inside the loop (not to the last one).
    QString afterClosing;
    // Applied to every item once it is closed, the last one included.
    std::function<QString(const QString&)> closedItem;
    // Whether the kept links' hosts are listed in ListFO.
    bool listHosts = true;
};
// A kept link of a closed-link view: presses ComFOvid, adds "[url=" link "]" caption name to
// ListS, closes the previous link item ("[/url]" or "/part" n "[/url]"), lists the host in
// ListFO and moves the run state on.
void AddClosedLinkItem(Form1& f, const QString& caption, const LinkClosingRules& rules = {});
// After a kept link's item (at index added of ListS) is in place: lists its host in ListFO
// (unless it is the last one listed, or not listHost) and makes it the run's previous link.
void FinishLinkItem(Form1& f, int added, bool listHost = true);
// Closes the last link item after the loop.
void CloseLastLinkItem(Form1& f, const LinkClosingRules& rules = {});

// How the items of ListS go into the post: before each item every cut in turn drops chop
// characters when the post ends with its ending; each item is followed by after; then trims runs
// of TrimPostEnd.
struct EndCut {
    QString ending;
    int chop;
};
struct LinkLineRules {
    std::vector<EndCut> cuts;   // empty: the classic rule, three CR LF lose their last two characters
    QString after;              // empty: CR LF
    int trims = 1;
};
// Writes the items of ListS, one per line, at most one empty line in a row, then trims.
void WriteLinkItems(Form1& f, const LinkLineRules& rules = {});
// Appends the closing wrapper and records the mark that ends the full-news pair.
void CloseLinkBlock(Form1& f, const QString& closing);
// The "ЗАМЕТКИ:" section when there are notes.
void WriteNotesSection(Form1& f);
// The "ЗАЛИТО НА:" section: the hosts of ListFO joined by ", " into sFOList.
void WriteHostsSection(Form1& f);

} // namespace post
