// The web page matchers given the fuzzer's page directly: the add-news title test, the
// dead-file markers of the link check and the update notice as its message shows it; then the
// site probe (state and engine) on a started program whose fetches all answer with the page.
#include "FuzzSupport.h"

#include "platform/Platform.h"
#include "post/core/PostConstants.h"
#include "sitebase/SiteBase.h"
#include "sitebase/SiteConstants.h"
#include "web/Jobs.h"
#include "web/Probe.h"
#include "web/UpdateCheck.h"

namespace {

// The notice shown is the whole reply, or a head of it (at most 2,000 characters) and a last
// line saying that the rest was left out.
void checkNotice(const QString& reply)
{
    const QString shown = web::UpdateNoticeShown(reply);
    if (shown == reply) return;
    const QString cut = QStringLiteral("\r\n… (текст сокращён)");
    if (!shown.endsWith(cut)) fuzz::fail("a shortened notice does not say so");
    const QString head = shown.chopped(cut.size());
    if (head.size() > 2000 || !reply.startsWith(head)) fuzz::fail("a shortened notice is not the reply's head");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Pages are read byte for byte as Windows-1251 characters, as the HTTP client reads them.
    const QString page = platform::fromWindows1251(fuzz::bytes(data, size));
    web::IsAddNewsTitle(web::TitleWindow(page));
    for (const QString& host : post::DefaultRefusableHosts) {
        web::DeadFileCode(QStringLiteral("http://") + host + QStringLiteral("/files/1/a.rar.html"), page);
        web::DeadFileCode(QStringLiteral("http://www.") + host + QStringLiteral("/?d=ABC"), page);
    }
    checkNotice(page);

    // The probe of the package's one site of its own, chosen as a click in the site list
    // chooses it; its engine is not known yet, so the page is also read for the engine.
    fuzz::Program& p = fuzz::kept();
    Form1& f = p.window();
    p.platform().net.during = [&](const QString& url) { p.platform().net.pages[url] = page; };
    p.run([&] {
        f.List7.setText(sitebase::ExtraSite);
        sitebase::List7_Click(f);
        web::ProbeSite(f);
    });
    p.platform().net.during = nullptr;
    p.platform().net.pages.clear();
    // What the probe stored goes back to the package's state for the next page.
    p.restoreData();
    p.run([&] {
        sitebase::LoadSiteStats(f);
        sitebase::RefreshSiteLists(f);
    });
    return 0;
}
