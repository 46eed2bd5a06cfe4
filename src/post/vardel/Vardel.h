#pragma once
// Builders of the placeholder templates and of the views 5 to 8. Each is the click of a hidden
// command button of the main window: the site selection runs it for the current site, after it
// has set CurrentSiteIndex and emptied Text7 and ListK.
#include <QString>
#include <QStringList>

class Form1;

namespace post {

// The sites that ВИД8 lays out in markup of their own, recognised by their exact names in the
// site list: picture placeholders, the "$CUT$" marker and a genre label; "[doc]" around the
// download block; "[vip]" around the links (the last site under either of two names).
inline const QString PlaceholderSite = QStringLiteral("kinorelizy.net");
inline const QString DocSite = QStringLiteral("dokumentalka.org");
inline const QStringList VipSiteNames = {QStringLiteral("vipskachka.ru"),
                                         QStringLiteral("www.vipskachka.ru")};

// "Vardel", "Vardel BR" and "Vardel (ФШ)": the post with its fields between fixed placeholder
// markers. Any other view name builds nothing.
void ComVardel(Form1& f);

// "ВИД5", "ВИД6 (Стандарт)", "ВИД6 (Ссылки слева)", "ВИД7" and "ВИД8". Any other view name
// builds nothing.
void ComVID5678(Form1& f);

} // namespace post
