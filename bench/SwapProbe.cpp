// Preloaded into a program under test by the start-up benchmark: notes when the program's first
// buffer swap returns and its peak resident memory at a later swap, and writes both to a file.
// Nothing in the program is changed or linked against it.
//
//   FUNKENREIGEN_PROBE_START   CLOCK_MONOTONIC nanoseconds taken just before the program's exec
//   FUNKENREIGEN_PROBE_FRAMES  the swap after which the peak memory is read
//   FUNKENREIGEN_PROBE_OUT     where "<ms to first swap> <peak kB>" is written

#include <dlfcn.h>
#include <GL/glx.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using TSwapBuffers = void (*)(Display*, GLXDrawable);

long long MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long PeakResidentKilobytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kilobytes = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kilobytes = std::strtol(line + 6, nullptr, 10);
            break;
        }
    std::fclose(status);
    return kilobytes;
}

long long EnvironmentNumber(const char* name, long long fallback)
{
    const char* text = std::getenv(name);
    return text ? std::strtoll(text, nullptr, 10) : fallback;
}

}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static const auto real = reinterpret_cast<TSwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static long swaps = 0;
    static double firstSwapMs = -1.0;
    if (real)
        real(display, drawable);
    ++swaps;
    if (swaps == 1) {
        const long long start = EnvironmentNumber("FUNKENREIGEN_PROBE_START", 0);
        firstSwapMs = static_cast<double>(MonotonicNanoseconds() - start) / 1e6;
    }
    if (swaps == EnvironmentNumber("FUNKENREIGEN_PROBE_FRAMES", 50)) {
        const char* path = std::getenv("FUNKENREIGEN_PROBE_OUT");
        if (!path)
            return;
        // Written whole to a temporary name and renamed: the reader never sees half a line.
        char partial[4096];
        std::snprintf(partial, sizeof partial, "%s.part", path);
        if (std::FILE* out = std::fopen(partial, "w")) {
            std::fprintf(out, "%.3f %ld\n", firstSwapMs, PeakResidentKilobytes());
            std::fclose(out);
            std::rename(partial, path);
        }
    }
}
