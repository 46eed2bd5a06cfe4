#pragma once
// Naming the file host of a download link in a site's host-name style (ComFOvid in PostCore.h
// does it for the current link of a builder's link loop).
//
// Styles: 0 lower case with the top-level domain (the host as it stands), 1 mixed case with
// it, 2 lower case without it, 3 mixed case without it; any other style gives no name. Known
// hosts are spelled as FileHostTable (PostConstants.h) spells them; others follow the generic
// rule of the style, which cuts a top-level domain of two or three letters only.
#include <QString>

namespace post {

// The display name of host in style. The host is normalised in place as the link loop groups
// links by it: a leading "www." removed, a subdomain of the suffix row's host made that host,
// and a trailing "=http:" (a protected link glued to its host) cut off.
QString NameFileHost(QString& host, int style);

// The link to publish: a link carrying another link after its first "=" (a link-protection
// service's link, "…=http://…" or "…=https://…") becomes that link; any other link, query
// strings included, stays whole.
QString UnwrapProtectedLink(const QString& link);

} // namespace post
