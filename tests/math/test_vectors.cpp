/*
 * Checks the making, adding, scaling and rotating of vectors. Results that must be exact are
 * compared down to the sign of zero; rotations by other angles get a small tolerance, and their
 * precision is measured against a reference in long double. The w component follows rules of its
 * own, which many rows test with unusual values: a new vector has w 1, adding and scaling leave
 * the w of the vector they write to, and a rotation sets it to 1. Except for the making, the
 * operations write into a vector passed to them, so the tests look at that argument afterwards.
 */
#include <QTest>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "math/Geometry.h"
#include "math/Vectors.h"

// The macro has to stand outside any namespace, and before the type is used in a data column.
Q_DECLARE_METATYPE(TVector4)

namespace {

constexpr float Infinity = std::numeric_limits<float>::infinity();
// As a float this is about 8.7e-8 above the true value. The cosine of Pi / 2 is therefore about
// -4.4e-8 and not 0, which is why the quarter turns cannot be compared exactly.
constexpr float Pi = std::numbers::pi_v<float>;

// Nine significant digits are enough to tell any two different floats apart, so a failure by one
// float step is visible in the message.
QByteArray Describe(const TVector4& v)
{
    return QByteArray("(") + QByteArray::number(v.x, 'g', 9) + ", " +
           QByteArray::number(v.y, 'g', 9) + ", " + QByteArray::number(v.z, 'g', 9) + ", " +
           QByteArray::number(v.w, 'g', 9) + ")";
}

// Exact comparison, sign of zero included: these operations promise exact results, and
// QCOMPARE on floats would only compare fuzzily.
bool SameFloat(float a, float b) { return a == b && std::signbit(a) == std::signbit(b); }

// Takes w into account as well. A NaN in any component makes the result false, even against
// another NaN.
bool SameVector(const TVector4& a, const TVector4& b)
{
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z) && SameFloat(a.w, b.w);
}

// A macro and not a function, because QVERIFY2 has to return from the test itself. The arguments
// appear more than once in it, so they must have no side effects, and a braced vector needs
// parentheses around it, as the preprocessor would split it at its commas.
#define COMPARE_VECTOR(actual, expected)                                                           \
    QVERIFY2(SameVector((actual), (expected)),                                                     \
             Describe(actual) + " but expected " + Describe(expected))

// Each of x, y, z within one float step of the reference; w exactly.
bool WithinOneStep(float actual, long double reference)
{
    // The reference is first rounded to the nearest float, then that float and its two neighbours
    // are accepted. For a reference of 1 these are 0.99999994, 1 and 1.00000012.
    const auto nearest = static_cast<float>(reference);
    return actual == nearest || actual == std::nextafter(nearest, Infinity) ||
           actual == std::nextafter(nearest, -Infinity);
}

enum class Axis { X, Y, Z };

// Turns v in place; a caller that still needs the old components has to use them before.
void Rotate(Axis axis, TVector4& v, float angle)
{
    switch (axis) {
    case Axis::X: RotateX(v, angle); break;
    case Axis::Y: RotateY(v, angle); break;
    case Axis::Z: RotateZ(v, angle); break;
    }
}

// The rotation in long double, as a reference for the precision of the real one.
std::array<long double, 3> ReferenceRotation(Axis axis, const TVector4& v, float angle)
{
    // The float angle is widened without change, so the reference turns by the very angle the
    // tested function gets. Using a better pi here would compare two different rotations.
    const long double c = std::cos(static_cast<long double>(angle));
    const long double s = std::sin(static_cast<long double>(angle));
    const long double x = v.x, y = v.y, z = v.z;
    switch (axis) {
    // A positive angle turns y towards z about X, z towards x about Y and x towards y about Z. The
    // sign of the sine terms about Y differs for that reason.
    case Axis::X: return {x, c * y - s * z, s * y + c * z};
    case Axis::Y: return {c * x + s * z, y, -s * x + c * z};
    case Axis::Z: return {c * x - s * y, s * x + c * y, z};
    }
    return {};
}

}  // namespace

// Stands after the unnamed namespace because the macro needs global scope.
Q_DECLARE_METATYPE(Axis)

