// The views 5 to 8, all built by ComVID5678: variations of the classic skeleton.
//  ВИД5  screenshot address, news and bare links in sections of their own; runs of links of one
//        host carry part labels.
//  ВИД6  the classic post with the closed links in a "ССЫЛКИ:" section of their own.
//  ВИД7  the whole news in one section, the file information placed by the category, the
//        closed links in "[quote]".
//  ВИД8  the whole news in one section; three particular sites get markup of their own; a
//        warning when a site that takes the designated host's links gets none.
#include "post/vardel/Vardel.h"

#include "app/Form1.h"
#include "platform/Platform.h"
#include "post/core/DraftLines.h"
#include "post/core/PostConstants.h"
#include "post/core/PostCore.h"
#include "post/core/Skeleton.h"
#include "post/core/ViewTables.h"
#include "post/vardel/VardelSteps.h"
#include "runtime/Runtime.h"

namespace post {

namespace {

using vardel::CrLf3;
using vardel::FirstPicture;
const QString CrLf = rt::CrLf;
const QString Blank = QStringLiteral(" ");

bool picturesOnSite(const Form1& f) { return RowNumber(f, ColPictureMode) == 1; }

// The picture-placement line of ВИД6 and ВИД7: only the modes 1 to 4 have one here.
void appendPictureLineUpToFour(Form1& f)
{
    const double mode = RowNumber(f, ColPictureMode);
    if (mode >= 1 && mode <= 4) AppendPictureLine(f, mode);
}

// The "НОВОСТЬ:" header without the CR LF after its last separator.
QString newsHeaderOpen(const Form1& f)
{
    return f.sSeparator + CrLf + QStringLiteral("НОВОСТЬ:") + CrLf + f.sSeparator;
}

// Appends CR LF, item, CR LF for every picture of ListK after the first.
void writeFurtherPictures(Form1& f)
{
    for (int i = 1; i < f.ListK.listCount(); ++i) Append(f, CrLf + f.ListK.list(i) + CrLf);
}

void closedLinks(Form1& f, const std::function<void(Form1&)>& afterEach = {})
{
    PrepareLinkLoop(f);
    RunLinkLoop(f, [&afterEach](Form1& w) {
        AddClosedLinkItem(w, QString());
        if (afterEach) afterEach(w);
    });
    CloseLastLinkItem(f);
    WriteLinkItems(f);
}

// ---- ВИД5 -------------------------------------------------------------------------------------

const QString PartWord = QStringLiteral("Часть");

QString partLabel(int place) { return PartWord + QString::number(place) + Blank; }

void labelItem(Form1& f, int item, int place) { f.ListS.setList(item, partLabel(place) + f.ListS.list(item)); }

// A kept link of ВИД5: the bare link; the previous link gets the label of its place when it
// belongs to a run of two or more.
void addBareLinkItem(Form1& f)
{
    ComFOvid(f);
    f.ListS.addItem(f.sLink);
    const int added = f.ListS.listCount() - 1;
    if (f.vLastLinkItem != -1) {
        if (f.sFOHost != f.sFOHostPrev) {
            if (f.vPartNum > 1) {
                labelItem(f, f.vLastLinkItem, f.vPartNum);
                f.vPartNum = 1;
            }
        } else {
            labelItem(f, f.vLastLinkItem, f.vPartNum);
            ++f.vPartNum;
        }
    }
    FinishLinkItem(f, added);
}

// The links of ВИД5: a run starts after an empty line and has a line per link; single links
// and copied lines follow each other on one line, a blank after each.
void writeLabelledLinks(Form1& f)
{
    QString text = f.Text7.text();
    const QString firstLabel = partLabel(1);
    const int count = f.ListS.listCount();
    bool afterLabelled = false;   // the last item that wrote anything had a label
    for (int i = 0; i < count; ++i) {
        const QString item = f.ListS.list(i);
        const bool last = i == count - 1;
        const bool labelled = rt::Left(item, 5) == PartWord;
        if (item.startsWith(firstLabel)) text += CrLf;
        if (labelled) text += CrLf;
        // An item without a label right after a labelled link starts a line of its own.
        else if (afterLabelled && !item.isEmpty()) text += CrLf;
        if (!last && text.endsWith(CrLf3)) text.chop(4);
        text += item;
        if (!last && !labelled && !item.isEmpty()) text += Blank;
        if (!item.isEmpty()) afterLabelled = labelled;
    }
    if (text.endsWith(CrLf)) text.chop(2);
    f.Text7.setText(text);
}

void buildVid5(Form1& f)
{
    BeginBuild(f);
    f.HotKeys5.setEnabled(true);
    f.Label1.setCaption(QStringLiteral("Шаблон: ВИД5 (Ссылки слева)") + CrLf + QStringLiteral("Ссылки слева"));
    AppendMainHostSuffix(f);
    // The screenshot goes to the picture host whatever the site's picture placement.
    AppendPictureLine(f, 6);

    WriteTitleSection(f);
    WriteTagsSection(f);
    CollectShortNews(f, ShortPictures::Bare);

    Append(f, SectionHeader(f, QStringLiteral("URL НА СКРИНШОТ:")));
    Mark(f);
    Append(f, FirstPicture(f));
    Mark(f);
    Append(f, CrLf3);

    Append(f, newsHeaderOpen(f));
    if (f.sShortText.isEmpty()) Append(f, CrLf + CrLf);
    // For every category, so that the file information of "Музыка" starts on its own line.
    Append(f, CrLf);
    Mark(f);
    if (IsMusic(f)) Append(f, f.Text4.text() + CrLf);
    Append(f, f.sShortText + CrLf + QStringLiteral("[cutline]") + CrLf);
    CollectFullNews(f);
    TrimPostEnd(f);
    TrimPostEnd(f);
    Append(f, CrLf + f.sFullText);
    WriteFileInfoAfterText(f);
    WriteBlankLines(f);
    TrimPostEnd(f);
    TrimPostEnd(f);
    Mark(f);
    Append(f, CrLf3);

    f.ListFO.clear();
    Append(f, SectionHeader(f, QStringLiteral("ССЫЛКИ:")));
    PrepareLinkLoop(f);
    RunLinkLoop(f, addBareLinkItem);
    if (f.vLastLinkItem != -1 && f.vPartNum > 1) labelItem(f, f.vLastLinkItem, f.vPartNum);
    Mark(f);
    writeLabelledLinks(f);
    Mark(f);
    vardel::WriteNotesSectionWithBreaks(f);
}

// ---- ВИД6 -------------------------------------------------------------------------------------

void buildVid6(Form1& f)
{
    BeginBuild(f);
    f.HotKeys5.setEnabled(true);
    const bool centred = CurrentViewName(f) == QStringLiteral("ВИД6 (Стандарт)");
    f.Label1.setCaption(centred ? QStringLiteral("Шаблон: ВИД6 (Стандарт)") + CrLf +
                                      QStringLiteral("Закрытые ссылки по центру без [quote]")
                                : QStringLiteral("Шаблон: ВИД6 (Ссылки слева)") + CrLf +
                                      QStringLiteral("Закрытые ссылки слева без [quote]"));
    AppendMainHostSuffix(f);
    appendPictureLineUpToFour(f);

    WriteTitleSection(f);
    WriteTagsSection(f);
    Append(f, SectionHeader(f, QStringLiteral("КРАТКАЯ НОВОСТЬ:")));
    CollectShortNews(f, ShortPictures::ByPictureMode);
    WriteShortNews(f, ShortNewsOrder::BreakAfterMark);

    WriteFullNewsHeader(f);
    CollectFullNews(f);
    WriteFullNews(f, false);
    Mark(f);
    Append(f, CrLf3);

    Append(f, SectionHeader(f, QStringLiteral("ССЫЛКИ:")));
    Mark(f);
    if (centred) Append(f, QStringLiteral("[center]"));
    closedLinks(f);
    if (centred) Append(f, QStringLiteral("[/center]"));
    Mark(f);
    vardel::WriteNotesSectionWithBreaks(f);
}

// ---- ВИД7 -------------------------------------------------------------------------------------

void buildVid7(Form1& f)
{
    BeginBuild(f);
    f.Label1.setCaption(QStringLiteral("Шаблон: ВИД7") + CrLf + QStringLiteral("Открытые ссылки слева с [quote]"));
    AppendMainHostSuffix(f);
    appendPictureLineUpToFour(f);

    WriteTitleSection(f);
    WriteTagsSection(f);
    Append(f, SectionHeader(f, QStringLiteral("НОВОСТЬ:")));
    NewsWalkRules wide;
    wide.imageTag = QStringLiteral("[img 350]");
    CollectShortNews(f, ShortPictures::ByPictureMode, wide);

    if (!picturesOnSite(f)) Mark(f);
    Append(f, FirstPicture(f) + CrLf);
    if (picturesOnSite(f)) Mark(f);

    // The file information before the short news: for video its first block, for programs
    // none, for the others all of it.
    const QString category = f.Combo2.text();
    const bool video = category == QStringLiteral("Видео");
    const bool programs = category == QStringLiteral("Программы");
    if (video) {
        ComVIDEO(f);
        Append(f, CrLf + f.sInfoMain + CrLf);
    }
    if (programs) Append(f, CrLf);
    if (!video && !programs) Append(f, CrLf + f.Text4.text());
    if (!video && !programs && !IsMusic(f)) Append(f, CrLf3);

    Append(f, f.sShortText + CrLf + Blank + CrLf +
                  QStringLiteral("[----------------------BREAK----------------------]") + CrLf + Blank);
    CollectFullNews(f, wide);
    writeFurtherPictures(f);
    TrimPostEnd(f);
    TrimPostEnd(f);
    Append(f, CrLf + CrLf + f.sFullText);

    // The file information after the full news: for programs all of it, for video the rest.
    if (!video && !f.Text3.text().isEmpty()) Append(f, CrLf);
    if (programs) Append(f, Blank + CrLf + f.Text4.text() + CrLf + Blank + CrLf);
    if (video && !f.sInfoRest.isEmpty()) Append(f, Blank + CrLf + f.sInfoRest + CrLf + Blank);
    WriteBlankLines(f);

    OpenLinkBlock(f, QStringLiteral("[quote]"));
    closedLinks(f);
    CloseLinkBlock(f, QStringLiteral("[/quote]"));
    vardel::WriteNotesSectionWithBreaks(f);
}

// ---- ВИД8 -------------------------------------------------------------------------------------

// The bold label that opens the short news on the placeholder site, by the words of the tags.
QString genreLabel(const Form1& f)
{
    struct Genre {
        bool gamesOnly;
        std::initializer_list<const char*> words;
        const char* label;
    };
    static const Genre genres[] = {
        {false, {"мультсериал"}, "[b]О мультсериале:[/b] "},
        {false, {"сериал"}, "[b]О сериале:[/b] "},
        {false, {"мульт"}, "[b]О мультфильме:[/b] "},
        {false, {"кино", "фильм", "film"}, "[b]О фильме:[/b] "},
        {true, {"игра", "игры", "game"}, "[b]Об игре:[/b] "},
        {false, {"книга", "book"}, "[b]О книге:[/b] "},
        {false, {"програм", "софт", "soft", "program"}, "[b]О программе:[/b] "},
    };
    const QString tags = rt::LCase(f.Text8.text());
    const bool games = f.Combo2.text() == QStringLiteral("Игры");
    for (const Genre& g : genres) {
        if (g.gamesOnly && !games) continue;
        for (const char* word : g.words)
            if (tags.contains(QString::fromUtf8(word))) return QString::fromUtf8(g.label);
    }
    return QStringLiteral("[b]Описание:[/b] ");
}

void buildVid8(Form1& f)
{
    BeginBuild(f);
    f.Label1.setCaption(QStringLiteral("Шаблон: ВИД8") + CrLf + QStringLiteral("Закрытые ссылки слева"));

    WriteTitleSection(f);
    WriteTagsSection(f);
    Append(f, SectionHeader(f, QStringLiteral("НОВОСТЬ:")));

    const QString site = f.List1.text();
    const bool placeholder = site == PlaceholderSite;
    const bool doc = site == DocSite;
    const bool vip = VipSiteNames.contains(site);

    // The placeholder site takes pictures uploaded to it as placeholders, and its full news's
    // hidden links as lines after the file information.
    NewsWalkRules shortRules;
    NewsWalkRules fullRules;
    if (placeholder) {
        shortRules.ownLine = [](Form1& w, const DraftField&, int, const QString& probe) {
            if (!IsPictureProbe(probe) || !picturesOnSite(w)) return false;
            w.ListK.addItem(QStringLiteral("[c]$IMAGE1$[/c]"));
            return true;
        };
        fullRules.ownLine = [](Form1& w, const DraftField& field, int k, const QString& probe) {
            if (!picturesOnSite(w)) return false;
            if (IsPictureProbe(probe)) return true;
            if (probe != QStringLiteral("[URL=h")) return false;
            w.ListK.addItem(QStringLiteral("[c]") + field.line(k) + QStringLiteral("[/c]"));
            return true;
        };
    }
    CollectShortNews(f, ShortPictures::ByPictureMode, shortRules);

    if (placeholder || !picturesOnSite(f)) Mark(f);
    Append(f, FirstPicture(f) + CrLf);
    if (f.sShortText.isEmpty()) Append(f, CrLf);
    if (!placeholder && picturesOnSite(f)) Mark(f);
    Append(f, IsMusic(f) ? f.Text4.text() : CrLf);
    if (placeholder && !IsMusic(f)) Append(f, genreLabel(f));
    Append(f, f.sShortText);
    Append(f, placeholder ? CrLf + QStringLiteral("$CUT$") : CrLf + CrLf + QStringLiteral("[cut]") + CrLf);

    CollectFullNews(f, fullRules);
    if (!placeholder) writeFurtherPictures(f);
    TrimPostEnd(f);
    TrimPostEnd(f);
    Append(f, CrLf);
    if (!placeholder) Append(f, CrLf);
    Append(f, f.sFullText);
    WriteFileInfoAfterText(f);
    if (placeholder) {
        Append(f, CrLf);
        writeFurtherPictures(f);
    }
    TrimPostEnd(f);
    TrimPostEnd(f);
    Append(f, CrLf + Blank + CrLf);
    if (!placeholder) Append(f, Blank + CrLf);

    if (doc) Append(f, QStringLiteral("[doc]"));
    if (placeholder) Append(f, QStringLiteral("[c]"));
    Append(f, DownloadHeadingText(RowNumber(f, ColDownloadHeading), f.Text1.text()));
    if (vip) Append(f, QStringLiteral("[vip]"));
    bool designatedLink = false;
    closedLinks(f, [&designatedLink](Form1& w) {
        if (w.sFOHost == DesignatedHost) designatedLink = true;
    });
    if (vip) Append(f, QStringLiteral("[/vip]"));
    if (doc) Append(f, QStringLiteral("[/doc]"));
    if (placeholder) Append(f, QStringLiteral("[/c]"));
    Mark(f);

    if (IsSiteRow(f) && f.Check20.value() == 0 && RowNumber(f, ColMainHostFlag) == 1 && !designatedLink)
        f.platform().msgBox(QStringLiteral("Нет ссылки на файлообменник ") + DesignatedHost.toUpper(),
                            rt::vbOKOnly + rt::vbCritical, f.caption() + QStringLiteral(" - Ошибка"));
    vardel::WriteNotesSectionWithBreaks(f);
}

} // namespace

void ComVID5678(Form1& f)
{
    if (CurrentViewName(f) == QStringLiteral("ВИД5"))
        buildVid5(f);
    else if (CurrentViewName(f) == QStringLiteral("ВИД6 (Ссылки слева)") ||
             CurrentViewName(f) == QStringLiteral("ВИД6 (Стандарт)"))
        buildVid6(f);
    else if (CurrentViewName(f) == QStringLiteral("ВИД7"))
        buildVid7(f);
    else if (CurrentViewName(f) == QStringLiteral("ВИД8"))
        buildVid8(f);
}

} // namespace post
