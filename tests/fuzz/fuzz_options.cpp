// DateKP/Options.kpb: read, rewritten with today's date and read back by the start-up.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Program p;
    p.put(QStringLiteral("DateKP/Options.kpb"), fuzz::bytes(data, size));
    p.start();
    return 0;
}
