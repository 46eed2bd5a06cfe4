// NewBaza.kpb beside the program: the import of new sites at start-up.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Program p;
    p.put(QStringLiteral("NewBaza.kpb"), fuzz::bytes(data, size));
    p.start();
    return 0;
}