class TestVectors : public QObject {
    Q_OBJECT

private slots:
    void makeVector_data();
    void makeVector();
    void originVectorIsAFreshCopy();
    void addVectors_data();
    void addVectors();
    void addVectorsIntoAnOperand();
    void scaleVector_data();
    void scaleVector();
    void rotate_data();
    void rotate();
    void rotateKeepsSinglePrecision_data();
    void rotateKeepsSinglePrecision();
};

void TestVectors::makeVector_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("z");

    QTest::newRow("1 2 3") << 1.0f << 2.0f << 3.0f;
    QTest::newRow("negative and zero") << -0.5f << 0.0f << -7.25f;
    // Passes only if the sign bit survives, since the comparison tells -0 from 0.
    QTest::newRow("negative zero kept") << -0.0f << -0.0f << -0.0f;
    // The largest float, the smallest subnormal one and an infinity: values that any calculation
    // on the way would easily change.
    QTest::newRow("extremes") << std::numeric_limits<float>::max()
                              << std::numeric_limits<float>::denorm_min() << -Infinity;
}

void TestVectors::makeVector()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, z);
    COMPARE_VECTOR(MakeVector(x, y, z), (TVector4{x, y, z, 1.0f}));
}

void TestVectors::originVectorIsAFreshCopy()
{
    TVector4 first = OriginVector();
    COMPARE_VECTOR(first, (TVector4{0.0f, 0.0f, 0.0f, 1.0f}));
    first = {9.0f, 8.0f, 7.0f, 6.0f};
    // RotateZ writes into first. Neither this nor the assignment before it may show in what the
    // next call returns.
    RotateZ(first, 1.0f);
    COMPARE_VECTOR(OriginVector(), (TVector4{0.0f, 0.0f, 0.0f, 1.0f}));
}

void TestVectors::addVectors_data()
{
    QTest::addColumn<TVector4>("a");
    QTest::addColumn<TVector4>("b");
    QTest::addColumn<TVector4>("destination");
    QTest::addColumn<TVector4>("expected");

    // Three different w values, 5, 7 and 1, show where the result's w comes from: it is the one
    // the destination had.
    QTest::newRow("w of neither operand") << TVector4{1, 2, 3, 5} << TVector4{4, 5, 6, 7}
                                          << TVector4{0, 0, 0, 1} << TVector4{5, 7, 9, 1};
    // The 8s must all be overwritten, while the w of 0 must stay.
    QTest::newRow("destination w 0 kept") << TVector4{1, 2, 3, 1} << TVector4{1, 1, 1, 1}
                                          << TVector4{8, 8, 8, 0} << TVector4{2, 3, 4, 0};
    // Opposite numbers add up to +0 under the usual rounding, and a -0 would fail here.
    QTest::newRow("cancellation") << TVector4{0.1f, -2.5f, 1e30f, 1}
                                  << TVector4{-0.1f, 2.5f, -1e30f, 1} << TVector4{0, 0, 0, 3}
                                  << TVector4{0, 0, 0, 3};
    // 2^24 + 1 is not a float: the sum is rounded once, to even.
    QTest::newRow("rounded to single")
        << TVector4{16777216.0f, 1.0f, 0.5f, 1} << TVector4{1.0f, 1e-8f, 0.25f, 1}
        << TVector4{0, 0, 0, 1} << TVector4{16777216.0f, 1.0f, 0.75f, 1};
    // 3e38 + 3e38 is beyond the largest float, about 3.4e38. The sum must become infinite with the
    // right sign and not be held at the limit.
    QTest::newRow("overflow to infinity")
        << TVector4{3e38f, -3e38f, 1, 1} << TVector4{3e38f, -3e38f, 1, 1} << TVector4{0, 0, 0, 1}
        << TVector4{Infinity, -Infinity, 2, 1};
}

void TestVectors::addVectors()
{
    QFETCH(TVector4, a);
    QFETCH(TVector4, b);
    QFETCH(TVector4, destination);
    QFETCH(TVector4, expected);

    AddVectors(a, b, destination);
    COMPARE_VECTOR(destination, expected);
}

