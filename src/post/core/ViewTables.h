#pragma once
// The tables the view builders share: view names, download headings, picture placements with
// their description lines, the link wrappers and link-style lines of the four variants of the
// classic views, and the main-host suffix of the view description.
#include <QString>
#include <QStringList>
#include <optional>

namespace post {

// All view names in the order the site selection tests them.
const QStringList& ViewNames();
// The view names the site-settings list Combo4 offers, "-" (no view) first.
const QStringList& SettingsViewNames();

// The four variants of a classic view (ВИД1 … ВИД4).
enum class LinkVariant { Standard, Hide, Left, HideLeft };
inline constexpr LinkVariant AllLinkVariants[] = {LinkVariant::Standard, LinkVariant::Hide,
                                                  LinkVariant::Left, LinkVariant::HideLeft};

// "ВИД<view> (Стандарт)" … "ВИД<view> (Hide Ссылки слева)".
QString ClassicViewName(int view, LinkVariant variant);
// The variant whose name equals viewName exactly, for classic view number view (1 … 4).
std::optional<LinkVariant> ClassicVariant(const QString& viewName, int view);

// The wrapper of the link block: "[quote][center]" … "[/center][/quote]" and so on.
QString LinkOpening(LinkVariant variant);
QString LinkClosing(LinkVariant variant);
// The second line of the description: closed links (ВИД1, ВИД3) or open links (ВИД2, ВИД4).
QString LinkStyleLine(LinkVariant variant, bool openLinks);

// The text over the download links for heading number n (0 … 11) with its line breaks;
// title is the news title. Any other number gives nothing.
QString DownloadHeadingText(double n, const QString& title);
// The items of the download-heading list Combo6, index = heading number.
const QStringList& DownloadHeadingItems();

// The description line of picture placement n (1 … 7); nothing for 0 or any other value.
QString PictureModeLine(double n);
// The items of the picture-placement list Combo5, index = placement number.
const QStringList& PictureModeItems();

// " c " and the DesignatedHost in capitals (the "c" is Latin).
QString MainHostSuffix();

} // namespace post
