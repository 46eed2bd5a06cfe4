/*
 * Holds the fixed name lists and text tables the post builders and settings use. These are view
 * names built from base names plus link-variant suffixes, the BB-code wrappers and style lines of
 * each link variant, and the texts chosen by a site row's download-heading and picture-placement
 * numbers. The number lookups pass through wholeNumber, so a negative, fractional or over-1000
 * value selects no text. Both view-name lists are built once on first use and returned by
 * reference. The settings list holds the classic, ВИД5–ВИД8, uCoz and constructor names in another
 * order, led by "-", and without the Vardel templates.
 */
#include "post/core/ViewTables.h"

#include "post/core/PostConstants.h"
#include "runtime/Runtime.h"

namespace post {

namespace {

// ClassicViewName picks a suffix by the variant's underlying value, so this order decides which
// variant each suffix names.
const QString VariantSuffix[] = {
    QStringLiteral(" (Стандарт)"),
    QStringLiteral(" (Hide)"),
    QStringLiteral(" (Ссылки слева)"),
    QStringLiteral(" (Hide Ссылки слева)"),
};

QStringList classicNames()
{
    QStringList names;
    // The list runs view by view: every variant of ВИД1 comes before any name of ВИД2.
    for (int view = 1; view <= 4; ++view)
        for (LinkVariant v : AllLinkVariants) names << ClassicViewName(view, v);
    return names;
}

const QStringList UcozNames = {
    QStringLiteral("ВИД UCOZ1 (Стандарт)"), QStringLiteral("ВИД UCOZ1 (Ссылки слева)"),
    QStringLiteral("ВИД UCOZ2 (Стандарт)"), QStringLiteral("ВИД UCOZ2 (Центр)"),
    QStringLiteral("ВИД UCOZ3"),            QStringLiteral("ВИД UCOZ4"),
};

const QStringList Views5to8 = {
    QStringLiteral("ВИД5"), QStringLiteral("ВИД6 (Стандарт)"), QStringLiteral("ВИД6 (Ссылки слева)"),
    QStringLiteral("ВИД7"), QStringLiteral("ВИД8"),
};

const QString Constructor = QStringLiteral("ВИД КОНСТРУКТОР");

// The whole-number value of a column's number, or -1 when it is not a whole number.
int wholeNumber(double n)
{
    // For example, 3 gives 3, while 3.5 and -1 give -1, which every switch here sends to its
    // default. The bound also keeps the int conversion in range.
    return (n >= 0 && n <= 1000 && n == double(int(n))) ? int(n) : -1;
}

} // namespace

const QStringList& ViewNames()
{
    // The lambda runs once, on the first call; later calls return the same list.
    static const QStringList names = [] {
        QStringList n = {QStringLiteral("Vardel"), QStringLiteral("Vardel (ФШ)"), QStringLiteral("Vardel BR")};
        n << classicNames() << UcozNames << Views5to8 << Constructor;
        return n;
    }();
    return names;
}

const QStringList& SettingsViewNames()
{
    static const QStringList names = [] {
        QStringList n = {QStringLiteral("-"), Constructor};
        n << classicNames() << Views5to8 << UcozNames;
        return n;
    }();
    return names;
}

QString ClassicViewName(int view, LinkVariant variant)
{
    return QStringLiteral("ВИД") + QString::number(view) + VariantSuffix[int(variant)];
}

std::optional<LinkVariant> ClassicVariant(const QString& viewName, int view)
{
    // Returns nullopt for any name not built for this view number, such as a uCoz name or a
    // classic name of another view.
    for (LinkVariant v : AllLinkVariants)
        if (viewName == ClassicViewName(view, v)) return v;
    return std::nullopt;
}

QString LinkOpening(LinkVariant variant)
{
    switch (variant) {
    case LinkVariant::Standard: return QStringLiteral("[quote][center]");
    case LinkVariant::Hide: return QStringLiteral("[hide][quote][center]");
    case LinkVariant::Left: return QStringLiteral("[quote]");
    case LinkVariant::HideLeft: return QStringLiteral("[hide][quote]");
    }
    return {};
}

// The closing mirrors the opening with tags in reverse order: Hide opens "[hide][quote][center]"
// and closes "[/center][/quote][/hide]".
QString LinkClosing(LinkVariant variant)
{
    switch (variant) {
    case LinkVariant::Standard: return QStringLiteral("[/center][/quote]");
    case LinkVariant::Hide: return QStringLiteral("[/center][/quote][/hide]");
    case LinkVariant::Left: return QStringLiteral("[/quote]");
    case LinkVariant::HideLeft: return QStringLiteral("[/quote][/hide]");
    }
    return {};
}

QString LinkStyleLine(LinkVariant variant, bool openLinks)
{
    // openLinks chooses only the first word; the rest follows the variant's wrapper.
    const QString kind = openLinks ? QStringLiteral("Открытые") : QStringLiteral("Закрытые");
    switch (variant) {
    case LinkVariant::Standard: return kind + QStringLiteral(" ссылки по центру с [quote]");
    case LinkVariant::Hide: return kind + QStringLiteral(" ссылки по центру с [quote] и [hide]");
    case LinkVariant::Left: return kind + QStringLiteral(" ссылки слева с [quote]");
    case LinkVariant::HideLeft: return kind + QStringLiteral(" ссылки слева с [quote] и [hide]");
    }
    return {};
}

QString DownloadHeadingText(double n, const QString& title)
{
    const QString blankLine = rt::CrLf + rt::CrLf;
    // Text headings are bold and end with an empty line, while picture headings end with a single
    // CR LF.
    auto bold = [&](const QString& text) { return QStringLiteral("[b]") + text + QStringLiteral("[/b]") + blankLine; };
    auto picture = [](int i) { return QStringLiteral("[img]") + HeadingPictureUrl[i] + QStringLiteral("[/img]") + rt::CrLf; };
    // Numbers 3, 8 and 9 take HeadingPictureUrl 0, 1 and 2. A value of 0, a non-whole number or an
    // out-of-range number gives no heading.
    switch (wholeNumber(n)) {
    case 1: return bold(QStringLiteral("Скачать:"));
    case 2: return bold(QStringLiteral("СКАЧАТЬ:"));
    case 3: return picture(0);
    // The news title is inserted only for numbers 4 and 7.
    case 4: return bold(QStringLiteral("Скачать/Download: ") + title);
    case 5: return bold(QStringLiteral("Скачать / Download"));
    case 6: return bold(QStringLiteral("Скачать | Download"));
    case 7: return bold(QStringLiteral("Скачать: ") + title);
    case 8: return picture(1);
    case 9: return picture(2);
    case 10: return bold(QStringLiteral("Download"));
    case 11: return bold(QStringLiteral("Download Links"));
    default: return {};
    }
}

const QStringList& DownloadHeadingItems()
{
    // Position i labels number i of DownloadHeadingText, so item 0 stands for no heading and items
    // 3, 8 and 9 for the pictures.
    static const QStringList items = {
        QStringLiteral("(Без Подписи)"),
        QStringLiteral("Скачать"),
        QStringLiteral("СКАЧАТЬ:"),
        QStringLiteral("(Картинка 1)"),
        QStringLiteral("Скачать/Download: НАЗВАНИЕ НОВОСТИ"),
        QStringLiteral("Скачать / Download"),
        QStringLiteral("Скачать | Download"),
        QStringLiteral("Скачать: НАЗВАНИЕ НОВОСТИ"),
        QStringLiteral("(Картинка 2)"),
        QStringLiteral("(Картинка 3)"),
        QStringLiteral("Download"),
        QStringLiteral("Download Links"),
    };
    return items;
}

namespace {
const QString PlaceAndUpload = QStringLiteral("Картинку размещать по центру и заливать на ");
}

QString PictureModeLine(double n)
{
    // Modes 3 to 5 reuse the items list at the same index, while 1, 2, 6 and 7 build their own
    // text. Mode 0 and anything not whole give an empty line.
    const int mode = wholeNumber(n);
    switch (mode) {
    case 1: return PlaceAndUpload + QStringLiteral("САЙТ");
    case 2: return PlaceAndUpload + PictureHostName;
    case 3:
    case 4:
    case 5: return PictureModeItems().at(mode);
    case 6: return QStringLiteral("Картинку заливать на ") + PictureHostName;
    case 7: return QStringLiteral("Картинку размещать слева и заливать на САЙТ");
    default: return {};
    }
}

const QStringList& PictureModeItems()
{
    // The "х" of the sizes is the Cyrillic letter.
    static const QStringList items = {
        QStringLiteral("-"),
        PlaceAndUpload + QStringLiteral("САЙТ"),
        PlaceAndUpload + QStringLiteral("ФОТОХОСТИНГ (Например ") + PictureHostName + QStringLiteral(")"),
        PlaceAndUpload + PictureHostName + QStringLiteral(" макс. ширина 350 пикселей"),
        PlaceAndUpload + PictureHostName + QStringLiteral(" макс. размер 250х250 пикселей"),
        PlaceAndUpload + PictureHostName + QStringLiteral(" макс. размер 450х450 пикселей"),
        PlaceAndUpload + PictureHostName + QStringLiteral(" макс. размер 480х480 пикселей"),
        PlaceAndUpload + PictureHostName,
    };
    return items;
}

// The designated host goes in capitals after " c ".
QString MainHostSuffix() { return QStringLiteral(" c ") + rt::UCase(DesignatedHost); }

} // namespace post
