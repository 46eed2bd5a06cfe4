#include "platform/Memory.h"

#include <cstdlib>   // defines __GLIBC__ with glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

namespace {
int giveBacks = 0;   // the program's one thread asks for them
}

void giveBackFreeHeap()
{
    ++giveBacks;
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

int freeHeapGiveBacks() { return giveBacks; }

} // namespace platform
