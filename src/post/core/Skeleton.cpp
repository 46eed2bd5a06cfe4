/*
 * Carries out the steps of a post build on the main window's state. Each step appends to Text7
 * through Append, records section boundaries in ListHK through Mark, and reads the current site
 * row of ListBAZA through RowText and RowNumber. The collect steps fill ListK, sShortText and
 * sFullText from the draft's line indexes, and the write steps then place those buffers into
 * Text7, so collecting must come before writing. The link steps share run state in sFOHost,
 * sFOHostPrev, vLastLinkItem and vPartNum: PrepareLinkLoop resets it, RunLinkLoop hands kept links
 * to a handler such as AddClosedLinkItem, CloseLastLinkItem closes the final item, and
 * WriteLinkItems moves ListS into Text7.
 */
#include "post/core/Skeleton.h"

#include "app/Form1.h"
#include "post/core/DraftLines.h"
#include "post/core/PostCore.h"
#include "post/core/ViewTables.h"
#include "runtime/Runtime.h"

namespace post {

namespace {

const QString Music = QStringLiteral("Музыка");
const QString ThreeBreaks = rt::CrLf + rt::CrLf + rt::CrLf;
// A blank line of the layout: CR LF " " CR LF " " CR LF.
const QString TwoBlankLinesText = rt::CrLf + QStringLiteral(" ") + rt::CrLf + QStringLiteral(" ") + rt::CrLf;

// Picture mode 1 is the mode whose line names the site as the picture's place. Several steps
// switch on it: pictures then go to ListK for the top of the full news, and marks move after the
// picture.
bool pictureModeIsSite(const Form1& f) { return RowNumber(f, ColPictureMode) == 1; }

// With the default image tag, address "a.jpg" gives "[center][img]a.jpg[/img][/center]". The
// closing tag stays "[/img]" whatever imageTag holds.
QString centredPicture(const NewsWalkRules& rules, const QString& address)
{
    return QStringLiteral("[center]") + rules.imageTag + address + QStringLiteral("[/img][/center]");
}

} // namespace

// ---- Primitives -------------------------------------------------------------------------------

void Append(Form1& f, const QString& text) { f.Text7.appendText(text); }

// The mark is the length before the next append, so a pair of marks brackets exactly the text
// appended between them.
void Mark(Form1& f) { MarkAt(f, int(f.Text7.text().size())); }

void MarkAt(Form1& f, int offset) { f.ListHK.addItem(QString::number(offset)); }

QString SectionHeader(const Form1& f, const QString& label)
{
    return f.sSeparator + rt::CrLf + label + rt::CrLf + f.sSeparator + rt::CrLf;
}

bool IsTemplateRow(const QString& siteName)
{
    return siteName.startsWith(QStringLiteral("Vardel")) || siteName.startsWith(QStringLiteral("ВИД"));
}

bool IsSiteRow(const Form1& f) { return !IsTemplateRow(f.List1.text()); }

int CurrentRow(const Form1& f) { return f.CurrentSiteIndex; }

QString RowText(const Form1& f, int column) { return f.ListBAZA[column].list(CurrentRow(f)); }

double RowNumber(const Form1& f, int column) { return rt::Val(RowText(f, column)); }

QString CurrentViewName(const Form1& f) { return RowText(f, ColViewName); }

bool IsMusic(const Form1& f) { return f.Combo2.text() == Music; }

// ---- Steps ------------------------------------------------------------------------------------

void BeginBuild(Form1& f)
{
    // Clearing ListHK first keeps the mark pairs in step with the sections this build writes.
    f.ListHK.clear();
    f.HotKeys5.setEnabled(false);
}

void AppendMainHostSuffix(Form1& f)
{
    if (IsSiteRow(f) && RowNumber(f, ColMainHostFlag) == 1)
        f.Label1.setCaption(f.Label1.caption() + MainHostSuffix());
}

void AppendPictureLine(Form1& f, double pictureMode)
{
    if (!IsSiteRow(f)) return;
    const QString line = PictureModeLine(pictureMode);
    if (!line.isEmpty()) f.Label1.setCaption(f.Label1.caption() + rt::CrLf + line);
}

void WriteTitleSection(Form1& f)
{
    // setText rather than Append: the title section replaces whatever Text7 held, which is why it
    // must run first.
    f.Text7.setText(SectionHeader(f, QStringLiteral("НАЗВАНИЕ:")));
    Mark(f);
    Append(f, f.Text1.text());
    Mark(f);
    Append(f, ThreeBreaks);
}

void WriteTagsSection(Form1& f)
{
    // Without tags, two equal marks keep the pairs counted in order, so the short-news pair stays
    // third.
    if (f.Text8.text().isEmpty()) {
        Mark(f);
        Mark(f);
        return;
    }
    Append(f, SectionHeader(f, QStringLiteral("ТЕГИ:")));
    Mark(f);
    Append(f, f.Text8.text());
    Mark(f);
    Append(f, ThreeBreaks);
}

void CollectShortNews(Form1& f, ShortPictures pictures, const NewsWalkRules& rules)
{
    f.sShortText.clear();
    const DraftField news = ShortNewsField(f);
    // k stops at count minus 2, so the field's last index is never visited. A count below 2 walks
    // nothing.
    for (int k = 0; k <= news.count() - 2; ++k) {
        const QString probe = news.probe(k);
        // A handler that takes a line stops every rule below for that line.
        if (rules.ownLine && rules.ownLine(f, news, k, probe)) continue;
        if (IsPictureProbe(probe)) {
            const QString address = news.line(k);
            // The picture is centred only for ByPictureMode outside mode 1; in mode 1 the bare
            // address is kept.
            const bool centred = pictures == ShortPictures::ByPictureMode && !pictureModeIsSite(f);
            f.ListK.addItem(centred ? centredPicture(rules, address) : address);
        } else if (ShortNewsLineHasText(news, k)) {
            // Text lines are joined as they come, with nothing inserted between them.
            f.sShortText += news.line(k);
        }
    }
}

void WriteShortNews(Form1& f, ShortNewsOrder order, const QString& afterPicture, const QString& closing)
{
    // In picture mode 1 (except MarkFirst) the start mark moves after the picture. Example,
    // BreakAfterMark, mode 1, empty sShortText, not Музыка: picture, CR LF, afterPicture, mark, CR
    // LF, CR LF, closing, mark, three CR LF.
    const bool markAfterPicture = order != ShortNewsOrder::MarkFirst && pictureModeIsSite(f);
    if (!markAfterPicture) Mark(f);
    Append(f, (f.ListK.listCount() > 0 ? f.ListK.list(0) : QString()) + rt::CrLf + afterPicture);
    // ВИД2's order: the extra break of an empty short news lands before the mark, so in mode 1 it
    // falls outside the marked range.
    if (order == ShortNewsOrder::BreakBeforeMark && f.sShortText.isEmpty()) Append(f, rt::CrLf);
    if (markAfterPicture) Mark(f);
    if (order != ShortNewsOrder::BreakBeforeMark && f.sShortText.isEmpty()) Append(f, rt::CrLf);
    // For Музыка the file information (Text4) stands here instead of a line break;
    // WriteFileInfoAfterText then skips it.
    Append(f, IsMusic(f) ? f.Text4.text() : rt::CrLf);
    Append(f, f.sShortText + closing);
    Mark(f);
    Append(f, ThreeBreaks);
}

void WriteFullNewsHeader(Form1& f)
{
    Append(f, f.sSeparator + rt::CrLf + QStringLiteral("ПОЛНАЯ НОВОСТЬ:") + rt::CrLf + f.sSeparator);
}

void CollectFullNews(Form1& f, const NewsWalkRules& rules)
{
    f.sFullText.clear();
    const DraftField news = FullNewsField(f);
    // k stops at count minus 3, so the last two indexes of the full-news field are not walked.
    for (int k = 0; k <= news.count() - 3; ++k) {
        const QString probe = news.probe(k);
        if (rules.ownLine && rules.ownLine(f, news, k, probe)) continue;
        if (IsPictureProbe(probe)) {
            const QString address = news.line(k);
            // Mode 1 pictures join ListK and are written at the top of the body by WriteFullNews.
            // In other modes they stay inline, centred, in text order.
            if (pictureModeIsSite(f)) f.ListK.addItem(address);
            else f.sFullText += centredPicture(rules, address) + rt::CrLf;
        } else if (probe != QStringLiteral("[URL=h")) {
            // A full text that begins with CR LF is dropped, so leading empty lines do not
            // survive.
            if (f.sFullText.startsWith(rt::CrLf)) f.sFullText.clear();
            const QString text = news.line(k);
            f.sFullText += text;
            // Runs of empty lines collapse. With "a" CR LF CR LF held, another empty line makes it
            // end with two CR LF, which are cut back before the new CR LF, so it stays "a" CR LF
            // CR LF.
            if (f.sFullText.endsWith(rt::CrLf + rt::CrLf)) f.sFullText.chop(2);
            f.sFullText += rt::CrLf;
            // This holds the last text line walked, empty ones included.
            f.sLastFullLine = text;
        }
    }
}

void WriteFullNews(Form1& f, bool blankLinesAfter)
{
    FullNewsLayout layout;
    if (blankLinesAfter) layout.tail = TwoBlankLines();
    WriteFullNews(f, layout);
}

void WriteFullNews(Form1& f, const FullNewsLayout& layout)
{
    const bool markAfterPictures = layout.markByPictureMode && pictureModeIsSite(f);
    // The +2 skips the CR LF appended next, because WriteFullNewsHeader ends on its separator. The
    // mark lands at the start of the first picture line.
    if (!markAfterPictures) MarkAt(f, int(f.Text7.text().size()) + 2);
    if (layout.allPictures) {
        for (const QString& picture : f.ListK.items()) Append(f, rt::CrLf + picture + rt::CrLf);
    } else {
        Append(f, rt::CrLf + (f.ListK.listCount() > 0 ? f.ListK.list(0) : QString()) + rt::CrLf);
    }
    // Two trims clear the end before the two CR LF below set exactly one empty line.
    TrimPostEnd(f);
    TrimPostEnd(f);
    Append(f, rt::CrLf + rt::CrLf);
    if (markAfterPictures) Mark(f);
    // For Музыка the file information leads the text, followed by a line holding a blank.
    if (IsMusic(f)) Append(f, f.Text4.text() + rt::CrLf + QStringLiteral(" "));
    // The short text comes before the full text, so the full-news range repeats the short news.
    Append(f, f.sShortText + rt::CrLf + QStringLiteral(" ") + rt::CrLf + f.sFullText);
    WriteFileInfoAfterText(f, layout.pictureEnd);
    TrimPostEnd(f);
    TrimPostEnd(f);
    Append(f, layout.tail);
}

QString TwoBlankLines() { return TwoBlankLinesText; }

void WriteFileInfoAfterText(Form1& f, const QString& pictureEnd)
{
    if (IsMusic(f)) return;
    TrimPostEnd(f);
    TrimPostEnd(f);
    // The file information goes on the next line only when the trimmed post ends with pictureEnd.
    // An empty pictureEnd always gives the two blank lines.
    const bool afterPicture = !pictureEnd.isEmpty() && f.Text7.text().endsWith(pictureEnd);
    Append(f, (afterPicture ? rt::CrLf : TwoBlankLinesText) + f.Text4.text());
}

void WriteBlankLines(Form1& f)
{
    TrimPostEnd(f);
    TrimPostEnd(f);
    Append(f, TwoBlankLinesText);
}

void OpenLinkBlock(Form1& f, const QString& opening)
{
    // Emptying ListFO here means WriteHostsSection later lists only the hosts gathered after this
    // point.
    f.ListFO.clear();
    Append(f, opening);
    Append(f, DownloadHeadingText(RowNumber(f, ColDownloadHeading), f.Text1.text()));
}

void PrepareLinkLoop(Form1& f)
{
    // Refused hosts are expanded first because RunLinkLoop tests each link against ListBAZA(11).
    ExpandForbiddenHosts(f);
    f.ListS.clear();
    f.sFOHostPrev.clear();
    // -1 means no link item is open, so the first kept link closes nothing.
    f.vLastLinkItem = -1;
    f.vPartNum = 1;
}

QString LinkLineHost(const QString& line)
{
    const QString scheme = rt::Left(line, 7);
    if (scheme != QStringLiteral("http://") && scheme != QStringLiteral("https:/")) return {};
    const QString rest = rt::Mid(line, scheme == QStringLiteral("http://") ? 8 : 9);
    // A host without a "/" after it runs to the end of the line.
    const int slash = rt::InStr(rest, QStringLiteral("/"));
    QString host = slash > 0 ? rt::Left(rest, slash - 1) : rest;
    if (host.startsWith(QStringLiteral("www."))) host = host.mid(4);
    return host;
}

namespace {

bool isLinkLine(const QString& line)
{
    const QString scheme = rt::Left(line, 7);
    return scheme == QStringLiteral("http://") || scheme == QStringLiteral("https:/");
}

bool isRefusedHost(const Form1& f, const QString& host)
{
    for (const QString& refused : f.ListBAZA[ColForbiddenLinkHosts].items())
        if (host == refused || host == QStringLiteral("www.") + refused) return true;
    return false;
}

} // namespace

void RunLinkLoop(Form1& f, const std::function<void(Form1&)>& keptLink, bool equalsLinkKeepsHost)
{
    const DraftField links = LinksField(f);
    for (int k = 0; k <= links.count() - 2; ++k) {
        f.sLink = links.line(k);
        if (!isLinkLine(f.sLink)) {
            f.ListS.addItem(f.sLink);
            // A non-empty text line sets the previous host to "FO". The next kept link then does
            // not continue the run before it, so its numbering restarts (unless its host is itself
            // "FO").
            if (!f.sLink.isEmpty()) f.sFOHostPrev = QStringLiteral("FO");
            continue;
        }
        if (!equalsLinkKeepsHost || !f.sLink.endsWith(u'=')) f.sFOHost = LinkLineHost(f.sLink);
        else if (f.sFOHost.startsWith(QStringLiteral("www."))) f.sFOHost = f.sFOHost.mid(4);
        // A refused link leaves ListS and the run state untouched, so the links around it may
        // still form one run.
        if (isRefusedHost(f, f.sFOHost)) continue;
        keptLink(f);
    }
}

namespace {

// Closes the link item at vLastLinkItem: with its part number when the run goes on after it
// or it was not the run's first link, else with a plain "[/url]"; inLoop adds the rules'
// afterClosing.
void closeLinkItem(Form1& f, bool runGoesOn, const LinkClosingRules& rules, bool inLoop)
{
    // Three links of one host: the first two close with "/part1[/url]" and "/part2[/url]".
    // CloseLastLinkItem then gives "/part3[/url]" because vPartNum is 3. A lone link gets plain
    // "[/url]".
    QString closing = runGoesOn || f.vPartNum > 1
                          ? rules.partLabel + QString::number(f.vPartNum) + QStringLiteral("[/url]")
                          : QStringLiteral("[/url]");
    if (inLoop) closing += rules.afterClosing;
    // The closing goes on the item at vLastLinkItem, which may lie before text lines added since.
    QString item = f.ListS.list(f.vLastLinkItem) + closing;
    if (rules.closedItem) item = rules.closedItem(item);
    f.ListS.setList(f.vLastLinkItem, item);
}

} // namespace

void AddClosedLinkItem(Form1& f, const QString& caption, const LinkClosingRules& rules)
{
    // ComFOvid runs first: it sets sFOName and normalises sFOHost and sLink, which the new item
    // and the run test use.
    ComFOvid(f);
    f.ListS.addItem(QStringLiteral("[url=") + f.sLink + QStringLiteral("]") + caption + f.sFOName);
    // The index is taken before the close, because closing rewrites an existing item and adds
    // none.
    const int added = f.ListS.listCount() - 1;
    if (f.vLastLinkItem != -1) {
        // Within a run the numbering goes on; another host starts it again.
        const bool sameRun = f.sFOHost == f.sFOHostPrev;
        closeLinkItem(f, sameRun, rules, true);
        f.vPartNum = sameRun ? f.vPartNum + 1 : 1;
    }
    FinishLinkItem(f, added, rules.listHosts);
}

void FinishLinkItem(Form1& f, int added, bool listHost)
{
    // Only the last listed host is compared, so hosts A, A, B, A are listed as A, B, A.
    if (listHost && (f.ListFO.listCount() == 0 || f.ListFO.list(f.ListFO.listCount() - 1) != f.sFOHost))
        f.ListFO.addItem(f.sFOHost);
    f.sFOHostPrev = f.sFOHost;
    f.vLastLinkItem = added;
}

void CloseLastLinkItem(Form1& f, const LinkClosingRules& rules)
{
    if (f.vLastLinkItem != -1) closeLinkItem(f, false, rules, false);
}

void WriteLinkItems(Form1& f, const LinkLineRules& rules)
{
    // Classic cut example: with "x" CR LF held and items "", "", "y", the second empty item leaves
    // three CR LF. Before "y" two characters are cut, giving "x" CR LF CR LF "y" CR LF with one
    // empty line.
    static const std::vector<EndCut> classicCuts = {{ThreeBreaks, 2}};
    const std::vector<EndCut>& cuts = rules.cuts.empty() ? classicCuts : rules.cuts;
    const QString after = rules.after.isEmpty() ? rt::CrLf : rules.after;
    QString text = f.Text7.text();
    for (const QString& item : f.ListS.items()) {
        for (const EndCut& cut : cuts)
            if (text.endsWith(cut.ending)) text.chop(cut.chop);
        text += item + after;
    }
    f.Text7.setText(text);
    for (int i = 0; i < rules.trims; ++i) TrimPostEnd(f);
}

void CloseLinkBlock(Form1& f, const QString& closing)
{
    Append(f, closing);
    // This mark closes the full-news pair opened in WriteFullNews, so the link block lies inside
    // the full-news range.
    Mark(f);
}

void WriteNotesSection(Form1& f)
{
    if (f.Text9.text().isEmpty()) return;
    // No mark is recorded, so the notes lie outside every marked pair.
    Append(f, ThreeBreaks + SectionHeader(f, QStringLiteral("ЗАМЕТКИ:")) + f.Text9.text());
}

void WriteHostsSection(Form1& f)
{
    // An empty ListFO leaves an empty list under the header.
    f.sFOList = f.ListFO.listCount() > 0 ? f.ListFO.list(0) : QString();
    for (int i = 1; i < f.ListFO.listCount(); ++i) f.sFOList += QStringLiteral(", ") + f.ListFO.list(i);
    Append(f, ThreeBreaks + SectionHeader(f, QStringLiteral("ЗАЛИТО НА:")) + f.sFOList);
}

} // namespace post
