// The other site-base files read at start-up: the first byte chooses BlackBaza.kpb, Stat.kpb,
// NoFO.kpb or NoFOlist.kpb, the rest is its text.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const char* const files[] = {"DateKP/BlackBaza.kpb", "DateKP/Stat.kpb", "DateKP/NoFO.kpb",
                                        "DateKP/NoFOlist.kpb"};
    fuzz::Program p;
    p.put(QString::fromLatin1(files[data[0] % 4]), fuzz::bytes(data + 1, size - 1));
    p.start();
    return 0;
}
