/*
 * Fetches the current site's home page once and marks the site as working or not in both site list
 * views, but only while ListView1 is shown. When the engine column still reads "-" or "Другой", it
 * sets the engine code and name from markers in the page. The helpers find list items by key and
 * raise runtime error 35601 when the key is missing. Each step runs in its own tryStep call. The
 * last steps copy the current statistics into the site's row of the stat column and save the site
 * statistics.
 */
#include "web/Probe.h"

#include "app/Form1.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"
#include "sitebase/SiteConstants.h"
#include "sitebase/SiteTable.h"

namespace web {

namespace {

const QString DleName = QStringLiteral("DLE");
const QString UcozName = QStringLiteral("UCOZ");
const QString OtherName = QStringLiteral("Другой");
const QString UnknownName = QStringLiteral("-");
constexpr int EngineColumn = 2;   // sub-item of ListView2 holding the engine name

// The list view item keyed by key; error 35601 when there is none.
forms::ListView::Item& keyed(forms::ListView& list, const QString& key)
{
    // findKey gives 0 for a missing key, so 0 is taken as no match.
    const int i = list.findKey(key);
    if (i == 0) rt::raise(35601);
    return list.item(i);
}

void setIcon(forms::ListView& list, const QString& key, int icon)
{
    // Called only for its check, so a missing key raises before any icon changes.
    keyed(list, key);
    list.setSmallIcon(list.findKey(key), QString::number(icon));
}

void setEngine(Form1& f, const QString& key, const QString& code, const QString& name)
{
    using sitebase::tryStep;
    // The code goes to entry 1 of the current-stat column and the name to ListView2's engine
    // column, as two separate steps.
    tryStep([&] { sitebase::column(f, sitebase::ColCurrentStat).setList(1, code); });
    tryStep([&] {
        keyed(f.ListView2, key);
        f.ListView2.setSubItem(f.ListView2.findKey(key), EngineColumn, name);
    });
}

} // namespace

void ProbeSite(Form1& f)
{
    using sitebase::tryStep;
    const QString site = f.Text6.caption();
    // With no caption, or with a template entry, nothing is fetched or marked.
    if (site.isEmpty() || site == sitebase::TemplateName1 || site == sitebase::TemplateName2) return;
    int row = -1;
    QString key;
    tryStep([&] { row = f.List1.listIndex(); });
    // If either step fails, row stays -1 or key stays empty, and the later steps work with those
    // values.
    tryStep([&] { key = f.List1.list(row); });
    const bool listShown = f.ListView1.visible();
    auto& http = f.platform().http();
    const QString address = QStringLiteral("http://") + site;
    // The page is fetched once and reused both for the marks and for the engine markers.
    const QString page = http.openUrl(address);

    if (listShown) {
        // An empty page counts as not working: both lists are marked and the news marks saved. The
        // return then skips engine detection and the statistics.
        if (page.isEmpty()) {
            tryStep([&] { setIcon(f.ListView1, site, IconNotWorking); });
            tryStep([&] { news::SaveNewsMarks(f); });
            tryStep([&] { setIcon(f.ListView2, site, IconNotWorking); });
            return;
        }
        // A server error text in the page also marks both lists, but returns without saving the
        // news marks.
        if (page.contains(QStringLiteral("HTTP 404 Not Found")) ||
            page.contains(QStringLiteral("500 Internal Server Error"))) {
            tryStep([&] { setIcon(f.ListView1, site, IconNotWorking); });
            tryStep([&] { setIcon(f.ListView2, site, IconNotWorking); });
            return;
        }
        tryStep([&] { setIcon(f.ListView1, site, IconWorking); });
        tryStep([&] { setIcon(f.ListView2, site, IconWorking); });
    }
    tryStep([&] { news::SaveNewsMarks(f); });

    tryStep([&] {
        // A missing key raises here; a missing sub-item gives "", which matches neither name, so
        // the step ends.
        const QString engine = keyed(f.ListView2, key).subItems.value(EngineColumn - 1);
        if (engine != UnknownName && engine != OtherName) return;
        forms::ListBox& stat = sitebase::column(f, sitebase::ColCurrentStat);
        // Both marker checks run, so a page holding both "/engine/" and ".ucoz." ends as UCOZ,
        // since the later write wins.
        if (page.contains(QStringLiteral("/engine/"))) setEngine(f, key, QStringLiteral("1"), DleName);
        if (page.contains(QStringLiteral(".ucoz."))) setEngine(f, key, QStringLiteral("2"), UcozName);
        // If the code is 0 or 3 after the markers, the page is fetched a second time and searched
        // again for ".ucoz.".
        const int code = int(rt::Val(stat.list(1)));
        if (code == 0 || code == 3) {
            if (http.openUrl(address).contains(QStringLiteral(".ucoz.")))
                setEngine(f, key, QStringLiteral("2"), UcozName);
        }
        // Still 0 after all checks: a page with neither marker on both fetches ends as code "3",
        // "Другой".
        if (rt::Val(stat.list(1)) == 0) setEngine(f, key, QStringLiteral("3"), OtherName);
    });

    tryStep([&] {
        forms::ListBox& stat = sitebase::column(f, sitebase::ColCurrentStat);
        const QString comma = QStringLiteral(", ");
        // Entries "5", "2" and "7" give "5, 2, 7, ", with a trailing comma, written at the site's
        // row.
        sitebase::column(f, sitebase::ColStat)
            .setList(row, stat.list(0) + comma + stat.list(1) + comma + stat.list(2) + comma);
    });
    tryStep([&] { sitebase::SaveSiteStats(f); });
}

} // namespace web