void TestVectors::addVectorsIntoAnOperand()
{
    TVector4 a{1, 2, 3, 4};
    const TVector4 b{10, 20, 30, 40};
    // The destination may be one of the operands. Here it is the first one, further down the
    // second; in both cases its own w stays and the other operand's is ignored.
    AddVectors(a, b, a);
    COMPARE_VECTOR(a, (TVector4{11, 22, 33, 4}));

    TVector4 c{0.5f, 0.25f, 0.125f, 9};
    const TVector4 d{1, 1, 1, 1};
    AddVectors(d, c, c);
    COMPARE_VECTOR(c, (TVector4{1.5f, 1.25f, 1.125f, 9}));

    // Both operands and the destination one vector: doubles it.
    TVector4 e{1, -2, 3, 0};
    AddVectors(e, e, e);
    COMPARE_VECTOR(e, (TVector4{2, -4, 6, 0}));
}

void TestVectors::scaleVector_data()
{
    QTest::addColumn<TVector4>("v");
    QTest::addColumn<float>("sx");
    QTest::addColumn<float>("sy");
    QTest::addColumn<float>("sz");
    QTest::addColumn<TVector4>("expected");

    // 2 * 0.5 = 1, 4 * 1 = 4 and 6 * 2 = 12; no factor applies to w.
    QTest::newRow("0.5 1 2") << TVector4{2, 4, 6, 1} << 0.5f << 1.0f << 2.0f
                             << TVector4{1, 4, 12, 1};
    // 1e-40 is a subnormal float, which would turn into 0 if such small numbers were flushed.
    QTest::newRow("factor 1 exact") << TVector4{0.1f, 1e-40f, -3.3f, 7} << 1.0f << 1.0f << 1.0f
                                    << TVector4{0.1f, 1e-40f, -3.3f, 7};
    QTest::newRow("w untouched") << TVector4{1, 1, 1, 0} << -1.0f << 0.0f << 3.0f
                                 << TVector4{-1, 0, 3, 0};
    // The expected products are float products, rounded once, so the function has to arrive at the
    // same last digit.
    QTest::newRow("rounded product") << TVector4{0.1f, 3, 1, 1} << 3.0f << 0.1f << 1e-3f
                                     << TVector4{0.1f * 3.0f, 3.0f * 0.1f, 1e-3f, 1};
}

void TestVectors::scaleVector()
{
    QFETCH(TVector4, v);
    QFETCH(float, sx);
    QFETCH(float, sy);
    QFETCH(float, sz);
    QFETCH(TVector4, expected);

    ScaleVector(v, sx, sy, sz);
    COMPARE_VECTOR(v, expected);
}

// The exact column separates turns by 0, which must give back the coordinates bit for bit, from
// those where the float angle itself is slightly off.
void TestVectors::rotate_data()
{
    QTest::addColumn<Axis>("axis");
    QTest::addColumn<TVector4>("v");
    QTest::addColumn<float>("angle");
    QTest::addColumn<TVector4>("expected");
    QTest::addColumn<bool>("exact");

    QTest::newRow("X quarter: y to z")
        << Axis::X << TVector4{0, 1, 0, 1} << Pi / 2 << TVector4{0, 0, 1, 1} << false;
    QTest::newRow("Y quarter: z to x")
        << Axis::Y << TVector4{0, 0, 1, 1} << Pi / 2 << TVector4{1, 0, 0, 1} << false;
    QTest::newRow("Z quarter: x to y")
        << Axis::Z << TVector4{1, 0, 0, 1} << Pi / 2 << TVector4{0, 1, 0, 1} << false;
    // The angle is positive here too: the same quarter turn that takes y to z takes z to -y.
    QTest::newRow("X back quarter: z to y")
        << Axis::X << TVector4{0, 0, 1, 1} << Pi / 2 << TVector4{0, -1, 0, 1} << false;
    QTest::newRow("Y quarter: x to -z")
        << Axis::Y << TVector4{1, 0, 0, 1} << Pi / 2 << TVector4{0, 0, -1, 1} << false;
    QTest::newRow("Z negative quarter")
        << Axis::Z << TVector4{1, 0, 0, 1} << -Pi / 2 << TVector4{0, -1, 0, 1} << false;
    QTest::newRow("Z half turn, axis kept")
        << Axis::Z << TVector4{2, 3, 4, 1} << Pi << TVector4{-2, -3, 4, 1} << false;
    // (1, 1) already lies at an eighth of a turn and has length sqrt(2). Another eighth puts it on
    // the y axis: x is cos - sin, about 0, and y is cos + sin, about 1.41421.
    QTest::newRow("Z eighth") << Axis::Z << TVector4{1, 1, 5, 1} << Pi / 4
                              << TVector4{0, std::numbers::sqrt2_v<float>, 5, 1} << false;
    QTest::newRow("X by 0 sets w") << Axis::X << TVector4{1.5f, -2.25f, 3.125f, 0} << 0.0f
                                   << TVector4{1.5f, -2.25f, 3.125f, 1} << true;
    // The sine of -0 is -0, which must not disturb the coordinates either.
    QTest::newRow("Y by -0 sets w") << Axis::Y << TVector4{0.1f, 0.2f, 0.3f, 0} << -0.0f
                                    << TVector4{0.1f, 0.2f, 0.3f, 1} << true;
    // A w of 42 becomes 1 as well, so w is set whatever it held, not only when it was 0.
    QTest::newRow("Z by 0 sets w")
        << Axis::Z << TVector4{-7, 1e-30f, 8, 42} << 0.0f << TVector4{-7, 1e-30f, 8, 1} << true;
}

