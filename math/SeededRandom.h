#pragma once

#include <cstdint>
#include <random>

#include "math/FireUtils.h"

// The program's random source, from a seed instead of the clock, for as long as it lives. The
// program reseeds its own generator from the clock at start-up and in every fireworks frame;
// an injected source is not affected by that. The picture tool and the page's fixed runs use
// it, so that one seed gives one sequence in both editions.
class TSeededRandomSource {
public:
    explicit TSeededRandomSource(std::uint64_t seed)
        : Generator(seed)
    {
        // The top 53 bits scaled, so a value is never 1.
        SetRandomSource([this] { return static_cast<double>(Generator() >> 11) * 0x1p-53; });
    }
    ~TSeededRandomSource() { SetRandomSource({}); }
    TSeededRandomSource(const TSeededRandomSource&) = delete;
    TSeededRandomSource& operator=(const TSeededRandomSource&) = delete;

private:
    std::mt19937_64 Generator;
};
