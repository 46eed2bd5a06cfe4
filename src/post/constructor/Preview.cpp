/*
 * Draws the preview of a post's download block and fills the description Label1, either from the
 * constructor's option lists or from the built-in view chosen in Combo4. The entry point is
 * Command23. It resets the five mock labels Label6 … Label10 and the picture Image2 in Frame16,
 * applies the rules that lock meaningless options, clears the two phrase fields, and then runs
 * either the constructor steps or the fixed-view table. The constructor steps must run in their
 * set order, because each one builds on the shared phrases vLinkPhrase and sPicturePhrase and on
 * label state the earlier steps left. PlacePreviewBlock sets the starting layout that resetBlock
 * later restores.
 */
#include "post/constructor/Preview.h"

#include "app/Form1.h"
#include "forms/ErrorBox.h"
#include "platform/Platform.h"
#include "post/constructor/Constructor.h"
#include "post/constructor/ConstructorPanel.h"
#include "post/core/FileHosts.h"
#include "post/core/PostConstants.h"
#include "runtime/Runtime.h"
#include "ui/Layout.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace post {

namespace {

const QString Konstruktor = QStringLiteral("ВИД КОНСТРУКТОР");
const QString No = QStringLiteral("НЕТ");
const QString Yes = QStringLiteral("ДА");
const QString NoHeading = QStringLiteral("(Без Подписи)");
const QString LinksSection = QStringLiteral("(Доп. поле ССЫЛКИ)");
const QString NoCaption = QStringLiteral("(Не подписывать)");
const QString Download = QStringLiteral("Скачать");
const QString DownloadFrom = QStringLiteral("Скачать с ");
constexpr long long BlueText = 0xFF0000;
constexpr long long WindowText = 0x80000008;
// Values written straight into each label's alignment by alignBlock.
enum Align { Left = 0, Right = 1, Centre = 2 };

// Option names by their list number.
enum Option {
    // Options 4 … 6 have no name here and are not read in this file.
    ShortPicHost = 0, ShortPicAlign = 1, ShortPicSize = 2, ShortPicNoIndex = 3, HeadingText = 7,
    HeadingBold = 8, HeadingUnderline = 9, HeadingInQuote = 10, HeadingSpace = 11, LinksAlign = 12,
    LinkTagKind = 13, LinksQuote = 14, LinksHide = 15, LinksNoIndex = 16, LinkTextStyle = 17,
    PartLabel = 18, HostNameStyle = 19, LinkBold = 20, LinkItalic = 21, GroupSpace = 22,
    GroupCaption = 23, CaptionBold = 24, CaptionUnderline = 25, RapidShareNote = 26,
    RapidShareLinks = 27,
};

// The selected item's text, not its index: almost every rule below matches these texts, so
// renaming a list item silently turns its rule off.
QString opt(const Form1& f, int option) { return f.Combo[option].text(); }

// Selects item 0 of each option, then disables them all.
void resetOptions(Form1& f, std::initializer_list<int> options)
{
    // Every option is set back to item 0 first, and only then are all of them disabled.
    for (int option : options) f.Combo[option].setListIndex(0);
    for (int option : options) f.Combo[option].setEnabled(false);
}

void alignBlock(Form1& f, int alignment)
{
    // Aligns the heading, both caption labels and both link labels together.
    for (forms::Label* l : {&f.Label6, &f.Label7, &f.Label8, &f.Label9, &f.Label10}) l->alignment = alignment;
}

void setBackground(std::initializer_list<forms::Label*> labels, long long colour)
{
    for (forms::Label* l : labels) l->setBackColor(colour);
}

// Writes a sample host's name in the style of item `style`; any other index leaves the label.
void setHostName(forms::Label& label, const QString& prefix, QString host, int style)
{
    // Only items 0 … 3 of a host-name style are rendered; a -1 from an empty list also leaves the
    // caption as it was.
    if (style < 0 || style > 3) return;
    label.setCaption(prefix + NameFileHost(host, style));
}

void setHostNames(forms::Label& first, forms::Label& second, const QString& prefix, int style)
{
    // The first label gets the first sample host and the second label gets the second, so the pair
    // always shows two different hosts.
    setHostName(first, prefix, HostStyleExampleHosts[0], style);
    setHostName(second, prefix, HostStyleExampleHosts[1], style);
}

void showHeadingPicture(Form1& f, int number)
{
    f.Image2.setVisible(true);
    // Number 1 … 3 comes from the "(Картинка N)" heading item, so item 2 loads Pict/DownLoad2.jpg
    // under sAdress.
    f.Image2.setPicture(
        forms::loadPicture(f.platform(), f.sAdress + QStringLiteral("Pict/DownLoad%1.jpg").arg(number)));
}

// ---- The frame ---------------------------------------------------------------------------

void resetBlock(Form1& f)
{
    // The same tops that PlacePreviewBlock gives. The draw steps below only change what their own
    // option asks for, so any state left from the last preview has to be undone here first.
    f.Label7.setTop(450);
    f.Label8.setTop(645);
    f.Label9.setTop(900);
    f.Label10.setTop(1100);
    f.Label6.setTop(120);
    for (forms::Label* l : {&f.Label6, &f.Label7, &f.Label8, &f.Label9, &f.Label10}) l->setVisible(true);
    // Combo4 … Combo7 and Text10 are enabled here; ShowConstructorPanel or a fixed view's locks
    // disable them again later in the same redraw.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&f.Combo7, &f.Combo6, &f.Combo5, &f.Combo4,
                                                                     &f.Text10})
        c->setEnabled(true);
    f.Label7.setFontBold(true);
    f.Label9.setFontBold(true);
    setBackground({&f.Label6, &f.Label7, &f.Label8, &f.Label9, &f.Label10}, QuoteColour);
    f.Label8.setForeColor(BlueText);
    f.Label10.setForeColor(BlueText);
    f.Label8.setFontUnderline(true);
    f.Label10.setFontUnderline(true);
    f.Label7.setFontUnderline(false);
    f.Label9.setFontUnderline(false);
    f.Label6.setFontBold(true);
    f.Label6.setFontUnderline(false);
    for (forms::Label* l : {&f.Label8, &f.Label10}) {
        l->setFontBold(false);
        l->setFontItalic(false);
    }
    // Only showHeadingPicture makes the picture visible again.
    f.Image2.setVisible(false);
}