void TestVectors::rotate()
{
    QFETCH(Axis, axis);
    QFETCH(TVector4, v);
    QFETCH(float, angle);
    QFETCH(TVector4, expected);
    QFETCH(bool, exact);

    Rotate(axis, v, angle);
    if (exact) {
        COMPARE_VECTOR(v, expected);
        return;
    }
    // Leaves room for the error of the angle and of rounding to float. In the half turn of (2, 3)
    // the angle alone moves x by about 2.6e-7.
    const float tolerance = 1e-6f;
    QVERIFY2(std::fabs(v.x - expected.x) <= tolerance && std::fabs(v.y - expected.y) <= tolerance &&
                 std::fabs(v.z - expected.z) <= tolerance,
             Describe(v) + " but expected " + Describe(expected));
    QCOMPARE(v.w, 1.0f);
}

void TestVectors::rotateKeepsSinglePrecision_data()
{
    QTest::addColumn<Axis>("axis");
    QTest::addColumn<TVector4>("v");
    QTest::addColumn<float>("angle");

    // Components that nearly cancel: a rotation carried out in single precision loses
    // most of the digits of the small result.
    const Axis axes[] = {Axis::X, Axis::Y, Axis::Z};
    const char* names[] = {"X", "Y", "Z"};
    // At Pi / 4 sine and cosine are almost equal, so equal components cancel; -100 covers a
    // negative angle of many turns.
    const float angles[] = {Pi / 4, 0.3f, 2.5f, -100.0f};
    // With 1e6 and Pi / 4 about Z, x comes out near -0.031, while floats around the two products,
    // 707107, lie 0.0625 apart. Products rounded to float could not give that result. The w of 0
    // must also become 1.
    const TVector4 vectors[] = {{1, 1, 1, 1}, {1e6f, 1e6f, 1e6f, 0}, {0.3f, 0.7f, -0.5f, 1}};
    for (int a = 0; a < 3; ++a)
        for (float angle : angles)
            for (std::size_t i = 0; i < std::size(vectors); ++i)
                QTest::addRow("%s %g v%zu", names[a], double(angle), i)
                    << axes[a] << vectors[i] << angle;
}

void TestVectors::rotateKeepsSinglePrecision()
{
    QFETCH(Axis, axis);
    QFETCH(TVector4, v);
    QFETCH(float, angle);

    // Has to be computed before Rotate, which overwrites v.
    const auto reference = ReferenceRotation(axis, v, angle);
    // Serves only the failure message; the check itself uses the unrounded reference.
    const TVector4 nearest{static_cast<float>(reference[0]), static_cast<float>(reference[1]),
                           static_cast<float>(reference[2]), 1.0f};
    Rotate(axis, v, angle);
    QVERIFY2(WithinOneStep(v.x, reference[0]) && WithinOneStep(v.y, reference[1]) &&
                 WithinOneStep(v.z, reference[2]),
             Describe(v) + " but expected about " + Describe(nearest));
    QCOMPARE(v.w, 1.0f);
}

QTEST_APPLESS_MAIN(TestVectors)
#include "test_vectors.moc"
