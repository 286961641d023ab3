// A module loaded at run time whose thread-local data, 16 bytes, glibc allocates on the heap at
// its first use. The only pointer to a heap block is kept there.

#include <cstdlib>

namespace {
thread_local void* Held[2];
}

extern "C" void* HoldBlockInThreadLocalData()
{
    Held[0] = std::malloc(100);
    return static_cast<void*>(Held);
}
