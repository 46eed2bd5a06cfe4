#include "post/classic/ClassicViews.h"

#include "app/Form1.h"
#include "post/core/PostConstants.h"
#include "post/core/PostCore.h"
#include "post/core/Skeleton.h"
#include "post/core/ViewTables.h"
#include "runtime/Runtime.h"

namespace post {

namespace {

// How a classic view writes its link items.
enum class LinkItems {
    Closed,       // "[url=" link "]" name, runs numbered with "/part" n
    Captioned,    // "[url=" link "]Скачать с " name, runs numbered with "/part" n
    HostHeaded,   // a line "[b]" name "[/b]" over each run, then "[url]" link "[/url]" lines
    Open,         // "[url]" link "[/url]" lines only
};

struct ClassicView {
    int number;                 // ВИД<number>
    LinkItems items;
    ShortNewsOrder shortNewsOrder;
};

bool openLinks(LinkItems items) { return items == LinkItems::HostHeaded || items == LinkItems::Open; }
bool closedLinks(LinkItems items) { return !openLinks(items); }

std::optional<LinkVariant> variantOf(const Form1& f, const ClassicView& view)
{
    return ClassicVariant(CurrentViewName(f), view.number);
}

// An open link of ВИД2 and ВИД4: the ComFOvid press opens each run (a link of another host than
// the previous one, or the first link); the DesignatedHost's links are written bare.
void addOpenLinkItem(Form1& f, bool hostLine)
{
    if (f.vLastLinkItem == -1 || f.sFOHost != f.sFOHostPrev) {
        ComFOvid(f);
        if (hostLine) f.ListS.addItem(QStringLiteral("[b]") + f.sFOName + QStringLiteral("[/b]"));
    }
    f.ListS.addItem(f.sFOHost == DesignatedHost ? f.sLink : QStringLiteral("[url]") + f.sLink + QStringLiteral("[/url]"));
    f.sFOHostPrev = f.sFOHost;
    f.vLastLinkItem = f.ListS.listCount() - 1;
}

void buildClassic(Form1& f, const ClassicView& view)
{
    BeginBuild(f);

    // The description: the view's name and link style, then the site's main host and picture
    // placement (for a site row).
    if (const auto variant = variantOf(f, view))
        f.Label1.setCaption(QStringLiteral("Шаблон: ") + CurrentViewName(f) + rt::CrLf +
                            LinkStyleLine(*variant, openLinks(view.items)));
    AppendMainHostSuffix(f);
    AppendPictureLine(f, RowNumber(f, ColPictureMode));

    WriteTitleSection(f);
    WriteTagsSection(f);

    Append(f, SectionHeader(f, QStringLiteral("КРАТКАЯ НОВОСТЬ:")));
    CollectShortNews(f, ShortPictures::ByPictureMode);
    WriteShortNews(f, view.shortNewsOrder);

    WriteFullNewsHeader(f);
    CollectFullNews(f);
    WriteFullNews(f);

    const auto opening = variantOf(f, view);
    OpenLinkBlock(f, opening ? LinkOpening(*opening) : QString());
    PrepareLinkLoop(f);
    switch (view.items) {
    case LinkItems::Closed: RunLinkLoop(f, [](Form1& w) { AddClosedLinkItem(w, QString()); }); break;
    case LinkItems::Captioned:
        RunLinkLoop(f, [](Form1& w) { AddClosedLinkItem(w, QStringLiteral("Скачать с ")); });
        break;
    case LinkItems::HostHeaded: RunLinkLoop(f, [](Form1& w) { addOpenLinkItem(w, true); }); break;
    case LinkItems::Open: RunLinkLoop(f, [](Form1& w) { addOpenLinkItem(w, false); }); break;
    }
    if (closedLinks(view.items)) CloseLastLinkItem(f);
    WriteLinkItems(f);

    const auto closing = variantOf(f, view);
    CloseLinkBlock(f, closing ? LinkClosing(*closing) : QString());
    WriteNotesSection(f);
    if (view.items == LinkItems::Closed) WriteHostsSection(f);
}

} // namespace

void ComVID1(Form1& f) { buildClassic(f, {1, LinkItems::Closed, ShortNewsOrder::BreakAfterMark}); }
void ComVID2(Form1& f) { buildClassic(f, {2, LinkItems::HostHeaded, ShortNewsOrder::BreakBeforeMark}); }
void ComVID3(Form1& f) { buildClassic(f, {3, LinkItems::Captioned, ShortNewsOrder::BreakAfterMark}); }
void ComVID4(Form1& f) { buildClassic(f, {4, LinkItems::Open, ShortNewsOrder::BreakAfterMark}); }

} // namespace post
