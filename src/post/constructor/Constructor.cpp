/*
 * Builds the constructor view's post in Text7 from the option lists Combo(0) … Combo(34). ComVIDk
 * runs writeTitleAndTags, writeShortNews, writeFullNews and writeLinks in that order; each appends
 * to Text7 and records section marks in ListHK. Form1 fields carry state from step to step:
 * writeShortNews leaves sShortText and sShortBody, which writeFullNews repeats when the duplicate
 * option is on. ListK holds the short news' picture entries and is then rebuilt with the full
 * news' pictures. The link block runs RunLinkLoop with addLink, which gathers items in ListS
 * through ComLINKvid; the items are then copied into Text7 with repeated blank items collapsed.
 */
#include "post/constructor/Constructor.h"

#include "app/Form1.h"
#include "forms/ErrorBox.h"
#include "platform/Platform.h"
#include "post/constructor/ConstructorPanel.h"
#include "post/core/DraftLines.h"
#include "post/core/PostConstants.h"
#include "post/core/PostCore.h"
#include "post/core/Skeleton.h"
#include "runtime/Runtime.h"

#include <algorithm>

namespace post {

namespace {

const QString CrLf = rt::CrLf;
// Two lines of one space each: a space, CR LF, a space, CR LF.
const QString BlankPair = QStringLiteral(" ") + rt::CrLf + QStringLiteral(" ") + rt::CrLf;
// Item texts of the picture-host options 0 and 29 and of the heading option 7. Combo texts are
// compared against these strings, so they must match the panel's items letter for letter.
const QString OnSite = QStringLiteral("на САЙТ");
const QString OnSiteImage = QStringLiteral("на САЙТ - $IMAGE1$");
const QString OnPhotoHost = QStringLiteral("на ФОТОХОСТИНГ");
const QString OnPhotoHostPreview = QStringLiteral("на ФОТОХОСТИНГ (Превью)");
const QString LinksSection = QStringLiteral("(Доп. поле ССЫЛКИ)");
const QString NoHeading = QStringLiteral("(Без Подписи)");
const QString Yes = QStringLiteral("ДА");
// Combo2 categories that decide whether the file information goes into the short news or the full
// news.
const QString Music = QStringLiteral("Музыка");
const QString Video = QStringLiteral("Видео");
const QString Programs = QStringLiteral("Программы");

// Option i's selected item, by text and by number.
QString opt(const Form1& f, int i) { return f.Combo[i].text(); }
// The list index is compared with item positions in the panel's item lists. In a yes/no list,
// index 1 is ДА.
int optIndex(const Form1& f, int i) { return f.Combo[i].listIndex(); }
bool optYes(const Form1& f, int i) { return opt(f, i) == Yes; }

QString listItem(const forms::ListBox& list, int i)
{
    // Any index outside the list gives an empty string, so reading ListK item 0 or ListHK item 6
    // before they exist adds nothing.
    return i >= 0 && i < list.listCount() ? list.list(i) : QString();
}

// Removes at most the text's length, so chopping 2 from a one-character string leaves it empty.
void chop(QString& text, int n) { text.chop(std::min<qsizetype>(n, text.size())); }

// Cuts Text7 to its first length characters, undoing text appended after a recorded position.
void setText7Length(Form1& f, int length) { f.Text7.setText(f.Text7.text().left(length)); }

// Full-news picture hiding (FullPicHide).
enum PicHide { HideNone = 0, HideFirst = 1, HideShots = 2, HideFirstAndShots = 3, HideLastShot = 4 };

// The picture entry of a picture line with address a, by the host option's text.
QString pictureEntry(const Form1& f, const QString& host, const QString& a)
{
    // On the site, the picture is the bare address inside the noindex pair only, with no alignment
    // and no [img] tag.
    if (host == OnSite) return f.vPicNoIndexOn + a + f.vPicNoIndexOff;
    // With "$IMAGE1$" the address is dropped and the placeholder is written instead. Any other
    // host wraps the address in [img]…[/img]; with centre alignment and noindex this gives
    // <noindex>[center][img]a[/img][/center]</noindex>.
    const QString picture = host == OnSiteImage ? QStringLiteral("$IMAGE1$")
                                                : QStringLiteral("[img]") + a + QStringLiteral("[/img]");
    return f.vPicNoIndexOn + f.vPicAlignOn + picture + f.vPicAlignOff + f.vPicNoIndexOff;
}

void setPicturePairs(Form1& f, int alignOption, int noIndexOption)
{
    // AlignmentPair turns the alignment list's index into tags; index 0 gives empty tags.
    const TagPair align = AlignmentPair(optIndex(f, alignOption));
    f.vPicAlignOn = align.on;
    f.vPicAlignOff = align.off;
    // The noindex option is a yes/no list, so index 1 (ДА) turns the pair on. Otherwise both
    // halves are empty and vanish from every entry built afterwards.
    const bool noIndex = optIndex(f, noIndexOption) == 1;
    f.vPicNoIndexOn = noIndex ? QStringLiteral("<noindex>") : QString();
    f.vPicNoIndexOff = noIndex ? QStringLiteral("</noindex>") : QString();
}

// One pass over the short news: its picture lines become entries of ListK (by ShortPicHost
// with the picture pairs in force); with collectText its other lines are joined into
// sShortText.
void scanShortNews(Form1& f, bool collectText)
{
    const DraftField shortNews = ShortNewsField(f);
    const QString host = opt(f, 0);
    // The loop stops at count-2, so the field's last line is never scanned.
    for (int i = 0; i <= shortNews.count() - 2; ++i) {
        // Picture lines go to ListK in order, so the first short-news picture becomes item 0, the
        // one that writeShortNews and writeFullNewsStart write. Other lines count as text only
        // when span(i) exceeds 2.
        if (IsPictureProbe(shortNews.probe(i))) f.ListK.addItem(pictureEntry(f, host, shortNews.line(i)));
        else if (shortNews.span(i) > 2 && collectText) f.sShortText += shortNews.line(i);
    }
}

// ---- Title, tags and short news ----------------------------------------------------------

void writeTitleAndTags(Form1& f)
{
    // Starts the mark list afresh. HotKeys5 stays off unless writeLinks opens a separate links
    // section.
    f.ListHK.clear();
    f.HotKeys5.setEnabled(false);
    // setText replaces Text7, which drops any earlier build's text; every later step appends.
    f.Text7.setText(SectionHeader(f, QStringLiteral("НАЗВАНИЕ:")));
    // The two marks bracket exactly the title's text. The tags get their pair only when Text8 is
    // non-empty, so the number of marks in ListHK depends on it.
    Mark(f);
    Append(f, f.Text1.text());
    Mark(f);
    Append(f, CrLf + CrLf + CrLf);
    if (!f.Text8.text().isEmpty()) {
        Append(f, SectionHeader(f, QStringLiteral("ТЕГИ:")));
        Mark(f);
        Append(f, f.Text8.text());
        Mark(f);
        Append(f, CrLf + CrLf + CrLf);
    }
}

// The short-news part of the file information: written after the first picture, it opens
// the short text's alignment.
void writeShortFileInfo(Form1& f)
{
    // place is option 5. 0 keeps the file information in the full news, and 1 does too except for
    // music. 2 puts it in the short news, and 3 does too except for programs.
    const int place = optIndex(f, 5);
    const QString category = f.Combo2.text();
    const QString info = f.Text4.text();
    // Everything written into the short news also goes into sShortBody. writeFullNews repeats that
    // text when the duplicate option is on, and writeShortNews uses it to decide whether to cut
    // the section back to its picture.
    const auto intoShort = [&f](const QString& text) {
        Append(f, text);
        f.sShortBody += text;
    };
    const bool inShort = place == 2 || place == 3;
    // Video splits the information: ComVIDEO runs first and sInfoMain goes here, while
    // writeFullFileInfo writes sInfoRest in the full news.
    if (inShort && category == Video) {
        Append(f, CrLf);
        ComVIDEO(f);
        Append(f, f.vTextAlignOn);
        intoShort(f.sInfoMain + BlankPair);
    } else if ((place == 1 || place == 2) && category == Music) {
        Append(f, f.vTextAlignOn);
        intoShort(info);
    } else if (place == 3 && category == Music) {
        Append(f, f.vTextAlignOn);
        intoShort(info + CrLf);
    } else if (inShort && !(place == 3 && category == Programs)) {
        // The remaining short-news cases. Place 3 with programs falls to the last branch, so its
        // information goes to the full news.
        Append(f, CrLf + f.vTextAlignOn);
        intoShort(info + BlankPair + CrLf);
    } else {
        // No file information goes into the short news here; only the text alignment is opened. As
        // in every branch, writeShortNews closes it with vTextAlignOff after the short text.
        Append(f, CrLf + f.vTextAlignOn);
    }
}

void writeShortNews(Form1& f)
{
    // Short-news pictures use options 1 (alignment) and 3 (noindex), and the text uses option 4.
    // The pairs must be set before scanShortNews builds the entries.
    setPicturePairs(f, 1, 3);
    const TagPair text = AlignmentPair(optIndex(f, 4));
    f.vTextAlignOn = text.on;
    f.vTextAlignOff = text.off;
    f.sShortText.clear();
    Append(f, SectionHeader(f, QStringLiteral("КРАТКАЯ НОВОСТЬ:")));
    // Fills ListK with the picture entries and sShortText with the text lines.
    scanShortNews(f, true);

    const bool onSite = opt(f, 0) == OnSite;
    // The mark goes before the first picture unless pictures are on the site. In that case it
    // follows the picture and its line breaks.
    if (!onSite) Mark(f);
    // Option 28 at index 0 (НЕТ) writes the first picture; ДА hides it from the short news.
    if (optIndex(f, 28) == 0) Append(f, listItem(f.ListK, 0));
    // Where the section ends when it holds no text: right after the first picture (or after
    // the header's separator line when no picture was written).
    const int pictureEnd = int(f.Text7.text().size());
    if (optIndex(f, 28) == 0) Append(f, CrLf);
    if (f.sShortText.isEmpty()) Append(f, CrLf);
    if (onSite) Mark(f);
    f.sShortBody.clear();
    writeShortFileInfo(f);
    Append(f, f.sShortText + f.vTextAlignOff);
    f.sShortBody += f.sShortText;
    // When the short body is empty, Text7 is cut back to pictureEnd, dropping the breaks and the
    // empty alignment pair written since then. If the text then ends with CR LF, that goes too.
    if (f.sShortBody.isEmpty()) {
        setText7Length(f, pictureEnd);
        if (f.Text7.text().endsWith(CrLf)) setText7Length(f, pictureEnd - 2);
    }
    // The closing mark comes after any cut, so it sits at the section's actual end.
    Mark(f);
    Append(f, CrLf + CrLf + CrLf);
}

// ---- Full news ---------------------------------------------------------------------------

// The placeholder entry that a full-news picture line adds to ListK before the scan.
QString placeholderEntry(const QString& host)
{
    // Option 29's first item is "на " plus PictureHostName, so uploads to that host get a
    // placeholder named after it.
    if (host == OptionItems(29).at(0)) return PictureHostName;
    if (host == OnSiteImage) return QStringLiteral("$IMAGE1$");
    if (host == OnPhotoHost) return QStringLiteral("ФОТОХОСТИНГ");
    // On the site and for previews there is no placeholder, so collectFullNews adds nothing to
    // ListK before its scan.
    return {};
}

void collectFullNews(Form1& f)
{
    const DraftField full = FullNewsField(f);
    const QString host = opt(f, 29);
    const int hide = optIndex(f, 33);
    // vFullPicCount counts the pictures written into sFullText; with "$IMAGE…$" it also numbers
    // them.
    f.vFullPicCount = 0;
    // Placeholders come first, one per picture line, after the short news' entries, so ListK's
    // count can be compared with the pictures written. Both loops leave out the field's last two
    // lines.
    for (int j = 0; j <= full.count() - 3; ++j)
        if (IsPictureProbe(full.probe(j)) && !placeholderEntry(host).isEmpty())
            f.ListK.addItem(placeholderEntry(host));

    for (int j = 0; j <= full.count() - 3; ++j) {
        const QString probe = full.probe(j);
        const QString line = full.line(j);
        if (IsPictureProbe(probe)) {
            // written is false for ДА (Скриншоты) and ДА (Первую картинку и Скриншоты). For ДА
            // (Последний Скриншот) it holds while ListK's count minus 2 exceeds the pictures
            // written. Example: one short picture and three full ones on a photo host make ListK 4
            // long, so the first two are written and the third is not.
            const bool written = hide != HideShots && hide != HideFirstAndShots &&
                                 (hide != HideLastShot || f.ListK.listCount() - 2 > f.vFullPicCount);
            if (host == OnSite) {
                // Pictures on the site are not written here. Their entries go to ListK, and
                // writeFullNewsStart lists them.
                f.ListK.addItem(f.vPicNoIndexOn + line + f.vPicNoIndexOff);
            } else if (host == OnSiteImage && written) {
                // Numbered from $IMAGE2$ on, since $IMAGE1$ is what the short news writes.
                f.sFullText += f.vPicNoIndexOn + f.vPicAlignOn + QStringLiteral("$IMAGE") +
                               QString::number(f.vFullPicCount + 2) + QStringLiteral("$") + f.vPicAlignOff +
                               f.vPicNoIndexOff + CrLf + CrLf;
                ++f.vFullPicCount;
            } else if (host != OnPhotoHostPreview && host != OnSiteImage && written) {
                f.sFullText += pictureEntry(f, host, line) + CrLf + CrLf;
                ++f.vFullPicCount;
            }
        } else if (probe == QStringLiteral("[URL=h")) {
            // Only for previews: the linked picture goes to ListK with alignment and noindex, and
            // sFullText gets a CR LF in its place.
            if (host == OnPhotoHostPreview) {
                f.ListK.addItem(f.vPicNoIndexOn + f.vPicAlignOn + line + f.vPicAlignOff + f.vPicNoIndexOff);
                f.sFullText += CrLf;
            }
        } else {
            // A text that starts with CR LF, such as a preview's break or an empty first line, is
            // dropped when a text line arrives.
            if (f.sFullText.startsWith(CrLf)) f.sFullText.clear();
            // A line equal to the last one added is skipped. sLastFullLine is not reset in this
            // function.
            if (line != f.sLastFullLine) {
                f.sFullText += line + CrLf;
                f.sLastFullLine = line;
            }
            // Three breaks in a row are cut to two, so at most one blank line separates lines.
            if (f.sFullText.endsWith(CrLf + CrLf + CrLf)) chop(f.sFullText, 2);
        }
    }
    // The trailing CR LF is removed only when the text is longer than three characters. For
    // example, "ab" plus CR LF becomes "ab", but a lone CR LF stays.
    if (f.sFullText.size() > 3) chop(f.sFullText, 2);
}

// Appends CR LF, item k, CR LF for the items of ListK from 1 on (with "ДА (Последний
// Скриншот)" the last one left out).
void writeListedPictures(Form1& f, int hide)
{
    // Item 0 is skipped because it is the short news' first picture, which is written separately.
    // ДА (Последний Скриншот) also drops the last item, so 4 items write only items 1 and 2.
    const int last = f.ListK.listCount() - 1 - (hide == HideLastShot ? 1 : 0);
    for (int k = 1; k <= last; ++k) Append(f, CrLf + f.ListK.list(k) + CrLf);
}

void writeFullNewsStart(Form1& f)
{
    // Option 6 at index 1 (ДА) repeats the short news at the top of the full news.
    const bool repeat = optIndex(f, 6) == 1;
    const bool shortOnSite = opt(f, 0) == OnSite;
    const bool fullOnSite = opt(f, 29) == OnSite;
    const int hide = optIndex(f, 33);
    const auto onSiteBlock = [&] {
        // Pictures on the site are listed only with НЕТ or ДА (Первую картинку), or with ДА
        // (Последний Скриншот) when ListK has any item.
        const bool shown = hide == HideNone || hide == HideFirst || (hide == HideLastShot && f.ListK.listCount() > 0);
        if (fullOnSite && shown) writeListedPictures(f, hide);
    };
    if (repeat) {
        if (!shortOnSite) Mark(f);
        // The first picture is repeated unless an option that hides it is chosen. With ДА
        // (Последний Скриншот), a lone item is not written.
        if (hide == HideNone || hide == HideShots || (hide == HideLastShot && f.ListK.listCount() > 1))
            Append(f, CrLf + listItem(f.ListK, 0) + CrLf);
        if (shortOnSite && !fullOnSite) Mark(f);
        onSiteBlock();
    } else {
        // The mark lands two characters past the current end, just after the CR LF that
        // writeFullNews appends next.
        if (!fullOnSite) MarkAt(f, int(f.Text7.text().size()) + 2);
        onSiteBlock();
    }
    // With pictures on the site, this mark follows the listed pictures, again just past the CR LF
    // that comes next.
    if (fullOnSite && (shortOnSite || !repeat)) MarkAt(f, int(f.Text7.text().size()) + 2);
}

void writeFullFileInfo(Form1& f)
{
    const int place = optIndex(f, 5);
    const QString category = f.Combo2.text();
    const bool repeat = optIndex(f, 6) == 1;
    const bool fullText = !f.sFullText.isEmpty();
    const QString blankLine = QStringLiteral(" ") + CrLf;
    // Full-news cases: place 0, or place 1 for anything but music, writes Text4 here. When there
    // is full text, place 1 first trims the post end twice.
    if (place == 0 || (place == 1 && category != Music)) {
        if (fullText) {
            if (place == 1) {
                TrimPostEnd(f);
                TrimPostEnd(f);
            }
            Append(f, BlankPair);
        }
        // A repeated short news adds one space line; without the repeat, a space line follows only
        // when there is full text.
        if (repeat) Append(f, blankLine);
        if (fullText && !repeat) Append(f, blankLine);
        Append(f, f.Text4.text());
    } else if ((place == 2 || place == 3) && category == Video) {
        // Video in the short news leaves the rest of its information (sInfoRest) for this point.
        Append(f, blankLine + f.sInfoRest);
    } else if (place == 3 && category == Programs) {
        // Programs with place 3 were kept out of the short news, so their information is written
        // here.
        Append(f, CrLf + BlankPair + f.Text4.text());
    }
}

void squeezeBlankLines(Form1& f)
{
    // The squeeze starts at the position stored as ListHK's item 6. With no such item, or a value
    // of 0, nothing is squeezed.
    const int from = int(rt::Val(listItem(f.ListHK, 6)));
    if (from <= 0) return;
    // Each pass finds the pattern from that position with the 1-based InStr and removes count
    // characters starting removeAt after the match. It then searches again from the same spot, so
    // runs formed by a removal are caught too.
    const auto pass = [&f, from](const QString& pattern, int removeAt, int count) {
        f.vSqueezePos = rt::InStr(from, f.Text7.text(), pattern);
        while (f.vSqueezePos > 0) {
            const QString text = f.Text7.text();
            const int p = f.vSqueezePos + removeAt;
            f.sSqueezeText = rt::Left(text, p - 1) + rt::Mid(text, p + count);
            f.Text7.setText(f.sSqueezeText);
            f.vSqueezePos = rt::InStr(f.vSqueezePos, f.Text7.text(), pattern);
        }
    };
    // Two space lines in a row lose one: CR LF, space, CR LF, space, CR LF becomes CR LF, space,
    // CR LF.
    pass(CrLf + QStringLiteral(" ") + CrLf + QStringLiteral(" ") + CrLf, 0, 3);
    // Three breaks become two: removing the LF and CR that follow the first CR leaves CR LF CR LF.
    pass(CrLf + CrLf + CrLf, 1, 2);
    // A blank line before a space line is dropped: CR LF, CR LF, space, CR LF becomes CR LF,
    // space, CR LF.
    pass(CrLf + CrLf + QStringLiteral(" ") + CrLf, 1, 2);
}

void writeFullNews(Form1& f)
{
    // Full-news pictures use options 30 and 32. These pairs are set before scanShortNews, so the
    // short-news entries rebuilt in ListK carry the full-news alignment and noindex.
    setPicturePairs(f, 30, 32);
    Append(f, f.sSeparator + CrLf + QStringLiteral("ПОЛНАЯ НОВОСТЬ:") + CrLf + f.sSeparator);
    f.sFullText.clear();
    // ListK is emptied and refilled: the short-news pictures first (the first one at item 0), then
    // collectFullNews's placeholders and entries.
    f.ListK.clear();
    scanShortNews(f, false);
    collectFullNews(f);
    writeFullNewsStart(f);

    const bool repeat = optIndex(f, 6) == 1;
    const bool preview = opt(f, 29) == OnPhotoHostPreview;
    Append(f, CrLf + f.vTextAlignOn);
    // The short news is repeated only when sShortBody is non-empty; if it had no text lines, a
    // space line follows.
    if (repeat && !f.sShortBody.isEmpty()) {
        Append(f, f.sShortBody + CrLf + CrLf);
        if (f.sShortText.isEmpty()) Append(f, QStringLiteral(" ") + CrLf);
    }
    Append(f, f.sFullText);
    writeFullFileInfo(f);
    TrimPostEnd(f);
    Append(f, f.vTextAlignOff + CrLf);
    // Two space lines are added when Text3 and Text4 are both present, or when the short news is
    // repeated and neither is. Previews skip this and list their pictures after the text instead.
    const bool hasFull = !f.Text3.text().isEmpty(), hasInfo = !f.Text4.text().isEmpty();
    if (hasFull && hasInfo && !preview) Append(f, BlankPair);
    if (repeat && !hasFull && !hasInfo && !preview) Append(f, BlankPair);
    if (preview) {
        const int hide = optIndex(f, 33);
        if (hide == HideNone || hide == HideFirst || (hide == HideLastShot && f.ListK.listCount() > 0))
            writeListedPictures(f, hide);
        Append(f, CrLf);
    }
    // Option 34 squeezes blank lines from ListHK item 6's position on.
    if (optYes(f, 34)) squeezeBlankLines(f);
}

// ---- Download block and links ------------------------------------------------------------

QString headingText(const Form1& f, const QString& heading)
{
    const QString title = f.Text1.text();
    // Neither special heading writes any text here; the links section gets its own header in
    // writeLinks.
    if (heading == NoHeading || heading == LinksSection) return {};
    if (heading == QStringLiteral("Скачать/Download: НАЗВАНИЕ НОВОСТИ")) return QStringLiteral("Скачать/Download: ") + title;
    if (heading == QStringLiteral("Скачать: НАЗВАНИЕ НОВОСТИ")) return QStringLiteral("Скачать: ") + title;
    if (heading == QStringLiteral("Скачать НАЗВАНИЕ НОВОСТИ")) return QStringLiteral("Скачать ") + title;
    // The three picture headings become [img] tags with HeadingPictureUrl 0 … 2. Any other item,
    // such as "Download", is written as its own text.
    for (int i = 0; i < 3; ++i)
        if (heading == QStringLiteral("(Картинка %1)").arg(i + 1))
            return QStringLiteral("[img]") + HeadingPictureUrl[i] + QStringLiteral("[/img]");
    return heading;
}

// The caption over a run of links by GroupCaption; empty for none.
QString groupCaption(const Form1& f)
{
    // Option 23. firstRun holds only before the first run, because addLink sets vPartNum to 1
    // right after the caption. So item 7 gives "Скачать" over the first run and "Зеркало" over
    // every later one.
    const int item = optIndex(f, 23);
    const bool firstRun = f.vPartNum == 0;
    switch (item) {
    case 0: return {};
    case 1: return f.sFOName;
    case 2: return QStringLiteral("Скачать с ") + f.sFOName;
    case 7: return firstRun ? QStringLiteral("Скачать") : QStringLiteral("Зеркало");
    case 8: return firstRun ? QStringLiteral("Скачать / Download") : QStringLiteral("Зеркало / Mirror");
    case 9: return firstRun ? QStringLiteral("Скачать | Download") : QStringLiteral("Зеркало | Mirror");
    // Items 3 … 6 are fixed texts, written as they appear in the list.
    default: return opt(f, 23);
    }
}

bool isLinkText(const QString& text)
{
    const QString scheme = rt::Left(text, 7);
    return scheme == QStringLiteral("https:/") || scheme == QStringLiteral("http://");
}

QString bareItem(const Form1& f)
{
    // No link tag: the address as plain text, inside the link bold and italic pairs.
    return f.sLinkBoldOn + f.sLinkItalicOn + f.sLink + f.sLinkItalicOff + f.sLinkBoldOff;
}

// One kept link of the loop (its refused hosts already dropped).
void addLink(Form1& f)
{
    // ComFOvid runs for every kept link before the run test that compares sFOHost with
    // sFOHostPrev.
    ComFOvid(f);
    // Links of DesignatedHost are written bare only when option 27 is "Некликабельные".
    const bool bare = f.sFOHost == DesignatedHost && opt(f, 27) == QStringLiteral("Некликабельные");
    if (f.sFOHost != f.sFOHostPrev) {
        // With option 22 at ДА, each new run except the first starts with a blank item; duplicate
        // blanks are collapsed when ListS is copied out.
        if (optYes(f, 22) && f.vPartNum != 0) f.ListS.addItem(QString());
        const QString caption = groupCaption(f);
        if (!caption.isEmpty())
            f.ListS.addItem(f.sCaptionBoldOn + f.sCaptionUnderlineOn + caption + f.sCaptionUnderlineOff +
                            f.sCaptionBoldOff);
        // The run restarts at part 1. vLinkState becomes 2 after the first formatted item and is
        // not reset in the loop, so styles 8 … 10 say "Скачать" only on the first link.
        f.vPartNum = 1;
        if (bare) {
            f.ListS.addItem(bareItem(f));
        } else {
            ComLINKvid(f);
            f.vLinkState = 2;
        }
    } else {
        // At a run's second link, vPartNum is still 1, so this extra ComLINKvid call rewrites the
        // first item with part 1; the next call adds this link with part 2. With a numbered style
        // and "/Part", three links of one host give Host/Part1, Host/Part2, Host/Part3.
        if (f.vPartNum == 1 && !bare) ComLINKvid(f);
        ++f.vPartNum;
        if (bare) f.ListS.addItem(bareItem(f));
        else ComLINKvid(f);
    }
    f.sFOHostPrev = f.sFOHost;
    // vLastLinkItem and sLinkPrev record this link for that rewrite at the run's next link.
    f.vLastLinkItem = f.ListS.listCount() - 1;
    f.sLinkPrev = f.sLink;
    // A link that naming its host left without a scheme is copied as text as well.
    if (!isLinkText(f.sLink)) {
        f.ListS.addItem(f.sLink);
        // Setting sFOHostPrev to "FO" makes the next link open a new run unless its host is "FO".
        if (!f.sLink.isEmpty()) f.sFOHostPrev = QStringLiteral("FO");
    }
}

void writeLinks(Form1& f)
{
    f.ListFO.clear();
    const QString heading = opt(f, 7);
    // With "(Доп. поле ССЫЛКИ)", the links get their own section: the post end is trimmed, a mark
    // is placed one past the end, and HotKeys5 is enabled.
    if (heading == LinksSection) {
        TrimPostEnd(f);
        TrimPostEnd(f);
        MarkAt(f, int(f.Text7.text().size()) + 1);
        Append(f, CrLf + CrLf + CrLf + SectionHeader(f, QStringLiteral("ССЫЛКИ:")));
        f.HotKeys5.setEnabled(true);
        Mark(f);
    }
    // When Text3 is empty, the block opens with one break if the squeeze option is on, or with a
    // break and a space line if it is off.
    if (f.Text3.text().isEmpty()) Append(f, optYes(f, 34) ? CrLf : CrLf + QStringLiteral(" ") + CrLf);

    const bool quote = optYes(f, 14), hide = optYes(f, 15), noIndex = optYes(f, 16);
    // Options 14, 15 and 16 wrap the links in [quote], [hide] and <noindex>. Option 10 opens the
    // wrappers before the heading and always includes [quote].
    const bool wrapped = quote || hide || noIndex;
    const bool inQuote = optYes(f, 10);
    const bool bold = optYes(f, 8), underline = optYes(f, 9);
    const bool withHeading = heading != NoHeading && heading != LinksSection;
    const TagPair align = AlignmentPair(optIndex(f, 12));
    const auto openWrappers = [&](bool alwaysQuote) {
        if (noIndex) Append(f, QStringLiteral("<noindex>"));
        if (hide) Append(f, QStringLiteral("[hide]"));
        if (quote || alwaysQuote) Append(f, QStringLiteral("[quote]"));
    };
    if (inQuote) openWrappers(true);
    // Alignment opens before the heading when there is a heading or no wrapper. With wrappers
    // opened after the heading, the alignment is closed after it and opened again inside them.
    if (withHeading || !wrapped) Append(f, align.on);
    if (bold) Append(f, QStringLiteral("[b]"));
    if (underline) Append(f, QStringLiteral("[u]"));
    Append(f, headingText(f, heading));
    if (underline) Append(f, QStringLiteral("[/u]"));
    if (bold) Append(f, QStringLiteral("[/b]"));
    if (withHeading && !inQuote && wrapped) Append(f, align.off);
    if (withHeading) Append(f, CrLf);
    if (optYes(f, 11)) Append(f, CrLf);
    // Option 13 picks the tag name that closedItem and plainItem write: "leech" for LEECH,
    // otherwise "url".
    f.sLinkTag = opt(f, 13) == QStringLiteral("LEECH") ? QStringLiteral("leech") : QStringLiteral("url");
    if (!inQuote) openWrappers(false);
    if (!inQuote && wrapped) Append(f, align.on);

    // Each pair holds both tags when its option is ДА, and both empty otherwise. Options 20 and 21
    // style the link items; 24 and 25 style the run captions.
    const auto pair = [&f](int option, const char16_t* on, const char16_t* off, QString& sOn, QString& sOff) {
        sOn = optYes(f, option) ? QString::fromUtf16(on) : QString();
        sOff = optYes(f, option) ? QString::fromUtf16(off) : QString();
    };
    pair(20, u"[b]", u"[/b]", f.sLinkBoldOn, f.sLinkBoldOff);
    pair(21, u"[i]", u"[/i]", f.sLinkItalicOn, f.sLinkItalicOff);
    pair(24, u"[b]", u"[/b]", f.sCaptionBoldOn, f.sCaptionBoldOff);
    pair(25, u"[u]", u"[/u]", f.sCaptionUnderlineOn, f.sCaptionUnderlineOff);

    ExpandForbiddenHosts(f);
    f.ListS.clear();
    // State is reset before the loop. The empty previous host makes the first link open a run,
    // vPartNum 0 marks the first run, and vLinkState 1 marks the first item.
    f.sFOHostPrev.clear();
    f.vLastLinkItem = -1;
    f.vPartNum = 0;
    f.vLinkState = 1;
    RunLinkLoop(f, addLink);

    // Each run of empty items is reduced to one, and leading empties are dropped. For example, "",
    // "A", "", "" gives "A" CR LF CR LF.
    bool previousEmpty = true;
    for (const QString& item : f.ListS.items()) {
        if (!(item.isEmpty() && previousEmpty)) Append(f, item + CrLf);
        previousEmpty = item.isEmpty();
    }
    // Removes the CR LF after the last item before the post end is trimmed and the closing tags
    // follow.
    if (f.Text7.text().endsWith(CrLf)) setText7Length(f, int(f.Text7.text().size()) - 2);
    TrimPostEnd(f);

    // The tags close in the reverse of their opening order.
    Append(f, align.off);
    if (quote) Append(f, QStringLiteral("[/quote]"));
    if (hide) Append(f, QStringLiteral("[/hide]"));
    if (noIndex) Append(f, QStringLiteral("</noindex>"));
    Mark(f);
    WriteNotesSection(f);
}

// ---- Link items --------------------------------------------------------------------------

QString closedItem(const Form1& f, const QString& target, const QString& text)
{
    // The item is [tag=target]text[/tag] inside the link bold and italic pairs. With bold on and
    // url, this gives [b][url=L]Скачать[/url][/b].
    return f.sLinkBoldOn + f.sLinkItalicOn + QStringLiteral("[") + f.sLinkTag + QStringLiteral("=") + target +
           QStringLiteral("]") + text + QStringLiteral("[/") + f.sLinkTag + QStringLiteral("]") + f.sLinkItalicOff +
           f.sLinkBoldOff;
}

QString partSuffix(const Form1& f)
{
    // Index 0 (Не подписывать) gives no suffix. Otherwise the suffix is the item text plus
    // vPartNum: "/Part" and 2 give "/Part2", and " Часть " and 2 give " Часть 2".
    return optIndex(f, 18) == 0 ? QString() : opt(f, 18) + QString::number(f.vPartNum);
}

// The text of a numbered style's item (styles 0, 3 and 12), without its part suffix.
QString numberedText(const Form1& f, int style)
{
    // Style 3 names the host, and style 12 names the news title and the host. Style 0 is the host
    // name alone.
    if (style == 3) return QStringLiteral("Скачать с ") + f.sFOName;
    if (style == 12) return QStringLiteral("Скачать ") + f.Text1.text() + QStringLiteral(" с ") + f.sFOName;
    return f.sFOName;
}

// Styles whose items carry part numbers: the closed link (0) and the two "Скачать … с" host items
// (3 and 12).
bool numberedStyle(int style) { return style == 0 || style == 3 || style == 12; }

QString plainItem(const Form1& f, int style)
{
    // first holds until addLink sets vLinkState to 2 after the first run's opening item. So styles
    // 8 … 10 say "Скачать" once and "Зеркало" after that.
    const bool first = f.vLinkState == 1;
    switch (style) {
    case 1:
        // Style 1 is an open link, with the address between the tags: [url]L[/url].
        return f.sLinkBoldOn + f.sLinkItalicOn + QStringLiteral("[") + f.sLinkTag + QStringLiteral("]") + f.sLink +
               QStringLiteral("[/") + f.sLinkTag + QStringLiteral("]") + f.sLinkItalicOff + f.sLinkBoldOff;
    case 2: return bareItem(f);
    case 8: return closedItem(f, f.sLink, first ? QStringLiteral("Скачать") : QStringLiteral("Зеркало"));
    case 9:
        return closedItem(f, f.sLink, first ? QStringLiteral("Скачать / Download") : QStringLiteral("Зеркало / Mirror"));
    case 10:
        return closedItem(f, f.sLink, first ? QStringLiteral("Скачать | Download") : QStringLiteral("Зеркало | Mirror"));
    case 11: return closedItem(f, f.sLink, f.Text1.text());
    default: return closedItem(f, f.sLink, opt(f, 17));   // 4 … 7: the item's own text
    }
}

} // namespace

TagPair AlignmentPair(int item)
{
    // The index order follows the panel's alignment items: 1 centre, 2 left, 3 right, then 4 … 6
    // the short forms c, l and r.
    static const char16_t* const names[] = {u"", u"center", u"left", u"right", u"c", u"l", u"r"};
    // Index 0, and anything outside 1 … 6, gives two empty tags.
    if (item <= 0 || item > 6) return {};
    const QString name = QString::fromUtf16(names[item]);
    return {QStringLiteral("[") + name + QStringLiteral("]"), QStringLiteral("[/") + name + QStringLiteral("]")};
}

void ComLINKvid(Form1& f)
{
    const int style = optIndex(f, 17);
    if (f.sFOHost != f.sFOHostPrev) {
        // A new host starts a run, and a numbered style's item has no number yet. A run of one
        // link keeps the plain host name.
        f.ListS.addItem(numberedStyle(style) ? closedItem(f, f.sLink, numberedText(f, style)) : plainItem(f, style));
    } else if (f.vPartNum == 1) {
        // The rewrite uses sLinkPrev, the run's first link, and needs vLastLinkItem to be set.
        // Non-numbered styles leave the first item unchanged.
        if (numberedStyle(style) && f.vLastLinkItem != -1)
            f.ListS.setList(f.vLastLinkItem, closedItem(f, f.sLinkPrev, numberedText(f, style) + partSuffix(f)));
    } else {
        f.ListS.addItem(numberedStyle(style) ? closedItem(f, f.sLink, numberedText(f, style) + partSuffix(f))
                                             : plainItem(f, style));
    }
}

void ComVIDk(Form1& f)
{
    try {
        // The steps depend on this order: writeFullNews reads the sShortBody and sShortText that
        // writeShortNews leaves, and the squeeze reads ListHK's marks.
        writeTitleAndTags(f);
        writeShortNews(f);
        writeFullNews(f);
        writeLinks(f);
    } catch (const rt::RuntimeError&) {
        forms::showNumberedError(f, 22);
    }
}

} // namespace post
