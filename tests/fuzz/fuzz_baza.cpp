// DateKP/Baza.kpb: the site table loaded by the start-up, then saved again.
#include "FuzzSupport.h"

#include "sitebase/SiteBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Program p;
    p.put(QStringLiteral("DateKP/Baza.kpb"), fuzz::bytes(data, size));
    if (p.start()) p.run([&] { sitebase::Command29(p.window()); });
    return 0;
}