// Options that another option makes meaningless: reset and disabled.
void applyOptionRules(Form1& f)
{
    // These are enabled again first, so a lock from an earlier pass ends once its cause is gone;
    // the checks below then reset and disable the options that still have a cause.
    for (int option : {HeadingBold, HeadingUnderline, HeadingInQuote, HeadingSpace, PartLabel, CaptionBold,
                       CaptionUnderline, RapidShareLinks})
        f.Combo[option].setEnabled(true);
    const auto headingIs = [&f](std::initializer_list<QString> texts) {
        for (const QString& t : texts)
            if (opt(f, HeadingText) == t) return true;
        return false;
    };
    // With no text heading (none, a picture, or the links section), bold, underline and quote of
    // the heading have no meaning.
    if (headingIs({NoHeading, QStringLiteral("(Картинка 1)"), QStringLiteral("(Картинка 2)"),
                   QStringLiteral("(Картинка 3)"), LinksSection}))
        resetOptions(f, {HeadingBold, HeadingUnderline, HeadingInQuote});
    if (headingIs({NoHeading, LinksSection})) resetOptions(f, {HeadingSpace});
    const QString style = opt(f, LinkTextStyle);
    // The part label is kept only for the three link styles that show host names; with any other
    // style it is reset.
    if (style != QStringLiteral("(Закрытые)") && style != DownloadFrom + HostStyleExampleHosts[0] &&
        style != QStringLiteral("Скачать НАЗВАНИЕ с ") + HostStyleExampleHosts[0])
        resetOptions(f, {PartLabel});
    // With no group caption there is nothing to make bold or underline.
    if (opt(f, GroupCaption) == NoCaption) resetOptions(f, {CaptionBold, CaptionUnderline});
}

// ---- The constructor view ----------------------------------------------------------------

