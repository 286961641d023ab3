#pragma once

#include <cstdint>

#include <QTest>

#include "app/Application.h"
#include "math/FireUtils.h"
#include "render/FloatingPoint.h"

// The program's own start, for tests: masked floating-point exceptions and the application
// object that reports escaping exceptions. The random source is a fixed sequence, so that the
// frames drawn while a test runs do not depend on the clock that SeedRandom reads.
inline void InjectTestRandomSource()
{
    SetRandomSource([state = std::uint64_t{0x2545F4914F6CDD1DULL}]() mutable {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
    });
}

#define FUNK_APP_TEST_MAIN(TestClass)                                                              \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        MaskFloatingPointExceptions();                                                             \
        InjectTestRandomSource();                                                                  \
        TApplication application(argc, argv);                                                      \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
