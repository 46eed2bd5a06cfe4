// DateKP/Programs.kpb: the 48 buttons of the programs panel, built at start-up.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Program p;
    p.put(QStringLiteral("DateKP/Programs.kpb"), fuzz::bytes(data, size));
    p.start();
    return 0;
}
