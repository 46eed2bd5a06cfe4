#pragma once
// The built-in sites the uCoz views lay out in their own way, and the file-host alias their
// links use. Site names are compared exactly with the current site's name, letter case included.
#include "post/core/PostConstants.h"
#include "sitebase/SiteConstants.h"

#include <QString>
#include <QStringList>

namespace post::ucoz {

// ВИД UCOZ1: free-download wording in the tags and the heading (SiteA only), one link a line
// or the episode layout for the links (all nine).
inline const QString SiteA = sitebase::HomeSite1;
// Blank after the first picture and inside the download heading.
inline const QString SiteC = QStringLiteral("igrozona.ucoz.net");
inline const QStringList Ucoz1SpecialSites = {
    SiteA,
    QStringLiteral("PUBLIKATOR-KR.net"),   // the same site under its other spelling
    SiteC,
    QStringLiteral("filmoteka-free.ucoz.ru"),
    QStringLiteral("soft-bez-sms.ucoz.com"),
    QStringLiteral("muzykalka.ucoz.ru"),
    QStringLiteral("kinoseriya.ucoz.net"),
    QStringLiteral("besplatno-vse.ucoz.ru"),
    QStringLiteral("klipovnik.ucoz.org"),
};

// ВИД UCOZ4: the one site with free-download tags and the special link layout.
inline const QString SiteB = sitebase::HomeSite2;

// The file host whose domain the special sites' links carry under an alias domain.
inline const QString AliasedHostDomain = HostStyleExampleHosts[2];
inline const QString HostAliasDomain = QStringLiteral("mgsklad.org");

} // namespace post::ucoz
