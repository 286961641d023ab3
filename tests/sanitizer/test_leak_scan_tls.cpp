// LeakSanitizer's scan must survive a thread-local block of a run-time loaded module (Qt's
// plugins, Mesa's driver) at a heap address ending in 0x010. GCC 12's runtime, guessing the
// layout of glibc 2.24 and older there, takes the two words before such a block for its start
// and size, and the tracer crashes scanning that range ("Tracer caught signal 11"), which only
// intercept_tls_get_addr=0 in the suite's ASAN_OPTIONS avoids (scripts/test.sh). The block is
// placed there on purpose, then a leak scan runs: it must finish and find nothing, the 100 bytes
// held in the thread-local data included.
//   test_leak_scan_tls MODULE    exit status 0 passed, 1 failed, 77 the block could not be placed

#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uintptr_t GuessedOffset = 0x10;  // two machine words: the old header's size
constexpr int PlacingLimit = 100000;
constexpr int Skipped = 77;

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: test_leak_scan_tls MODULE\n", stderr);
        return 1;
    }
    void* module = dlopen(argv[1], RTLD_NOW);
    if (!module) {
        std::fprintf(stderr, "test_leak_scan_tls: %s\n", dlerror());
        return 1;
    }
    using THold = void* (*)();
    const auto hold = reinterpret_cast<THold>(dlsym(module, "HoldBlockInThreadLocalData"));
    if (!hold) {
        std::fprintf(stderr, "test_leak_scan_tls: %s\n", dlerror());
        return 1;
    }

    // Blocks of the thread-local data's size come one after another at a fixed distance; taking
    // them until the next one would end in 0x010 leaves that one to glibc's allocation.
    std::vector<void*> placing;
    placing.reserve(PlacingLimit);
    std::uintptr_t last = 0;
    std::uintptr_t next = 0;
    for (int i = 0; i < PlacingLimit && (next == 0 || next % 4096 != GuessedOffset); ++i) {
        void* block = std::malloc(16);
        placing.push_back(block);
        const auto address = reinterpret_cast<std::uintptr_t>(block);
        next = last != 0 ? address + (address - last) : 0;
        last = address;
    }
    const auto threadLocal = reinterpret_cast<std::uintptr_t>(hold());
    for (void* block : placing)
        std::free(block);
    if (threadLocal % 4096 != GuessedOffset) {
        std::fprintf(
            stderr,
            "SKIP: the thread-local block lies at %#lx, not at an address ending in 0x010\n",
            static_cast<unsigned long>(threadLocal));
        return Skipped;
    }

    // A crash of the tracer ends the process here, with LeakSanitizer's message.
    if (__lsan_do_recoverable_leak_check() != 0) {
        std::fputs("test_leak_scan_tls: the scan reported leaks\n", stderr);
        return 1;
    }
    std::printf("leak scan finished with the thread-local block at %#lx\n",
                static_cast<unsigned long>(threadLocal));
    return 0;
}
