#pragma once
// The fixed values every view and the site base share: the file host that the sites' main-host
// flag refers to, the picture host, the heading pictures, the file hosts offered as refusable by
// a fresh install, the example hosts of the host-name style list, the sites ВИД8 lays out in
// markup of their own, and the table of known file hosts with their spellings in the four
// host-name styles.
//
// Every comparison with these values is exact and case-sensitive; the domains are lower case.
#include <QString>
#include <QStringList>
#include <array>

namespace post {

// The one file host that a site's main-host flag (ListBAZA(5) = "1") refers to. The view
// descriptions write it in capitals after " c "; ВИД2 and ВИД4 write its links bare.
inline const QString DesignatedHost = QStringLiteral("fayloteka.com");

// The public picture host named in the picture-placement lines (in capitals there).
inline const QString PictureHost = QStringLiteral("kartinkin.net");
inline const QString PictureHostName = QStringLiteral("KARTINKIN.NET");

// The three banner pictures of the download headings "(Картинка 1)" … "(Картинка 3)".
inline const std::array<QString, 3> HeadingPictureUrl = {
    QStringLiteral("http://kartinkin.net/banner/skachat-1.png"),
    QStringLiteral("http://kartinkin.net/banner/skachat-2.png"),
    QStringLiteral("http://kartinkin.net/banner/skachat-3.png"),
};

// The file hosts a fresh DateKP/NoFOlist.kpb offers; the first is the DesignatedHost.
inline const QStringList DefaultRefusableHosts = {
    QStringLiteral("fayloteka.com"),    QStringLiteral("shkatulka.net"),
    QStringLiteral("gruzovik.cc"),      QStringLiteral("bystrofile.net"),
    QStringLiteral("depozitarium.net"), QStringLiteral("megasklad.org"),
    QStringLiteral("raketafile.com"),   QStringLiteral("upvagon.com"),
};

// Three hosts of the table that the host-name style list shows as examples
// (each spelled with post::NameFileHost in the item's style).
inline const std::array<QString, 3> HostStyleExampleHosts = {
    QStringLiteral("fayloteka.com"), QStringLiteral("gruzovik.cc"), QStringLiteral("megasklad.org"),
};

// The sites that ВИД8 lays out in markup of their own, recognised by their exact names in the
// site list: picture placeholders, the "$CUT$" marker and a genre label; "[doc]" around the
// download block; "[vip]" around the links (the last site under either of two names).
inline const QString PlaceholderSite = QStringLiteral("kinorelizy.net");
inline const QString DocSite = QStringLiteral("dokumentalka.org");
inline const QStringList VipSiteNames = {QStringLiteral("vipskachka.ru"),
                                         QStringLiteral("www.vipskachka.ru")};

// ---- The table of known file hosts ---------------------------------------------------------
//
// Kinds of rows:
//  Ordinary        a host: spelled by the table in style 1 (mixed case with the domain) and,
//                  for most rows, style 3 (mixed case without it); styles 0 and 2 take the
//                  generic rule. The first ordinary row is the suffix row: any host ending in
//                  its key (a subdomain) is named and grouped as the key.
//  AllStyles       a host with a spelling of its own in every style.
//  Mirror          a site mirroring an ordinary row's host: named as that host with ".ru".
//  LinkProtection  a link-protection service: its links carry the real link after "=", and
//                  it is named as the host it protects.
enum class HostRowKind { Ordinary, AllStyles, Mirror, LinkProtection };

struct FileHostRow {
    HostRowKind kind;
    const char16_t* key;
    // Spelling per style 0 … 3; empty: the row takes no part in that style.
    std::array<const char16_t*, 4> spelling;
};

inline constexpr std::array<FileHostRow, 34> FileHostTable = {{
    // The suffix row.
    {HostRowKind::Ordinary, u"shkatulka.net", {u"", u"Shkatulka.net", u"", u"Shkatulka"}},
    {HostRowKind::Ordinary, u"fayloteka.com", {u"", u"FayloTeka.com", u"", u"FayloTeka"}},
    // The ".ru" domain of the host above: its own style-1 spelling, the same style-3 one.
    {HostRowKind::Ordinary, u"fayloteka.ru", {u"", u"FayloTeka.ru", u"", u"FayloTeka"}},
    {HostRowKind::Ordinary, u"gruzovik.cc", {u"", u"GruzoVik.cc", u"", u"GruzoVik"}},
    // Two hosts under a two-part country domain.
    {HostRowKind::Ordinary, u"kachalka.com.ua", {u"", u"KachalKa.com.ua", u"", u"KachalKa"}},
    {HostRowKind::Ordinary, u"zakrom.com.br", {u"", u"Zakrom.com.br", u"", u"Zakrom"}},
    {HostRowKind::Ordinary, u"skachivai.org", {u"", u"SkachiVai.org", u"", u"SkachiVai"}},
    {HostRowKind::Ordinary, u"bystrofile.net", {u"", u"BystroFile.net", u"", u"BystroFile"}},
    {HostRowKind::Ordinary, u"filebarzha.com", {u"", u"FileBarzha.com", u"", u"FileBarzha"}},
    {HostRowKind::Ordinary, u"upkorobka.to", {u"", u"UpKorobka.to", u"", u"UpKorobka"}},
    {HostRowKind::Ordinary, u"depozitarium.net", {u"", u"Depozitarium.net", u"", u"Depozitarium"}},
    {HostRowKind::Ordinary, u"tuchkadisk.ru", {u"", u"TuchkaDisk.ru", u"", u"TuchkaDisk"}},
    {HostRowKind::Ordinary, u"voronka.in", {u"", u"VoronKa.in", u"", u"VoronKa"}},
    {HostRowKind::Ordinary, u"letuchka.biz", {u"", u"LetuchKa.biz", u"", u"LetuchKa"}},
    {HostRowKind::Ordinary, u"megasklad.org", {u"", u"MegaSklad.org", u"", u"MegaSklad"}},
    {HostRowKind::Ordinary, u"raketafile.com", {u"", u"RaketaFile.com", u"", u"RaketaFile"}},
    {HostRowKind::Ordinary, u"sumkafiles.net", {u"", u"SumkaFiles.net", u"", u"SumkaFiles"}},
    {HostRowKind::Ordinary, u"pereliv.cc", {u"", u"PereLiv.cc", u"", u"PereLiv"}},
    {HostRowKind::Ordinary, u"zagruzhaika.ru", {u"", u"ZagruzhaiKa.ru", u"", u"ZagruzhaiKa"}},
    {HostRowKind::Ordinary, u"kopilkafile.com", {u"", u"KopilkaFile.com", u"", u"KopilkaFile"}},
    {HostRowKind::Ordinary, u"nosilka.net", {u"", u"NoSilka.net", u"", u"NoSilka"}},
    {HostRowKind::Ordinary, u"obmennik24.com", {u"", u"Obmennik24.com", u"", u"Obmennik24"}},
    {HostRowKind::Ordinary, u"ambarfile.org", {u"", u"AmbarFile.org", u"", u"AmbarFile"}},
    {HostRowKind::Ordinary, u"sharovar.io", {u"", u"ShaRovar.io", u"", u"ShaRovar"}},
    {HostRowKind::Ordinary, u"dropkorzina.com", {u"", u"DropKorzina.com", u"", u"DropKorzina"}},
    {HostRowKind::Ordinary, u"fileslon.net", {u"", u"FileSlon.net", u"", u"FileSlon"}},
    {HostRowKind::Ordinary, u"peredacha.me", {u"", u"PereDacha.me", u"", u"PereDacha"}},
    // No style-3 spelling: style 3 falls back to the generic rule ("Upvagon").
    {HostRowKind::Ordinary, u"upvagon.com", {u"", u"UpVagon.com", u"", u""}},
    {HostRowKind::Ordinary, u"gigapolka.net", {u"", u"GigaPolka.net", u"", u"GigaPolka"}},
    // The last two ordinary rows keep their domain in style 3.
    {HostRowKind::Ordinary, u"filebochka.tv", {u"", u"FileBochka.tv", u"", u"FileBochka.tv"}},
    {HostRowKind::Ordinary, u"zakachka.info", {u"", u"ZaKachka.info", u"", u"ZaKachka.info"}},
    {HostRowKind::AllStyles, u"sklad-obmena.net",
     {u"sklad-obmena.net", u"Sklad-Obmena.net", u"sklad-obmena", u"Sklad-Obmena"}},
    // A mirror of gruzovik.cc on another site.
    {HostRowKind::Mirror, u"gruzovik.zerkalka.com", {u"gruzovik.ru", u"GruzoVik.ru", u"gruzovik", u"GruzoVik"}},
    // A link-protection service guarding links of depozitarium.net.
    {HostRowKind::LinkProtection, u"zaschitka.cc",
     {u"depozitarium.net", u"Depozitarium.net", u"depozitarium", u"Depozitarium"}},
}};

} // namespace post
