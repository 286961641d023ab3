#include <cfenv>
#include <cfloat>
#include <cmath>

#include <QTest>

#include "render/FloatingPoint.h"

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#include <xmmintrin.h>
#define FUNK_X86 1
#endif

class TFloatingPointTest : public QObject {
    Q_OBJECT
private slots:
    void masksEveryExceptionFromAnyStartingState();
};

void TFloatingPointTest::masksEveryExceptionFromAnyStartingState()
{
    // The environment a library loaded before us might leave behind: traps on, rounding
    // upward, and on x86 a shortened x87 precision and denormals flushed to zero.
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    std::fesetround(FE_UPWARD);
#ifdef FUNK_X86
    fpu_control_t control;
    _FPU_GETCW(control);
    control = (control & ~_FPU_EXTENDED) | _FPU_SINGLE;
    _FPU_SETCW(control);
    _mm_setcsr(_mm_getcsr() | 0x8040u);  // flush-to-zero and denormals-are-zero
#endif
    QVERIFY(fegetexcept() != 0);

    MaskFloatingPointExceptions();

    QCOMPARE(fegetexcept(), 0);
    QCOMPARE(std::fegetround(), FE_TONEAREST);

    // With a trap left on any of these would end the test with SIGFPE.
    volatile float one = 1.0f, zero = 0.0f, largest = FLT_MAX;
    const float infinity = one / zero;
    QVERIFY(std::isinf(infinity) && infinity > 0);
    QVERIFY(std::isnan(zero / zero));
    QVERIFY(std::isinf(largest * 2.0f));

    // Ties go to even: 1 + half an ulp stays 1, 1 + one and a half ulps becomes 1 + 2 ulps.
    volatile float halfUlp = std::ldexp(1.0f, -24);
    volatile float sum = one + halfUlp;
    QCOMPARE(sum, 1.0f);
    sum = one + 3.0f * halfUlp;
    QCOMPARE(sum, 1.0f + std::ldexp(1.0f, -22));

    // Denormals survive.
    volatile float smallest = FLT_MIN;
    volatile float denormal = smallest / 4.0f;
    QVERIFY(denormal != 0.0f);

#ifdef FUNK_X86
    _FPU_GETCW(control);
    QCOMPARE(unsigned(control & _FPU_EXTENDED),
             unsigned(_FPU_EXTENDED));          // full internal precision
    QCOMPARE(unsigned(control & 0x3F), 0x3Fu);  // all six x87 exceptions masked
#endif
}

QTEST_APPLESS_MAIN(TFloatingPointTest)
#include "test_floatingpoint.moc"
