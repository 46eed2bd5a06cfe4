#pragma once
// Built-in values of the site base: the rows the loader adds itself, the view names the
// settings panel offers, and the texts the site-base files and lists share.
#include <QString>
#include <QStringList>

namespace sitebase {

// The program's own two web sites (rows 2 and 3, never saved, settings locked) and one
// further site that the loader appends when the base lacks it. Host names, compared exactly.
inline const QString HomeSite1 = QStringLiteral("publikator-kr.net");
inline const QString HomeSite2 = QStringLiteral("publikator-soft.net");
inline const QString ExtraSite = QStringLiteral("relizy-portal.online");

// The notes of the two home sites.
inline const QString SiteWarningNote = QStringLiteral(
    "+++ЗАПРЕЩЕНО ПУБЛИКОВАТЬ РУССКИЕ ФИЛЬМЫ, ИГРЫ, РУССКИЕ ЛОКАЛИЗАЦИИ ИГР, а так же ЭРОТИКУ и ПОРНО");

// The two built-in template rows and their view names.
inline const QString TemplateName1 = QStringLiteral("Vardel");
inline const QString TemplateName2 = QStringLiteral("Vardel (ФШ)");
inline const QString TemplateView1 = QStringLiteral("Vardel BR");
inline const QString TemplateView2 = QStringLiteral("Vardel (ФШ)");

// The view of a site whose settings are a constructor code.
inline const QString ConstructorView = QStringLiteral("ВИД КОНСТРУКТОР");
// "No view chosen".
inline const QString NoView = QStringLiteral("-");

// The two list modes of the "ШАБЛОНЫ" page.
inline const QString AllSitesMode = QStringLiteral("ВСЕ САЙТЫ");
inline const QString BlackListMode = QStringLiteral("ЧЁРНЫЙ СПИСОК");
// The two captions of Command21.
inline const QString ToBlackListCaption = QStringLiteral("Перенести в ЧС");
inline const QString FromBlackListCaption = QStringLiteral("Перенести в БС");

// Statistics line of a row that has none in DateKP/Stat.kpb.
inline const QString StatFiller = QStringLiteral("-, 0, П,");

// Data files, below the program folder.
inline const QString BazaFile = QStringLiteral("DateKP/Baza.kpb");
inline const QString BlackBazaFile = QStringLiteral("DateKP/BlackBaza.kpb");
inline const QString StatFile = QStringLiteral("DateKP/Stat.kpb");
inline const QString NoFOFile = QStringLiteral("DateKP/NoFO.kpb");
inline const QString NoFOlistFile = QStringLiteral("DateKP/NoFOlist.kpb");
inline const QString NewBazaFile = QStringLiteral("NewBaza.kpb");

} // namespace sitebase
