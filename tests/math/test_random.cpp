/*
 * Checks the random helpers and the uniform source they draw from, in two ways. With a scripted
 * source put in through SetRandomSource, the exact result of a known draw and the number of draws
 * are compared. With the built-in generator under a fixed seed, the range, the distribution and
 * the repeatability of the values are checked. The source and the generator outlive a single test,
 * so cleanup takes the injected source out again, and tests of the built-in generator seed it
 * before they draw.
 */
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "math/FireUtils.h"

namespace {

// Lets a data row name the function to test, so that one test body serves all three.
enum class Helper { Symmetric, Absolute, Between };

// Only Between uses b; the rows for the other two helpers put 0 there.
float Call(Helper helper, float a, float b)
{
    switch (helper) {
    case Helper::Symmetric: return RandomSymmetric(a);
    case Helper::Absolute: return RandomAbsolute(a);
    case Helper::Between: return RandomBetween(a, b);
    }
    // Reached only by a value outside the enumeration. NaN fails every comparison the tests make
    // with a result, so such a row could not pass by chance.
    return std::numeric_limits<float>::quiet_NaN();
}

// Hands out the given values in order and counts every draw; past the end it gives 0.5,
// and the draw count shows that the code drew more often than it should.
struct TScriptedSource {
    std::vector<double> Values;
    // Goes on counting after the values have run out, which is how surplus draws become visible.
    std::size_t Draws = 0;

    // The returned function holds a pointer to this object. The object must stay where it is for
    // as long as the function may be called, so a test must not draw after its local source is
    // gone.
    std::function<double()> Function()
    {
        return [this] {
            // The index is taken before the count rises, so the first draw gives Values[0].
            const std::size_t index = Draws++;
            return index < Values.size() ? Values[index] : 0.5;
        };
    }
};

// Draws from whichever source is in force at the moment, injected or built in, and advances it by
// count values.
std::vector<double> Draw(int count)
{
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        values.push_back(UniformRandom());
    return values;
}

}  // namespace

// QtTest can carry the enumeration in a data column only once it is known as a metatype.
Q_DECLARE_METATYPE(Helper)

class TestRandom : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void injectedValues_data();
    void injectedValues();
    void oneDrawPerCall_data();
    void oneDrawPerCall();
    void drawsFollowTheSequence();
    void ranges_data();
    void ranges();
    void generatorValues();
    void seedingReproducesSequences();
    void injectedSourceSurvivesReseeding();
};

// QtTest calls this after each test function and each data row, failed ones included. The empty
// function brings the built-in generator back; without it the next test could call into a scripted
// source that no longer exists.
void TestRandom::cleanup() { SetRandomSource({}); }

// The expected values follow from 2u - 1, which runs from -1 up to just below 1. Symmetric
// multiplies it by x, Absolute takes the size of that product, and Between adds the size of (2u -
// 1) * (b - a) to a.
void TestRandom::injectedValues_data()
{
    QTest::addColumn<Helper>("helper");
    QTest::addColumn<float>("a");
    QTest::addColumn<float>("b");
    QTest::addColumn<double>("u");
    QTest::addColumn<float>("expected");

    QTest::newRow("symmetric u=0 gives -x") << Helper::Symmetric << 3.0f << 0.0f << 0.0 << -3.0f;
    QTest::newRow("symmetric negative x, u=0") << Helper::Symmetric << -2.0f << 0.0f << 0.0 << 2.0f;
    QTest::newRow("symmetric u=0.5 gives 0") << Helper::Symmetric << 3.0f << 0.0f << 0.5 << 0.0f;
    QTest::newRow("symmetric u=0.75") << Helper::Symmetric << 4.0f << 0.0f << 0.75 << 2.0f;
    QTest::newRow("symmetric of 0") << Helper::Symmetric << 0.0f << 0.0f << 0.3 << 0.0f;
    // The product is formed in double and rounded to float once, at the end. Rounding 2u - 1 to
    // float beforehand could shift the last digit.
    QTest::newRow("symmetric rounds once")
        << Helper::Symmetric << 0.1f << 0.0f << 0.6 << float((0.6 * 2 - 1) * double(0.1f));
    QTest::newRow("absolute u=0 gives |x|") << Helper::Absolute << 3.0f << 0.0f << 0.0 << 3.0f;
    QTest::newRow("absolute negative x, u=0") << Helper::Absolute << -2.0f << 0.0f << 0.0 << 2.0f;
    QTest::newRow("absolute u=0.5 gives 0") << Helper::Absolute << 3.0f << 0.0f << 0.5 << 0.0f;
    QTest::newRow("absolute u=0.25") << Helper::Absolute << 4.0f << 0.0f << 0.25 << 2.0f;
    QTest::newRow("absolute u=0.75") << Helper::Absolute << -4.0f << 0.0f << 0.75 << 2.0f;
    QTest::newRow("between a a") << Helper::Between << 2.5f << 2.5f << 0.0 << 2.5f;
    QTest::newRow("between -3 3, u=0 top") << Helper::Between << -3.0f << 3.0f << 0.0 << 3.0f;
    QTest::newRow("between -3 3, u=0.5 base") << Helper::Between << -3.0f << 3.0f << 0.5 << -3.0f;
    // 2 * 0.25 - 1 is -0.5, times 6.5 is -3.25, and 0.5 + 3.25 gives 3.75.
    QTest::newRow("between 0.5 7, u=0.25") << Helper::Between << 0.5f << 7.0f << 0.25 << 3.75f;
    // With b below a the distance still counts upwards from a: u = 0 gives 5 + 2 = 7, a value
    // outside the span from 3 to 5.
    QTest::newRow("between 5 3 above a") << Helper::Between << 5.0f << 3.0f << 0.0 << 7.0f;
    QTest::newRow("between 5 3, u=0.75") << Helper::Between << 5.0f << 3.0f << 0.75 << 6.0f;
    // b - a rounds up to 1e8, and a + 1e8 would be 0, above b.
    QTest::newRow("between far apart stays <= b")
        << Helper::Between << -1e8f << -1e-5f << 0.0 << -1e-5f;
}