void describePictures(Form1& f)
{
    const QString align = opt(f, ShortPicAlign);
    // Each alignment item writes a fresh phrase; an item not listed here leaves it empty, since
    // Command23 cleared it. Example: "По центру [C]", host "на САЙТ", size "Любой", NoIndex "НЕТ"
    // gives "Картинку размещать по центру и заливать на САЙТ".
    if (align == QStringLiteral("(Не выравнивать)")) f.sPicturePhrase = QStringLiteral("Картинку ");
    if (align == QStringLiteral("По центру [C]") || align == QStringLiteral("По центру [Center]"))
        f.sPicturePhrase = QStringLiteral("Картинку размещать по центру ");
    if (align == QStringLiteral("По левому краю [L]") || align == QStringLiteral("По левому краю [Left]"))
        f.sPicturePhrase = QStringLiteral("Картинку размещать слева ");
    if (align == QStringLiteral("По правому краю [R]") || align == QStringLiteral("По правому краю [Right]"))
        f.sPicturePhrase = QStringLiteral("Картинку размещать справа ");

    const QString host = opt(f, ShortPicHost);
    // The host part is appended, so it ends up after whatever alignment text was set.
    if (host == QStringLiteral("на ") + PictureHostName)
        f.sPicturePhrase += QStringLiteral("и заливать на ") + PictureHostName;
    if (host == QStringLiteral("на САЙТ") || host == QStringLiteral("на САЙТ - $IMAGE1$"))
        f.sPicturePhrase += QStringLiteral("и заливать на САЙТ");
    if (host == QStringLiteral("на ФОТОХОСТИНГ")) f.sPicturePhrase += QStringLiteral("и заливать на ФОТОХОСТИНГ");
    if (opt(f, ShortPicSize) != QStringLiteral("Любой")) f.sPicturePhrase += QStringLiteral(", ") + opt(f, ShortPicSize);
    if (opt(f, ShortPicNoIndex) == Yes) f.sPicturePhrase += QStringLiteral(", c [NoIndex]");
}

void drawHeading(Form1& f)
{
    const QString heading = opt(f, HeadingText);
    f.Label6.setCaption(heading);
    // The items "none" and "links section" show an empty heading; a picture item shows an empty
    // caption and its image instead.
    if (heading == NoHeading || heading == LinksSection) f.Label6.setCaption(QString());
    for (int n = 1; n <= 3; ++n) {
        if (heading != QStringLiteral("(Картинка %1)").arg(n)) continue;
        f.Label6.setCaption(QString());
        showHeadingPicture(f, n);
    }
    // A value other than Yes or No keeps the bold, underline and top that resetBlock set.
    if (opt(f, HeadingBold) == No) f.Label6.setFontBold(false);
    if (opt(f, HeadingBold) == Yes) f.Label6.setFontBold(true);
    if (opt(f, HeadingUnderline) == No) f.Label6.setFontUnderline(false);
    if (opt(f, HeadingUnderline) == Yes) f.Label6.setFontUnderline(true);
    // When the heading is not in the quote, it takes the panel's plain colour; PlacePreviewBlock
    // gives Frame16 and Frame25 the same colour.
    if (opt(f, HeadingInQuote) == No) f.Label6.setBackColor(f.Frame25.backColor());
    // Without the space the heading moves from 120 down to 250, nearer the first caption row at
    // 450.
    if (opt(f, HeadingSpace) == No) f.Label6.setTop(250);
    if (opt(f, HeadingSpace) == Yes) f.Label6.setTop(120);
}

void describeLinkPlacement(Form1& f)
{
    // Starts vLinkPhrase over from the alignment; drawLinks later puts the link kind in front of
    // it.
    const QString align = opt(f, LinksAlign);
    if (align == QStringLiteral("По левому краю [L]") || align == QStringLiteral("По левому краю [Left]") ||
        align == QStringLiteral("(Не выравнивать)")) {
        alignBlock(f, Left);
        f.vLinkPhrase = align == QStringLiteral("(Не выравнивать)") ? QStringLiteral("ссылки")
                                                                     : QStringLiteral("ссылки слева");
    }
    if (align == QStringLiteral("По центру [C]") || align == QStringLiteral("По центру [Center]")) {
        alignBlock(f, Centre);
        f.vLinkPhrase = QStringLiteral("ссылки по центру");
    }
    if (align == QStringLiteral("По правому краю [R]") || align == QStringLiteral("По правому краю [Right]")) {
        alignBlock(f, Right);
        f.vLinkPhrase = QStringLiteral("ссылки справа");
    }

    if (opt(f, LinkTagKind) == QStringLiteral("LEECH")) f.vLinkPhrase += QStringLiteral(", c [Leech=");
    if (opt(f, LinksQuote) == Yes) f.vLinkPhrase += QStringLiteral(", c [Quote]");
    // Without the quote, the caption and link labels take the panel colour, and the
    // heading-in-quote option is reset to item 0 and disabled.
    if (opt(f, LinksQuote) == No) {
        setBackground({&f.Label7, &f.Label8, &f.Label9, &f.Label10}, f.Frame25.backColor());
        resetOptions(f, {HeadingInQuote});
        f.vLinkPhrase += QStringLiteral(", без [Quote]");
    }
    if (opt(f, LinksHide) == Yes) f.vLinkPhrase += QStringLiteral(", c [Hide]");
    if (opt(f, LinksNoIndex) == Yes) f.vLinkPhrase += QStringLiteral(", c <NoIndex>");
}

