/*
 * Names the file host of a download link in one of four host-name styles. A style is run as a
 * fixed sequence of steps: each step looks the current host up in FileHostTable and, if the row's
 * kind matches and has a spelling for the style, overwrites the name, so a later matching step
 * wins. The "=http:" cut also changes the host that every later step looks up. A host that no step
 * names falls back to the style's generic rule. ComFOvid picks the style from the current site and
 * feeds the current link and host through this.
 */
#include "post/core/FileHosts.h"

#include "app/Form1.h"
#include "post/core/PostConstants.h"
#include "post/core/PostCore.h"
#include "post/core/Skeleton.h"
#include "runtime/Runtime.h"

#include <QHash>
#include <span>

namespace post {

namespace {

const FileHostRow* findRow(const QString& host)
{
    // Built once on first use; a host with no row gives nullptr.
    static const QHash<QString, const FileHostRow*> byKey = [] {
        QHash<QString, const FileHostRow*> h;
        for (const FileHostRow& row : FileHostTable) h.insert(QString::fromUtf16(row.key), &row);
        return h;
    }();
    return byKey.value(host, nullptr);
}

const QString& suffixKey()
{
    static const QString key = QString::fromUtf16(FileHostTable.front().key);
    return key;
}

// One step of a style's naming: the test of the rows of one kind, or the "=http:" cut.
enum class Step { AllStyles, Mirror, LinkProtection, Ordinary, CutGluedLink };

void runStep(Step step, int style, QString& host, QString& name)
{
    // Only changes the host, so it affects lookups by the steps after it and the generic fallback.
    if (step == Step::CutGluedLink) {
        if (host.endsWith(QStringLiteral("=http:"))) host.chop(6);
        return;
    }
    const HostRowKind kind = step == Step::AllStyles        ? HostRowKind::AllStyles
                             : step == Step::Mirror         ? HostRowKind::Mirror
                             : step == Step::LinkProtection ? HostRowKind::LinkProtection
                                                            : HostRowKind::Ordinary;
    const FileHostRow* row = findRow(host);
    if (row && row->kind == kind && *row->spelling[style]) name = QString::fromUtf16(row->spelling[style]);
}

// The character n places from the end; a shorter text answers with its first character.
QChar charFromEnd(const QString& s, int n)
{
    if (s.isEmpty()) return {};
    return s.size() >= n ? s[s.size() - n] : s[0];
}

// The text without its last n characters (nothing left when it is shorter).
QString withoutLast(const QString& s, int n) { return s.left(std::max<qsizetype>(0, s.size() - n)); }

QString upperFirst(const QString& s) { return s.isEmpty() ? s : rt::UCase(s.left(1)) + s.mid(1); }

QString genericName(int style, const QString& host)
{
    switch (style) {
    case 0: return host;
    case 1: return upperFirst(host);
    // Both tests read the original host, so a later match replaces an earlier cut: "gruzovik.cc"
    // has '.' third from the end and becomes "gruzovik".
    case 2: {
        QString name = host;
        if (charFromEnd(host, 4) == u'.') name = withoutLast(host, 4);
        if (charFromEnd(host, 3) == u'.') name = withoutLast(host, 3);
        return name;
    }
    // Here the second test reads the already-cut name. "upvagon.com" becomes "Upvagon.com", then
    // "Upvagon".
    default: {
        QString name = upperFirst(host);
        if (charFromEnd(name, 4) == u'.') name = withoutLast(name, 4);
        if (charFromEnd(name, 3) == u'.') name = withoutLast(name, 3);
        return name;
    }
    }
}

} // namespace

QString NameFileHost(QString& host, int style)
{
    // The host is changed for the caller too, so links stay grouped under the normalised host.
    if (host.startsWith(QStringLiteral("www."))) host = host.mid(4);
    if (host.endsWith(suffixKey())) host = suffixKey();

    // Style 0 cuts "=http:" last, so its table lookups see the glued host. Styles 1 and 3 cut it
    // after the link-protection test.
    static constexpr Step Style0[] = {Step::AllStyles, Step::Mirror, Step::LinkProtection, Step::CutGluedLink};
    static constexpr Step Style1and3[] = {Step::LinkProtection, Step::CutGluedLink, Step::AllStyles,
                                          Step::Mirror, Step::Ordinary};
    static constexpr Step Style2[] = {Step::LinkProtection, Step::AllStyles, Step::Mirror, Step::CutGluedLink};
    std::span<const Step> steps;
    switch (style) {
    case 0: steps = Style0; break;
    case 1:
    case 3: steps = Style1and3; break;
    case 2: steps = Style2; break;
    // The host has already been normalised before an unknown style returns no name.
    default: return {};
    }
    QString name;
    for (Step step : steps) runStep(step, style, host, name);
    // Style 0 names even an empty host (as itself); the others only a non-empty one.
    if (name.isEmpty() && (style == 0 || !host.isEmpty())) name = genericName(style, host);
    return name;
}

QString UnwrapProtectedLink(const QString& link)
{
    const int eq = rt::InStr(link, QStringLiteral("="));
    // A link without '=' comes back unchanged.
    if (eq == 0) return link;
    const QString inner = rt::Mid(link, eq + 1);
    if (inner.startsWith(QStringLiteral("http://")) || inner.startsWith(QStringLiteral("https://"))) return inner;
    return link;
}

void ComFOvid(Form1& f)
{
    f.CurrentSiteIndex = f.List1.listIndex();
    f.sFOName.clear();
    if (f.CurrentSiteIndex >= 0) {
        if (CurrentViewName(f) != QStringLiteral("ВИД КОНСТРУКТОР")) {
            const double style = rt::Val(f.ListBIG.list(CurrentRow(f)));
            // A style that is not a whole number from 0 to 3 becomes -1, which names nothing.
            f.LastHostNameStyle = (style >= 0 && style <= 3 && style == double(int(style))) ? int(style) : -1;
        } else {
            // With no site selected, the style of the previous run is kept.
            f.LastHostNameStyle = f.Combo.exists(19) ? f.Combo[19].listIndex() : -1;
        }
    }
    f.sLink = UnwrapProtectedLink(f.sLink);
    f.sFOName = NameFileHost(f.sFOHost, f.LastHostNameStyle);
}

} // namespace post