void TestRandom::injectedValues()
{
    QFETCH(Helper, helper);
    QFETCH(float, a);
    QFETCH(float, b);
    QFETCH(double, u);
    QFETCH(float, expected);

    TScriptedSource source{{u}};
    SetRandomSource(source.Function());
    const float result = Call(helper, a, b);
    // Compared with == because QCOMPARE is fuzzy on floats. It also lets -0 pass for 0, which
    // "symmetric of 0" can produce: (0.3 * 2 - 1) * 0 is -0.
    QVERIFY2(result == expected, QByteArray::number(result, 'g', 9) + " but expected " +
                                     QByteArray::number(expected, 'g', 9));
}

// The rows with 0 or equal bounds have a result that is fixed before any draw. They make sure that
// no helper returns early there, which would shift each later value of a seeded sequence.
void TestRandom::oneDrawPerCall_data()
{
    QTest::addColumn<Helper>("helper");
    QTest::addColumn<float>("a");
    QTest::addColumn<float>("b");

    QTest::newRow("symmetric") << Helper::Symmetric << 2.0f << 0.0f;
    QTest::newRow("symmetric of 0") << Helper::Symmetric << 0.0f << 0.0f;
    QTest::newRow("absolute") << Helper::Absolute << -2.0f << 0.0f;
    QTest::newRow("absolute of 0") << Helper::Absolute << 0.0f << 0.0f;
    QTest::newRow("between") << Helper::Between << 1.0f << 4.0f;
    QTest::newRow("between equal") << Helper::Between << 4.0f << 4.0f;
    QTest::newRow("between zeros") << Helper::Between << 0.0f << 0.0f;
}

void TestRandom::oneDrawPerCall()
{
    QFETCH(Helper, helper);
    QFETCH(float, a);
    QFETCH(float, b);

    TScriptedSource source{{0.9, 0.9, 0.9}};
    SetRandomSource(source.Function());
    Call(helper, a, b);
    QCOMPARE(source.Draws, std::size_t{1});
    Call(helper, a, b);
    QCOMPARE(source.Draws, std::size_t{2});
}

void TestRandom::drawsFollowTheSequence()
{
    TScriptedSource source{{0.0, 0.5, 0.75, 0.25}};
    SetRandomSource(source.Function());
    QCOMPARE(RandomSymmetric(1.0f), -1.0f);
    QCOMPARE(RandomAbsolute(0.0f), 0.0f);  // consumes 0.5 although the result needs none
    // The third value, 0.75, gives 0.5 * 2 = 1, and the fourth, 0.25, gives -0.5 * 8 = -4. A
    // helper that drew twice or not at all would move these results.
    QCOMPARE(RandomBetween(0.0f, 2.0f), 1.0f);
    QCOMPARE(RandomSymmetric(8.0f), -4.0f);
    QCOMPARE(source.Draws, std::size_t{4});
}

// Both low and high are allowed results. For "between 5 3" they are 5 and 7, since the distance is
// added to a.
void TestRandom::ranges_data()
{
    QTest::addColumn<Helper>("helper");
    QTest::addColumn<float>("a");
    QTest::addColumn<float>("b");
    QTest::addColumn<float>("low");
    QTest::addColumn<float>("high");

    QTest::newRow("symmetric 1") << Helper::Symmetric << 1.0f << 0.0f << -1.0f << 1.0f;
    QTest::newRow("symmetric -2") << Helper::Symmetric << -2.0f << 0.0f << -2.0f << 2.0f;
    QTest::newRow("absolute -2") << Helper::Absolute << -2.0f << 0.0f << 0.0f << 2.0f;
    QTest::newRow("absolute 5") << Helper::Absolute << 5.0f << 0.0f << 0.0f << 5.0f;
    QTest::newRow("between -3 3") << Helper::Between << -3.0f << 3.0f << -3.0f << 3.0f;
    QTest::newRow("between 0.5 7") << Helper::Between << 0.5f << 7.0f << 0.5f << 7.0f;
    QTest::newRow("between 5 3") << Helper::Between << 5.0f << 3.0f << 5.0f << 7.0f;
}