// Sets the two labels to the texts of a plain caption item ("A ... B": A and B).
bool setFixedPair(forms::Label& first, forms::Label& second, const QString& style)
{
    // Items that give both labels the same text.
    static const QStringList same = {QStringLiteral("Скачать"), QStringLiteral("Download"),
                                     QStringLiteral("Скачать / Download"), QStringLiteral("Скачать | Download"),
                                     QStringLiteral("НАЗВАНИЕ НОВОСТИ")};
    if (same.contains(style)) {
        first.setCaption(style);
        second.setCaption(style);
        return true;
    }
    // Otherwise an item of the form "A ... B" is split at the first " ... ". The part after it
    // starts 5 characters later, the length of the separator, so "X ... Y" gives "X" and "Y".
    const qsizetype mirror = style.indexOf(QStringLiteral(" ... "));
    if (mirror < 0) return false;
    first.setCaption(style.left(mirror));
    second.setCaption(style.mid(mirror + 5));
    return true;
}

void drawLinks(Form1& f)
{
    const QString style = opt(f, LinkTextStyle);
    // The host-name style is read by index, not by text, and passed on to NameFileHost.
    const int names = f.Combo[HostNameStyle].listIndex();
    const QString hostA = HostStyleExampleHosts[0];
    // "Закрытые " stays unless an open or non-clickable style is chosen below.
    QString prefix = QStringLiteral("Закрытые ");
    if (style == QStringLiteral("(Закрытые)")) setHostNames(f.Label8, f.Label10, QString(), names);
    if (style == QStringLiteral("(Открытые)") || style == QStringLiteral("(Некликабельные)")) {
        f.Label8.setCaption(SampleUrlA);
        f.Label10.setCaption(SampleUrlB);
        prefix = QStringLiteral("Открытые ");
    }
    // "(Некликабельные)" has already passed the open-link step above; this step also takes away
    // the link look and replaces the prefix.
    if (style == QStringLiteral("(Некликабельные)")) {
        for (forms::Label* l : {&f.Label8, &f.Label10}) {
            l->setForeColor(f.Frame25.foreColor());
            l->setFontUnderline(false);
        }
        prefix = QStringLiteral("Некликабельные ");
    }
    if (style == DownloadFrom + hostA) setHostNames(f.Label8, f.Label10, DownloadFrom, names);
    if (style == QStringLiteral("Скачать НАЗВАНИЕ с ") + hostA)
        setHostNames(f.Label8, f.Label10, QStringLiteral("Скачать НАЗВАНИЕ НОВОСТИ с "), names);
    // Runs last, so a plain or "A ... B" item overrides the captions above; with any other item
    // the labels keep them, and the return value is ignored.
    setFixedPair(f.Label8, f.Label10, style);
    // Puts the link kind in front of the alignment phrase; for example "ссылки по центру, c
    // [Quote]" becomes "Закрытые ссылки по центру, c [Quote]".
    f.vLinkPhrase = prefix + f.vLinkPhrase;

    for (forms::Label* l : {&f.Label8, &f.Label10}) {
        if (opt(f, LinkBold) == No) l->setFontBold(false);
        if (opt(f, LinkBold) == Yes) l->setFontBold(true);
        if (opt(f, LinkItalic) == No) l->setFontItalic(false);
        if (opt(f, LinkItalic) == Yes) l->setFontItalic(true);
    }
}

