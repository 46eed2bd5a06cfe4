// The uCoz views, all built by ComVIDucoz:
//  ВИД UCOZ1  numbered picture slots; closed links with "/PART" labels, centred (Стандарт) or
//             left; the sites of Ucoz1SpecialSites get their own tags, heading and link layout.
//  ВИД UCOZ2  pictures by their addresses; closed links with "/part" labels; the Центр variant
//             centres the short news and the whole full news.
//  ВИД UCOZ3  picture slots; the link lines unchanged in a "ССЫЛКИ:" section of their own.
//  ВИД UCOZ4  picture slots; a framed free-download heading with the shortened title over
//             closed links; SiteB gets free-download tags and the special link layout.
#include "post/ucoz/Ucoz.h"

#include "app/Form1.h"
#include "post/core/DraftLines.h"
#include "post/core/PostCore.h"
#include "post/core/Skeleton.h"
#include "post/core/ViewTables.h"
#include "post/ucoz/UcozSites.h"
#include "post/vardel/VardelSteps.h"
#include "runtime/Runtime.h"

namespace post {

namespace {

using vardel::CrLf3;
const QString CrLf = rt::CrLf;
const QString Blank = QStringLiteral(" ");
const QString Yes = QStringLiteral("YES");
const QString No = QStringLiteral("NO");
// The end of an ImageSlot: a full text ending with it takes the file information directly.
const QString SlotEnd = QStringLiteral("[/c]");
const QString FrameLine(62, u'=');

const QString Ucoz1Standard = QStringLiteral("ВИД UCOZ1 (Стандарт)");
const QString Ucoz1Left = QStringLiteral("ВИД UCOZ1 (Ссылки слева)");
const QString Ucoz2Standard = QStringLiteral("ВИД UCOZ2 (Стандарт)");
const QString Ucoz2Centre = QStringLiteral("ВИД UCOZ2 (Центр)");
const QString Ucoz3 = QStringLiteral("ВИД UCOZ3");
const QString Ucoz4 = QStringLiteral("ВИД UCOZ4");

// The current site's name, as the site table holds it at the current row.
QString siteName(const Form1& f) { return f.List1.list(CurrentRow(f)); }

// ---- Pictures ---------------------------------------------------------------------------------

// The placeholder of the next picture: its number is one more than ListK holds.
QString nextImageSlot(const Form1& f)
{
    return QStringLiteral("[c]$IMAGE") + QString::number(f.ListK.listCount() + 1) + QStringLiteral("$[/c]");
}

// A line of the short news whose span (with its line end) is two characters or less carries no
// text: empty lines and a last line of one or two characters are left out.
bool shortLineWithoutText(const DraftField& news, int k) { return news.span(k) <= 2; }

// Short news: every picture line takes the next slot.
NewsWalkRules shortNewsSlots()
{
    NewsWalkRules rules;
    rules.ownLine = [](Form1& f, const DraftField& news, int k, const QString& probe) {
        if (IsPictureProbe(probe)) {
            f.ListK.addItem(nextImageSlot(f));
            return true;
        }
        return shortLineWithoutText(news, k);
    };
    return rules;
}

// Full news: every picture line becomes a line holding the next slot.
NewsWalkRules fullNewsSlots()
{
    NewsWalkRules rules;
    rules.ownLine = [](Form1& f, const DraftField&, int, const QString& probe) {
        if (!IsPictureProbe(probe)) return false;
        const QString slot = nextImageSlot(f);
        f.sFullText += slot + CrLf;
        f.ListK.addItem(slot);
        return true;
    };
    return rules;
}

// The full-news body of the slot views: only the first picture at its top, the start mark
// before it, then tail.
FullNewsLayout slotFullNews(const QString& tail)
{
    FullNewsLayout layout;
    layout.allPictures = false;
    layout.markByPictureMode = false;
    layout.pictureEnd = SlotEnd;
    layout.tail = tail;
    return layout;
}

// ---- Sections ---------------------------------------------------------------------------------

// The "ТЕГИ:" section when there are tags. A free-download site writes its words before the
// tags, and gets the section with its words alone when there are none.
void writeTags(Form1& f, const QString& freeWords)
{
    const QString tags = f.Text8.text();
    if (tags.isEmpty() && freeWords.isEmpty()) return;
    Append(f, SectionHeader(f, QStringLiteral("ТЕГИ:")));
    Mark(f);
    Append(f, freeWords.isEmpty() ? tags : tags.isEmpty() ? freeWords : freeWords + QStringLiteral(", ") + tags);
    Mark(f);
    Append(f, CrLf3);
}

// Short and full news of the views with picture slots.
void writeSlotNews(Form1& f, const QString& afterFirstPicture, const QString& fullNewsTail)
{
    Append(f, SectionHeader(f, QStringLiteral("КРАТКАЯ НОВОСТЬ:")));
    CollectShortNews(f, ShortPictures::Bare, shortNewsSlots());
    WriteShortNews(f, ShortNewsOrder::MarkFirst, afterFirstPicture);
    WriteFullNewsHeader(f);
    CollectFullNews(f, fullNewsSlots());
    WriteFullNews(f, slotFullNews(fullNewsTail));
}

// ---- Closed links of UCOZ1 and UCOZ4 -------------------------------------------------------

// The first occurrence of the aliased host's domain (letter case respected) becomes the alias.
QString withHostAlias(const QString& item)
{
    const qsizetype at = item.indexOf(ucoz::AliasedHostDomain);
    if (at < 0) return item;
    return item.left(at) + ucoz::HostAliasDomain + item.mid(at + ucoz::AliasedHostDomain.size());
}

// Part labels in capitals; a special site's items closed inside the loop end with a line end,
// and all its items carry the host alias.
LinkClosingRules upperCaseClosing(bool special, bool listHosts)
{
    LinkClosingRules rules;
    rules.partLabel = QStringLiteral("/PART");
    rules.listHosts = listHosts;
    if (special) {
        rules.afterClosing = CrLf;
        rules.closedItem = withHostAlias;
    }
    return rules;
}

// The link scan of UCOZ1 (hosts listed in ListFO, a link ending with "=" under the previous
// link's host) and UCOZ4 (neither).
void scanClosedLinks(Form1& f, bool special, bool ucoz1)
{
    PrepareLinkLoop(f);
    f.sSpecialSite = No;
    const LinkClosingRules rules = upperCaseClosing(special, ucoz1);
    RunLinkLoop(
        f,
        [&rules, special](Form1& w) {
            w.sSpecialSite = special ? Yes : No;
            AddClosedLinkItem(w, QString(), rules);
        },
        ucoz1);
    CloseLastLinkItem(f, rules);
}

// The episode layout: the items follow each other on one line, a blank after each; an empty
// line of the links field ends the line and leaves an empty line after it.
void writeEpisodeLinks(Form1& f)
{
    QString text = f.Text7.text();
    for (const QString& item : f.ListS.items()) {
        text += item + Blank;
        if (text.endsWith(CrLf + Blank)) {
            text.chop(3);
            text += Blank;
        }
        if (text.endsWith(Blank + Blank)) {
            text.chop(2);
            text += CrLf + CrLf;
        }
    }
    f.Text7.setText(text);
}

bool listsEpisodes(const Form1& f)
{
    const QString links = f.Text5.text().toLower();
    return links.contains(QStringLiteral("сери")) || links.contains(QStringLiteral("выпуск"));
}

// Writes ListS: for a special site one link a line with a blank line after each, or the
// episode layout; else one item a line; then three trims.
void writeClosedLinks(Form1& f)
{
    if (f.sSpecialSite == Yes) {
        if (listsEpisodes(f)) {
            writeEpisodeLinks(f);
        } else {
            LinkLineRules oneLinkALine;
            oneLinkALine.cuts = {{Blank + CrLf + Blank + CrLf + Blank + CrLf, 3},
                                 {CrLf + CrLf + Blank + CrLf + Blank + CrLf, 6},
                                 {CrLf + CrLf + Blank + CrLf, 3}};
            oneLinkALine.after = Blank + CrLf;
            WriteLinkItems(f, oneLinkALine);
        }
    } else {
        LinkLineRules ordinary;
        ordinary.cuts = {{CrLf3, 2}, {CrLf + Blank + CrLf + Blank + CrLf, 3}, {CrLf + CrLf + Blank + CrLf, 3}};
        ordinary.trims = 0;
        WriteLinkItems(f, ordinary);
    }
    for (int i = 0; i < 3; ++i) TrimPostEnd(f);
}

// ---- ВИД UCOZ1 --------------------------------------------------------------------------------

// The download heading with its line ends; SiteA words heading 2 its own way, SiteC puts a blank
// between the heading's two line ends (or alone where no heading stands).
QString ucoz1Heading(const Form1& f)
{
    const double number = RowNumber(f, ColDownloadHeading);
    QString heading = DownloadHeadingText(number, f.Text1.text());
    const QString name = siteName(f);
    if (name == ucoz::SiteA && number == 2)
        heading = QStringLiteral("[b]БЕСПЛАТНО СКАЧАТЬ:[/b]") + CrLf + CrLf;
    if (name == ucoz::SiteC) {
        if (heading.endsWith(CrLf)) heading.insert(heading.size() - 2, Blank);
        else heading += Blank;
    }
    return heading;
}

void buildUcoz1(Form1& f)
{
    const bool centred = CurrentViewName(f) == Ucoz1Standard;
    const QString name = siteName(f);
    const bool special = ucoz::Ucoz1SpecialSites.contains(name);

    BeginBuild(f);
    f.Label1.setCaption(centred ? Ucoz1Standard + CrLf + QStringLiteral("Закрытые ссылки по центру без [quote]")
                                : Ucoz1Left + CrLf + QStringLiteral("Закрытые ссылки слева без [quote]"));
    f.Label1.setCaption(QStringLiteral("Шаблон: ") + f.Label1.caption());
    AppendMainHostSuffix(f);
    AppendPictureLine(f, 1);

    WriteTitleSection(f);
    writeTags(f, name == ucoz::SiteA ? QStringLiteral("Бесплатно скачать") : QString());
    writeSlotNews(f, name == ucoz::SiteC ? Blank : QString(), CrLf + Blank + CrLf);

    f.ListFO.clear();
    if (centred) Append(f, QStringLiteral("[c]") + CrLf);
    Append(f, ucoz1Heading(f));
    scanClosedLinks(f, special, true);
    writeClosedLinks(f);
    CloseLinkBlock(f, centred ? SlotEnd : QString());
    vardel::WriteNotesSectionWithBreaks(f);
    WriteHostsSection(f);
}

// ---- ВИД UCOZ2 --------------------------------------------------------------------------------

void buildUcoz2(Form1& f)
{
    const bool centred = CurrentViewName(f) == Ucoz2Centre;
    const QString closing = centred ? SlotEnd : QString();

    BeginBuild(f);
    f.Label1.setCaption(QStringLiteral("Шаблон: ") + CurrentViewName(f) + CrLf + QStringLiteral("Закрытые ссылки без [quote]") +
                        (centred ? QStringLiteral(" всё по центру") : QString()));
    AppendMainHostSuffix(f);
    AppendPictureLine(f, 6);

    WriteTitleSection(f);
    writeTags(f, QString());

    // Pictures by their addresses: the short news's in ListK as the variant and the picture
    // placement write them, the full news's in place.
    NewsWalkRules shortRules;
    shortRules.ownLine = [centred](Form1& w, const DraftField& news, int k, const QString& probe) {
        if (IsPictureProbe(probe)) {
            const QString address = news.line(k);
            if (RowNumber(w, ColPictureMode) == 1) w.ListK.addItem(address);
            else w.ListK.addItem((centred ? QStringLiteral("[c][img]") : QStringLiteral("[img]")) + address + QStringLiteral("[/img]"));
            return true;
        }
        return shortLineWithoutText(news, k);
    };
    NewsWalkRules fullRules;
    fullRules.ownLine = [](Form1& w, const DraftField& news, int k, const QString& probe) {
        if (!IsPictureProbe(probe)) return false;
        w.sFullText += QStringLiteral("[img]") + news.line(k) + QStringLiteral("[/img]") + CrLf;
        return true;
    };

    Append(f, SectionHeader(f, QStringLiteral("КРАТКАЯ НОВОСТЬ:")));
    CollectShortNews(f, ShortPictures::Bare, shortRules);
    WriteShortNews(f, ShortNewsOrder::MarkFirst, QString(), closing);
    WriteFullNewsHeader(f);
    CollectFullNews(f, fullRules);
    WriteFullNews(f, slotFullNews(TwoBlankLines()));

    OpenLinkBlock(f, QString());
    PrepareLinkLoop(f);
    RunLinkLoop(f, [](Form1& w) { AddClosedLinkItem(w, QString()); });
    CloseLastLinkItem(f);
    WriteLinkItems(f);
    CloseLinkBlock(f, closing);
    vardel::WriteNotesSectionWithBreaks(f);
}

// ---- ВИД UCOZ3 --------------------------------------------------------------------------------

void buildUcoz3(Form1& f)
{
    BeginBuild(f);
    f.HotKeys5.setEnabled(true);
    f.Label1.setCaption(QStringLiteral("Шаблон: ") + Ucoz3 + CrLf +
                        QStringLiteral("Открытые некликабельные ссылки слева без [quote]"));
    AppendMainHostSuffix(f);
    AppendPictureLine(f, 6);

    WriteTitleSection(f);
    writeTags(f, QString());
    writeSlotNews(f, QString(), QString());
    Mark(f);

    Append(f, CrLf3 + SectionHeader(f, QStringLiteral("ССЫЛКИ:")));
    PrepareLinkLoop(f);
    RunLinkLoop(f, [](Form1& w) { w.ListS.addItem(w.sLink); });
    Mark(f);
    WriteLinkItems(f);
    Mark(f);
    vardel::WriteNotesSectionWithBreaks(f);
}

// ---- ВИД UCOZ4 --------------------------------------------------------------------------------

// The title cut before its first "(", ")", "/", "\", "[" or "]" (tested in that order), then
// without one trailing blank and then one trailing period.
QString shortTitle(const QString& title)
{
    QString text = title;
    for (const QChar c : {u'(', u')', u'/', u'\\', u'[', u']'}) {
        const qsizetype at = text.indexOf(c);
        if (at >= 0) text.truncate(at);
    }
    if (text.endsWith(Blank)) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

void buildUcoz4(Form1& f)
{
    const bool special = siteName(f) == ucoz::SiteB;

    BeginBuild(f);
    f.Label1.setCaption(QStringLiteral("Шаблон: ") + Ucoz4 + CrLf + QStringLiteral("Закрытые ссылки слева без [quote]"));
    AppendPictureLine(f, 1);

    WriteTitleSection(f);
    // The first letter is the Latin "C".
    writeTags(f, special ? QStringLiteral("Cкачать бесплатно") : QString());
    writeSlotNews(f, QString(), TwoBlankLines());

    f.ShortTitle = shortTitle(f.Text1.text());
    Append(f, FrameLine + CrLf + QStringLiteral("[b]СКАЧАТЬ БЕСПЛАТНО [color=red]") + f.ShortTitle +
                  QStringLiteral("[/color] БЕЗ SMS:[/b]") + CrLf + FrameLine + CrLf + CrLf);
    scanClosedLinks(f, special, false);
    writeClosedLinks(f);
    Append(f, CrLf + CrLf + FrameLine);
    Mark(f);
    vardel::WriteNotesSectionWithBreaks(f);
}

} // namespace

void ComVIDucoz(Form1& f)
{
    const QString view = CurrentViewName(f);
    if (view == Ucoz1Left || view == Ucoz1Standard) buildUcoz1(f);
    else if (view == Ucoz2Standard || view == Ucoz2Centre) buildUcoz2(f);
    else if (view == Ucoz3) buildUcoz3(f);
    else if (view == Ucoz4) buildUcoz4(f);
}

} // namespace post