void TestRandom::ranges()
{
    QFETCH(Helper, helper);
    QFETCH(float, a);
    QFETCH(float, b);
    QFETCH(float, low);
    QFETCH(float, high);

    // Seeded, so the run is the same every time; the extremes must come close to both ends,
    // which a helper with the wrong scale or offset would not reach.
    SeedRandomWith(20240517);
    // Starting from the infinities makes the first value both the smallest and the largest so far.
    float smallest = std::numeric_limits<float>::infinity();
    float largest = -smallest;
    for (int i = 0; i < 20000; ++i) {
        const float value = Call(helper, a, b);
        QVERIFY2(value >= low && value <= high, QByteArray::number(value, 'g', 9));
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
    }
    // The margin is 0.2 percent of the range, 0.012 for -3 to 3. Among 20000 evenly spread values
    // about 40 fall into each margin.
    const float margin = (high - low) * 0.002f;
    QVERIFY2(smallest < low + margin, QByteArray::number(smallest, 'g', 9));
    QVERIFY2(largest > high - margin, QByteArray::number(largest, 'g', 9));
}

void TestRandom::generatorValues()
{
    SeedRandomWith(7);
    const auto values = Draw(100000);
    double sum = 0;
    double sumOfSquares = 0;
    for (double u : values) {
        // 0 may occur, 1 may not.
        QVERIFY(u >= 0.0 && u < 1.0);
        // Every value is a multiple of 2^-53: a 53-bit fraction, nothing finer and no more.
        const double scaled = std::ldexp(u, 53);
        QCOMPARE(scaled, std::floor(scaled));
        sum += u;
        sumOfSquares += u * u;
    }
    const auto n = static_cast<double>(values.size());
    const double mean = sum / n;
    // The mean of the squares less the square of the mean. An even spread over 0 to 1 has mean 1/2
    // and variance 1/12, about 0.0833; with 100000 values the mean strays by about 0.0009, well
    // inside the 0.005 allowed.
    const double variance = sumOfSquares / n - mean * mean;
    QVERIFY2(std::fabs(mean - 0.5) < 0.005, QByteArray::number(mean));
    QVERIFY2(std::fabs(variance - 1.0 / 12.0) < 0.002, QByteArray::number(variance));

    // Not only the top bits: the lowest of the 53 bits vary as well.
    int oddNumerators = 0;
    // Scaled by 2^53 the value is a whole number, and its remainder by 2 is the lowest bit. About
    // 500 of 1000 should be odd; a generator that left this bit at 0 would give none.
    for (std::size_t i = 0; i < 1000; ++i)
        oddNumerators += static_cast<int>(std::fmod(std::ldexp(values[i], 53), 2.0));
    QVERIFY2(oddNumerators > 400 && oddNumerators < 600, QByteArray::number(oddNumerators));
}

void TestRandom::seedingReproducesSequences()
{
    SeedRandomWith(12345);
    const auto first = Draw(8);
    SeedRandomWith(12345);
    QCOMPARE(Draw(8), first);
    SeedRandomWith(12346);
    QVERIFY(Draw(8) != first);

    // The clock seeds differently each time it is asked.
    SeedRandom();
    const auto clockSeeded = Draw(8);
    // Only eight draws lie between the two seedings, so a clock read in whole seconds would mostly
    // give the same seed twice and fail here.
    SeedRandom();
    QVERIFY(Draw(8) != clockSeeded);
    QVERIFY(clockSeeded != first);
}

void TestRandom::injectedSourceSurvivesReseeding()
{
    SeedRandomWith(99);
    const auto builtIn = Draw(3);

    TScriptedSource source{{0.125, 0.25, 0.375}};
    SeedRandomWith(99);
    SetRandomSource(source.Function());
    QCOMPARE(UniformRandom(), 0.125);
    // Reseeding with a source in place must neither remove it nor use up a value: the next draw is
    // still the second one, 0.25.
    SeedRandomWith(1);
    SeedRandom();
    QCOMPARE(UniformRandom(), 0.25);
    QCOMPARE(UniformRandom(), 0.375);

    // Back to the built-in generator: it was reseeded meanwhile, so it starts the sequence of
    // the last seed given to it. Seed once more to compare with the known sequence.
    SetRandomSource({});
    SeedRandomWith(99);
    QCOMPARE(Draw(3), builtIn);

    // An injected source does not advance the built-in generator.
    SeedRandomWith(99);
    TScriptedSource other{{0.5, 0.5}};
    SetRandomSource(other.Function());
    Draw(2);
    SetRandomSource({});
    // Had the two injected draws moved the built-in generator, this would start at its third
    // value.
    QCOMPARE(Draw(3), builtIn);
}

QTEST_APPLESS_MAIN(TestRandom)
#include "test_random.moc"