void drawGroups(Form1& f)
{
    // spaced and spacedNot are both false when GroupSpace holds neither Yes nor No, and then the
    // layout is left as it is.
    const bool spaced = opt(f, GroupSpace) == Yes;
    const bool spacedNot = opt(f, GroupSpace) == No;
    const bool uncaptioned = opt(f, GroupCaption) == NoCaption;
    // Without captions the links move up into the caption rows: Label8 goes to 450, and Label10
    // goes to 730 with the space or 645 without it.
    if ((spaced || spacedNot) && uncaptioned) {
        f.Label8.setTop(450);
        f.Label10.setTop(spaced ? 730 : 645);
        f.Label7.setVisible(false);
        f.Label9.setVisible(false);
    }
    // With captions, the space pushes the second group down, from 900 and 1100 to 1000 and 1200.
    if (spaced && !uncaptioned) {
        f.Label9.setTop(1000);
        f.Label10.setTop(1200);
    }

    const QString caption = opt(f, GroupCaption);
    const int names = f.Combo[HostNameStyle].listIndex();
    const QString hostA = HostStyleExampleHosts[0];
    // Matches the first sample host's name with its first letter in upper case.
    if (caption == hostA.left(1).toUpper() + hostA.mid(1)) setHostNames(f.Label7, f.Label9, QString(), names);
    if (caption == DownloadFrom + hostA) setHostNames(f.Label7, f.Label9, DownloadFrom, names);
    setFixedPair(f.Label7, f.Label9, caption);

    for (forms::Label* l : {&f.Label7, &f.Label9}) {
        if (opt(f, CaptionBold) == No) l->setFontBold(false);
        if (opt(f, CaptionBold) == Yes) l->setFontBold(true);
        if (opt(f, CaptionUnderline) == No) l->setFontUnderline(false);
        if (opt(f, CaptionUnderline) == Yes) l->setFontUnderline(true);
    }
}

void drawConstructorView(Form1& f)
{
    // describeLinkPlacement has to run before drawLinks, which puts the link kind in front of its
    // phrase; drawGroups runs last so its placing beats drawLinks.
    describePictures(f);
    drawHeading(f);
    describeLinkPlacement(f);
    drawLinks(f);
    drawGroups(f);
    // The designated-host note is read by index: item 1 appends its upper-case name.
    if (f.Combo[RapidShareNote].listIndex() == 1)
        f.vLinkPhrase += QStringLiteral(", c ") + DesignatedHost.toUpper();
    // Three lines: the view name, the link phrase and the picture phrase, plus a notes line when
    // Text10 has text.
    QString description = QStringLiteral("Шаблон: ВИД КОНСТРУКТОР") + rt::CrLf + f.vLinkPhrase + rt::CrLf +
                          f.sPicturePhrase;
    if (!f.Text10.text().isEmpty()) description += rt::CrLf + QStringLiteral("ЗАМЕТКИ: ") + f.Text10.text();
    f.Label1.setCaption(description);
}

// ---- The fixed views -----------------------------------------------------------------------

enum class Links { Closed, Captioned, UnderHostLines, BareStyled, BarePlain };

struct Lock {
    // A member pointer, so one table entry can name any of the site-setting lists of Form1.
    forms::ComboBox Form1::*list;
    int item;   // -1: the selection stays
};

// One built-in view. The entry matches every Combo4 text that starts with prefix; plain gives the
// block the panel colour; centred lists the full view names whose block is centred; locks are the
// site lists the view disables.
struct FixedView {
    const char16_t* prefix;
    Links links;
    bool plain;
    std::vector<QString> centred;
    std::vector<Lock> locks;
};

QString classicLine(const QString& view)
{
    // Looked up by the part of the name after the 4-character prefix. Example: "ВИД2 (Hide)" gives
    // " (Hide)", so the line "Закрытые ссылки по центру с [quote] и [hide]".
    static const std::pair<const char16_t*, const char16_t*> lines[] = {
        {u" (Стандарт)", u"Закрытые ссылки по центру с [quote]"},
        {u" (Hide)", u"Закрытые ссылки по центру с [quote] и [hide]"},
        {u" (Ссылки слева)", u"Закрытые ссылки слева с [quote]"},
        {u" (Hide Ссылки слева)", u"Закрытые ссылки слева с [quote] и [hide]"},
    };
    for (const auto& [suffix, line] : lines)
        if (view.mid(4) == QString::fromUtf16(suffix)) return QString::fromUtf16(line);
    return {};
}

