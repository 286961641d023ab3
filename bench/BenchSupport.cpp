#include "bench/BenchSupport.h"

#include <ctime>

#include "math/FireUtils.h"

void InjectSeededRandomSource(std::uint64_t seed)
{
    // A 64-bit linear congruential generator: cheap enough not to weigh on the frames it feeds,
    // its top 53 bits give a double in [0, 1).
    SetRandomSource([state = seed]() mutable {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    });
}

double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
