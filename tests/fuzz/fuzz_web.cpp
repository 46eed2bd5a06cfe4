// The site probe (engine and state) and the update check of a started program, each given the
// fuzzer's page as the answer of every fetch. The matchers on their own, without a start-up for
// every input, are fuzz_match_pages.
#include "FuzzSupport.h"

#include "platform/Platform.h"
#include "web/Probe.h"
#include "web/UpdateCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Pages are read byte for byte as Windows-1251 characters, as the HTTP client reads them.
    const QString page = platform::fromWindows1251(fuzz::bytes(data, size));

    fuzz::Program p;
    if (!p.start()) return 0;
    Form1& f = p.window();
    p.platform().net.during = [&](const QString& url) { p.platform().net.pages[url] = page; };
    p.run([&] {
        f.List1.setText(QStringLiteral("kino-portal.ru"));
        if (f.List1.text() != QStringLiteral("kino-portal.ru")) f.List1.setListIndex(f.List1.listCount() - 1);
        web::ProbeSite(f);
    });
    p.run([&] { web::CheckForNewVersion(f); });
    return 0;
}