// The line after "Шаблон: <view>"; empty: a name the description does not know.
QString fixedLine(const Form1& f, const QString& prefix, const QString& view)
{
    // The four classic views ВИД1 … ВИД4 share one set of suffixes; other names go through the
    // exact table, then by prefix.
    if (prefix.size() == 4 && prefix.at(3) >= u'1' && prefix.at(3) <= u'4') return classicLine(view);
    static const std::pair<const char16_t*, const char16_t*> named[] = {
        {u"ВИД6 (Стандарт)", u"Закрытые ссылки по центру без [quote]"},
        {u"ВИД6 (Ссылки слева)", u"Закрытые ссылки слева без [quote]"},
        {u"ВИД UCOZ1 (Стандарт)", u"Закрытые ссылки по центру без [quote]"},
        {u"ВИД UCOZ1 (Ссылки слева)", u"Закрытые ссылки слева без [quote]"},
        {u"ВИД UCOZ2 (Центр)", u"Закрытые ссылки без [quote] всё по центру"},
        {u"ВИД UCOZ2 (Стандарт)", u"Закрытые ссылки слева без [quote]"},
    };
    for (const auto& [name, line] : named)
        if (view == QString::fromUtf16(name)) return QString::fromUtf16(line);
    if (prefix == QStringLiteral("ВИД5")) return QStringLiteral("Ссылки слева");
    if (prefix == QStringLiteral("ВИД7")) return QStringLiteral("Закрытые ссылки слева с [quote]");
    if (prefix == QStringLiteral("ВИД UCOZ3")) return QStringLiteral("Открытые некликабельные ссылки слева без [quote]");
    if (prefix == QStringLiteral("ВИД UCOZ4")) return QStringLiteral("Закрытые ссылки без [quote]");
    // For ВИД8 the line depends on the site picked in List1.
    if (prefix == QStringLiteral("ВИД8")) {
        const QString site = f.List1.text();
        if (VipSiteNames.contains(site)) return QStringLiteral("Закрытые ссылки слева с [vip]");
        if (site == DocSite) return QStringLiteral("Закрытые ссылки слева с [doc]");
        if (site == PlaceholderSite) return QStringLiteral("Закрытые ссылки по центру");
        return QStringLiteral("Закрытые ссылки слева");
    }
    return {};
}

void drawFixedLinks(Form1& f, Links links)
{
    // For fixed views the host-name style comes from Combo7, not from the constructor's option.
    const int names = f.Combo7.listIndex();
    // Closed, Captioned and BareStyled hide both caption rows and move the links up into them;
    // they differ only in the link text.
    switch (links) {
    case Links::Closed:
    case Links::Captioned:
    case Links::BareStyled:
        f.Label7.setVisible(false);
        f.Label9.setVisible(false);
        f.Label8.setTop(450);
        f.Label10.setTop(645);
        if (links == Links::BareStyled) {
            f.Label8.setCaption(SampleUrlA);
            f.Label10.setCaption(SampleUrlB);
        } else {
            setHostNames(f.Label8, f.Label10, links == Links::Captioned ? DownloadFrom : QString(), names);
        }
        break;
    // Host names in the caption rows and the sample addresses in the link rows, all in their reset
    // places.
    case Links::UnderHostLines:
        setHostNames(f.Label7, f.Label9, QString(), names);
        f.Label8.setCaption(SampleUrlA);
        f.Label10.setCaption(SampleUrlB);
        break;
    // The addresses go into the caption rows, in plain weight, and the link rows are hidden.
    case Links::BarePlain:
        f.Label7.setCaption(SampleUrlA);
        f.Label9.setCaption(SampleUrlB);
        f.Label7.setFontBold(false);
        f.Label9.setFontBold(false);
        f.Label8.setVisible(false);
        f.Label10.setVisible(false);
        f.Label9.setTop(645);
        break;
    }
}

