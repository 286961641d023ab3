#include "math/FireUtils.h"

#include <chrono>
#include <cmath>
#include <random>
#include <utility>

namespace {

// Function-local statics: other modules may draw or seed while static initialisation is
// still running, so the generator must exist before its first use, whatever the order.
std::mt19937_64& Generator()
{
    static std::mt19937_64 generator;
    return generator;
}

std::function<double()>& InjectedSource()
{
    static std::function<double()> source;
    return source;
}

// The top 53 bits of one 64-bit output, scaled: every double of the form k / 2^53, so the
// value is never 1.
double GeneratorUniform()
{
    constexpr double twoToMinus53 = 1.0 / 9007199254740992.0;
    return static_cast<double>(Generator()() >> 11) * twoToMinus53;
}

// (2u - 1) * x in double, rounded to single precision once.
double SymmetricWide(float x)
{
    const double u = UniformRandom();
    return (u * 2.0 - 1.0) * static_cast<double>(x);
}

// SplitMix64's finaliser: spreads every bit of the clock over the whole seed.
std::uint64_t MixSeed(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

double UniformRandom()
{
    const auto& source = InjectedSource();
    return source ? source() : GeneratorUniform();
}

void SeedRandom()
{
    // The wall clock differs between runs, the high-resolution clock within one run; both
    // are mixed into the seed so that neither alone decides the sequence. The fireworks
    // reseed every frame, so this must not allocate (std::seed_seq would).
    const auto wall = static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
    const auto fine = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    Generator().seed(MixSeed(wall) ^ fine);
}

void SeedRandomWith(std::uint64_t seed) { Generator().seed(seed); }

void SetRandomSource(std::function<double()> source) { InjectedSource() = std::move(source); }

float RandomSymmetric(float x) { return static_cast<float>(SymmetricWide(x)); }

float RandomAbsolute(float x) { return static_cast<float>(std::fabs(SymmetricWide(x))); }

float RandomBetween(float a, float b)
{
    const float difference = b - a;
    const float result = a + RandomAbsolute(difference);
    // When a and b differ by more than float precision can hold (a = -1e8, b = -1e-5),
    // the rounded difference overshoots and the sum lands above b; the range [a, b] holds
    // exactly only with this bound.
    if (a <= b && result > b)
        return b;
    return result;
}