void drawFixedView(Form1& f)
{
    const QString none = QString();
    // Built once; the order of the entries is the order they are applied in.
    static const std::vector<FixedView> views = {
        {u"ВИД1", Links::Closed, false, {QStringLiteral("ВИД1 (Стандарт)"), QStringLiteral("ВИД1 (Hide)")}, {}},
        {u"ВИД2", Links::UnderHostLines, false, {QStringLiteral("ВИД2 (Стандарт)"), QStringLiteral("ВИД2 (Hide)")}, {}},
        {u"ВИД3", Links::Captioned, false, {QStringLiteral("ВИД3 (Стандарт)"), QStringLiteral("ВИД3 (Hide)")}, {}},
        {u"ВИД4", Links::BareStyled, false, {QStringLiteral("ВИД4 (Стандарт)"), QStringLiteral("ВИД4 (Hide)")},
         {{&Form1::Combo7, -1}}},
        {u"ВИД5", Links::BarePlain, true, {}, {{&Form1::Combo5, 2}, {&Form1::Combo6, 0}}},
        {u"ВИД6", Links::Closed, true, {QStringLiteral("ВИД6 (Стандарт)")}, {{&Form1::Combo6, 0}}},
        {u"ВИД7", Links::Closed, false, {}, {}},
        {u"ВИД8", Links::Closed, true, {}, {}},
        {u"ВИД UCOZ1", Links::Closed, true, {QStringLiteral("ВИД UCOZ1 (Стандарт)")}, {{&Form1::Combo5, 1}}},
        {u"ВИД UCOZ2", Links::Closed, true, {QStringLiteral("ВИД UCOZ2 (Центр)")}, {{&Form1::Combo5, 2}}},
        {u"ВИД UCOZ3", Links::BarePlain, true, {},
         {{&Form1::Combo6, 0}, {&Form1::Combo5, 1}, {&Form1::Combo7, -1}}},
        {u"ВИД UCOZ4", Links::Closed, true, {}, {{&Form1::Combo5, -1}, {&Form1::Combo6, 7}}},
    };
    const QString view = f.Combo4.text();
    // The loop does not stop at the first match: every entry whose prefix starts the view name is
    // applied.
    for (const FixedView& v : views) {
        const QString prefix = QString::fromUtf16(v.prefix);
        if (view.left(prefix.size()) != prefix) continue;
        // The description.
        const QString line = fixedLine(f, prefix, view);
        // For ВИД8 and ВИД UCOZ3 the title shows only the prefix, not the full name picked.
        const QString title = prefix == QStringLiteral("ВИД8") || prefix == QStringLiteral("ВИД UCOZ3") ? prefix : view;
        // A name with no known line leaves the description empty, with no title either.
        f.Label1.setCaption(line.isEmpty() ? none : QStringLiteral("Шаблон: ") + title + rt::CrLf + line);
        // The mock block.
        drawFixedLinks(f, v.links);
        if (prefix == QStringLiteral("ВИД UCOZ4")) f.Label10.setTop(800);
        // Plain views give the whole block Frame16's colour; later the heading checks Label7
        // against that colour.
        if (v.plain)
            setBackground({&f.Label6, &f.Label7, &f.Label8, &f.Label9, &f.Label10}, f.Frame16.backColor());
        bool centred = std::find(v.centred.begin(), v.centred.end(), view) != v.centred.end();
        // ВИД8 is centred only for the placeholder site, the same case in which fixedLine says "по
        // центру".
        if (prefix == QStringLiteral("ВИД8")) centred = f.List1.text() == PlaceholderSite;
        alignBlock(f, centred ? Centre : Left);
        // An item of -1 keeps the user's selection and only disables the list.
        for (const Lock& lock : v.locks) {
            forms::ComboBox& list = f.*(lock.list);
            list.setEnabled(false);
            if (lock.item >= 0) list.setListIndex(lock.item);
        }
    }

    // The site's heading, the picture placement and the notes.
    const long long plain = f.Frame16.backColor();
    f.Label6.setCaption(f.Combo6.text());
    // Every heading except picture 1 and "none" first gets the quote colour; pictures 2 and 3 lose
    // it again in the loop below.
    if (f.Label6.caption() != QStringLiteral("(Картинка 1)") && f.Label6.caption() != NoHeading)
        f.Label6.setBackColor(QuoteColour);
    if (f.Label6.caption() == NoHeading) {
        f.Label6.setCaption(QString());
        f.Label6.setBackColor(plain);
    }
    for (int n = 1; n <= 3; ++n) {
        if (f.Label6.caption() != QStringLiteral("(Картинка %1)").arg(n)) continue;
        f.Label6.setCaption(QString());
        f.Label6.setBackColor(plain);
        showHeadingPicture(f, n);
    }
    if (view.left(9) == QStringLiteral("ВИД UCOZ4"))
        f.Label6.setCaption(QStringLiteral("БЕСПЛАТНО СКАЧАТЬ НАЗВАНИЕ НОВОСТИ БЕЗ SMS"));
    // A block that is plain, seen through Label7, also makes the heading plain, whatever item it
    // has.
    if (f.Label7.backColor() == plain) f.Label6.setBackColor(plain);
    const bool noView = view == QStringLiteral("-");
    // The view "-" hides the whole block.
    if (noView)
        for (forms::Label* l : {&f.Label6, &f.Label7, &f.Label8, &f.Label9, &f.Label10}) l->setVisible(false);
    // This line is added even for "-", but the last step then clears the whole description.
    if (f.Combo5.text() != QStringLiteral("-")) f.Label1.setCaption(f.Label1.caption() + rt::CrLf + f.Combo5.text());
    if (!noView && !f.Text10.text().isEmpty())
        f.Label1.setCaption(f.Label1.caption() + rt::CrLf + QStringLiteral("ЗАМЕТКИ: ") + f.Text10.text());
    if (noView) f.Label1.setCaption(QString());
}

} // namespace

// Puts the five mock labels and the picture into Frame16 at start-up, each at x 120 and width
// 5175. resetBlock brings back these tops and styles but not the heights.
void PlacePreviewBlock(Form1& f)
{
    f.Frame16.setBackColor(PlainBackColour);
    f.Frame25.setBackColor(PlainBackColour);
    f.Frame25.setForeColor(WindowText);
    struct Place {
        forms::Label* label;
        int top, height;
    };
    for (const Place& p : {Place{&f.Label6, 120, 375}, Place{&f.Label7, 450, 375}, Place{&f.Label8, 645, 375},
                           Place{&f.Label9, 900, 255}, Place{&f.Label10, 1100, 255}}) {
        p.label->setContainer(&f.Frame16);
        p.label->move(120, p.top, 5175, p.height);
        p.label->setFontSize(8);
        p.label->setBackColor(QuoteColour);
    }
    f.Label6.setCaption(Download);
    f.Label6.setFontBold(true);
    f.Label7.setFontBold(true);
    f.Label9.setFontBold(true);
    for (forms::Label* l : {&f.Label8, &f.Label10}) {
        l->setForeColor(BlueText);
        l->setFontUnderline(true);
    }
    f.Image2.setContainer(&f.Frame16);
    // The picture sits in the heading row at top 120, hidden until a picture heading is chosen.
    f.Image2.move(2040, 120, 1800, 300);
    f.Image2.setVisible(false);
}

void ShowConstructorPanel(Form1& f, bool shown)
{
    // While the constructor panel is up, the site lists Combo5 … Combo7 and the notes box Text10
    // are disabled, and are enabled again when it goes.
    f.Frame25.setVisible(shown);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&f.Combo5, &f.Combo6, &f.Combo7, &f.Text10})
        c->setEnabled(!shown);
}

void Command23(Form1& f)
{
    ui::FocusSettingsScroll(f);
    try {
        // With the settings check box on, the preview frames take the place of Text7.
        const bool settings = f.Check20.value() == 1;
        if (settings) {
            f.Text7.setVisible(false);
            f.Frame16.setVisible(true);
            f.Frame17.setVisible(true);
        }
        const bool constructor = f.Combo4.text() == Konstruktor;
        // A constructor view with settings off leaves the panel as it is.
        if (constructor && settings) ShowConstructorPanel(f, true);
        if (!constructor) ShowConstructorPanel(f, false);
        f.Label1.setCaption(QString());
        resetBlock(f);
        // The reset enabled every setting; those under the panel stay locked while it is up.
        if (f.Frame25.visible()) ShowConstructorPanel(f, true);
        // The option lists exist once the start-up has built the panel.
        const bool panelBuilt = f.Combo.exists(OptionCount - 1);
        // Until the start-up has created option 34 the option lists do not exist, so the rules and
        // the constructor drawing are skipped.
        if (panelBuilt) applyOptionRules(f);
        // Both phrases are cleared on each redraw; the draw steps append to them.
        f.vLinkPhrase.clear();
        f.sPicturePhrase.clear();
        // Combo4 is read again here rather than reusing the flag above.
        if (f.Combo4.text() == Konstruktor) {
            if (panelBuilt) drawConstructorView(f);
        } else {
            drawFixedView(f);
        }
    } catch (const rt::RuntimeError&) {
        // Any runtime error in the redraw is reported as numbered error 12 instead of being passed
        // up.
        forms::showNumberedError(f, 12);
    }
}

} // namespace post
