/*
 * Checks how fire particles are drawn from three sides: the triangles that feedback mode reports,
 * the pixels and depths in the frame buffer, and the vertices and allocations caught by
 * replacements of glVertex3f, new and delete. One OpenGL context is made up front and shared, so
 * init() resets its state before each row and cleanup() fails a row that left an OpenGL error.
 * Geometry tests place a particle by hand, render it, regroup the triangles with FansOf and
 * compare them with ToWindow's coordinates. The registry holds addresses, so a registered block
 * has to live until the last Render that reads it.
 */
#include <QTest>

#include <array>
#include <cmath>
#include <dlfcn.h>
#include <memory>
#include <numbers>
#include <vector>

#include "math/FireUtils.h"
#include "particles/FireParticles.h"
#include "tests/support/GLTestContext.h"

Q_DECLARE_METATYPE(TVector4)

namespace {

// Viewport and context size. 640 / 8 units and 480 / 6 units both give 80 pixels, so these two,
// PixelsPerUnit and the glOrtho call in SetUpView can only be changed together.
constexpr int Width = 640;
constexpr int Height = 480;
// glOrtho(-4, 4, -3, 3, -10, 10) on a 640 x 480 viewport: 80 pixels a unit.
constexpr double PixelsPerUnit = 80.0;

struct TWindowPoint {
    double x, y, z;
};

// Where a world point lands under SetUpView, worked out without asking OpenGL. With near -10 and
// far 10 the depth is 0.5 - z / 20, so the placed particle's centre (0.75, 0.25, -0.1) comes out
// at pixel (380, 260), depth 0.505.
TWindowPoint ToWindow(double x, double y, double z)
{
    return {x * PixelsPerUnit + Width / 2.0, y * PixelsPerUnit + Height / 2.0, 0.5 - z / 20.0};
}

// Leaves the modelview matrix at identity and current, so that particle coordinates are world
// coordinates and ToWindow holds for them.
void SetUpView()
{
    glViewport(0, 0, Width, Height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-4, 4, -3, 3, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The vertices of one triangle fan as OpenGL received them, rebuilt from the triangles that
// feedback mode reports (centre, rim i, rim i + 1 for each).
struct TFan {
    TFeedbackVertex Centre{};
    // In drawing order. A closed fan of n segments has n + 1 entries, as the point at angle 0
    // comes again at the end.
    std::vector<TFeedbackVertex> Rim;
};

// Exact on purpose: FansOf recognises a shared vertex by it, and the test of repeated draws wants
// equality to the last bit. A NaN component makes a vertex differ even from itself.
bool SameVertex(const TFeedbackVertex& a, const TFeedbackVertex& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.r == b.r && a.g == b.g && a.b == b.b &&
           a.a == b.a;
}

QByteArray Describe(const TFeedbackVertex& v)
{
    return QByteArray("(") + QByteArray::number(v.x) + ", " + QByteArray::number(v.y) + ", " +
           QByteArray::number(v.z) + " | " + QByteArray::number(v.r) + ", " +
           QByteArray::number(v.g) + ", " + QByteArray::number(v.b) + ", " +
           QByteArray::number(v.a) + ")";
}

// Splits the primitives of a run of fans; each fan of n + 1 rim vertices gives n triangles.
std::vector<TFan> FansOf(const std::vector<TFeedbackPrimitive>& primitives)
{
    std::vector<TFan> fans;
    for (const auto& primitive : primitives) {
        if (static_cast<GLint>(primitive.Token) != GL_POLYGON_TOKEN ||
            primitive.Vertices.size() != 3)
            throw std::runtime_error("a fan gave something other than a triangle");
        const auto& v = primitive.Vertices;
        // A triangle carries on the current fan when it has the same centre and starts at the rim
        // vertex where the last one ended. Two discs drawn one after the other therefore need
        // different centres, or a break in the rim, to be counted as two.
        const bool continues = !fans.empty() && SameVertex(fans.back().Centre, v[0]) &&
                               SameVertex(fans.back().Rim.back(), v[1]);
        // The first triangle of a fan brings two rim vertices and each later one adds one, which
        // is how n triangles give n + 1 entries.
        if (!continues)
            fans.push_back({v[0], {v[1]}});
        fans.back().Rim.push_back(v[2]);
    }
    return fans;
}

// Half the cross product of two edges, in square pixels. Depth is left out, so a disc seen edge-on
// has no area, and the absolute value makes the winding irrelevant.
double TriangleArea(const TFeedbackPrimitive& t)
{
    const auto& a = t.Vertices[0];
    const auto& b = t.Vertices[1];
    const auto& c = t.Vertices[2];
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
}

// Rotation of a rim offset as a matrix product, Rz(-c) Ry(-b) Rx(-a) with angles in degrees.
std::array<double, 3> Turned(std::array<double, 3> v, const TVector4& degrees)
{
    const double toRadians = std::numbers::pi / 180.0;
    const double a = -degrees.x * toRadians, b = -degrees.y * toRadians, c = -degrees.z * toRadians;
    v = {v[0], std::cos(a) * v[1] - std::sin(a) * v[2], std::sin(a) * v[1] + std::cos(a) * v[2]};
    v = {std::cos(b) * v[0] + std::sin(b) * v[2], v[1], -std::sin(b) * v[0] + std::cos(b) * v[2]};
    v = {std::cos(c) * v[0] - std::sin(c) * v[1], std::sin(c) * v[0] + std::cos(c) * v[1], v[2]};
    return v;
}

struct TColour {
    float r, g, b, a;
};

bool HasColour(const TFeedbackVertex& v, const TColour& c)
{
    // Expected values such as 0.675 are decimal, while the drawn ones come out of float arithmetic
    // on the life, so a bitwise match cannot be asked for.
    const float tolerance = 1e-6f;
    return std::fabs(v.r - c.r) <= tolerance && std::fabs(v.g - c.g) <= tolerance &&
           std::fabs(v.b - c.b) <= tolerance && std::fabs(v.a - c.a) <= tolerance;
}

std::vector<GLubyte> ReadColourBuffer()
{
    std::vector<GLubyte> pixels(std::size_t(Width) * Height * 4);
    // With alignment 1 the rows are packed without padding, which the buffer size of four bytes a
    // pixel counts on. The setting stays in force for later reads.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::array<float, 4> PixelAt(int x, int y)
{
    std::array<float, 4> pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, pixel.data());
    return pixel;
}

float DepthAt(int x, int y)
{
    // Starts outside the 0 to 1 range of depths, so a read that wrote nothing cannot pass for a
    // real depth.
    float depth = -1.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

const auto FireParticle = ParticleClass<TFireParticle>;

// Vertices passed to glVertex3f while recording. Feedback mode reports only complete
// triangles, so a fan of fewer than three vertices is invisible to it; these are seen here.
std::vector<std::array<float, 3>>* RecordedVertices = nullptr;

// The cast holds because the systems in these tests are filled from FireParticle alone; at()
// throws on a bad index.
TFireParticle& Particle(TParticleSystem& system, std::size_t index)
{
    return static_cast<TFireParticle&>(*system.Particles.at(index));
}

// A particle placed by hand: drawn at Origin + Position = (0.75, 0.25, -0.1).
TFireParticle& PlacedParticle(TParticleSystem& system, float size, float life, float totalLife)
{
    // The birth draws random values, but the fields set below replace those that the tests look
    // at. The velocity stays as born, which matters only to a test that also calls Update.
    const auto index = std::size_t(system.AddParticles(FireParticle, 1));
    auto& p = Particle(system, index);
    p.Origin = {0.5f, -0.25f, 0.1f, 1};
    p.Position = {0.25f, 0.5f, -0.2f, 1};
    p.Size = size;
    p.Life = life;
    p.TotalLife = totalLife;
    return p;
}

}  // namespace

// Counts the heap allocations made through this executable's code, to show a frame makes
// none. Each operator hands on to the one it replaces (the C++ library's, or a sanitizer's),
// so every block is still freed by the allocator that made it.
namespace {

// Goes up with every call of the replaced operator new and never comes down, so a test takes the
// difference between two readings.
std::size_t HeapAllocations = 0;

// Finds the next definition of a symbol after this executable's own. A plain lookup could return
// the replacement itself, which would then call itself without end. dlsym knows nothing of C++
// overloads, so operators have to be asked for by their mangled names.
template <class TFunction>
TFunction Replaced(const char* symbol)
{
    return reinterpret_cast<TFunction>(dlsym(RTLD_NEXT, symbol));
}

}  // namespace

void* operator new(std::size_t size)
{
    // Looked up once, at the first allocation, and kept for later calls.
    static const auto replaced = Replaced<void* (*)(std::size_t)>("_Znwm");
    ++HeapAllocations;
    return replaced(size);
}

void operator delete(void* block) noexcept
{
    static const auto replaced = Replaced<void (*)(void*)>("_ZdlPv");
    replaced(block);
}

// The compiler may choose the sized form of delete, so it needs its own replacement that hands the
// size on. Neither form of delete touches the count.
void operator delete(void* block, std::size_t size) noexcept
{
    static const auto replaced = Replaced<void (*)(void*, std::size_t)>("_ZdlPvm");
    replaced(block, size);
}

// Takes the place of the library's glVertex3f for this executable: records, then hands the
// vertex on to the real OpenGL.
extern "C" void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    using TVertex3f = void (*)(GLfloat, GLfloat, GLfloat);
    static const auto realVertex3f = reinterpret_cast<TVertex3f>(dlsym(RTLD_NEXT, "glVertex3f"));
    // Recording is off while the pointer is null. The vertices are taken as passed in, before any
    // matrix is applied, unlike those from feedback mode.
    if (RecordedVertices)
        RecordedVertices->push_back({x, y, z});
    realVertex3f(x, y, z);
}

class TestFireRender : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fanGeometry_data();
    void fanGeometry();
    void rotationIsTheRegistrysEntry_data();
    void rotationIsTheRegistrysEntry();
    void coloursFollowTheLife_data();
    void coloursFollowTheLife();
    void firstDrawRegistersDefaultResolution();
    void degenerateDiscsDrawNothing_data();
    void degenerateDiscsDrawNothing();
    void verticesOfFansTooSmallForATriangle_data();
    void verticesOfFansTooSmallForATriangle();
    void stateAfterDrawing_data();
    void stateAfterDrawing();
    void discsAddUpAndWriteNoDepth();
    void repeatedDrawsAreIdentical();
    void systemDrawsEveryParticleInOrder();
    void framesAllocateNothing();

private:
    // Made in initTestCase() and kept until the test object goes, as the tests and init() and
    // cleanup() all call OpenGL.
    std::unique_ptr<TGLTestContext> GL;
};

void TestFireRender::initTestCase()
{
    GL = std::make_unique<TGLTestContext>(Width, Height);
    // If this fails, Qt Test skips the test functions, so none of them runs without a usable
    // context.
    QVERIFY(GL->IsValid());
}

// Runs before each data row. The fixed seed makes births repeatable, and the depth mask has to be
// back on because glClear leaves the depth buffer alone while it is off.
void TestFireRender::init()
{
    SeedRandomWith(31);
    GL->MakeCurrent();
    SetUpView();
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColor4f(1, 1, 1, 1);
}

// Reads the error flag after each row, so a bad OpenGL call fails the row even when its own
// comparisons passed.
void TestFireRender::cleanup() { QCOMPARE(glGetError(), GLenum(GL_NO_ERROR)); }

void TestFireRender::fanGeometry_data()
{
    QTest::addColumn<int>("resolution");  // -1000: not registered, the default applies
    QTest::addColumn<TVector4>("rotation");
    QTest::addColumn<int>("segments");

    QTest::newRow("default resolution") << -1000 << TVector4{0, 0, 0, 0} << 10;
    QTest::newRow("nine segments") << 9 << TVector4{0, 0, 0, 0} << 9;
    QTest::newRow("three segments") << 3 << TVector4{0, 0, 0, 0} << 3;
    QTest::newRow("about Z by 90") << 6 << TVector4{0, 0, 90, 0} << 6;
    QTest::newRow("about X by 90: disc edge-on") << 6 << TVector4{90, 0, 0, 0} << 6;
    QTest::newRow("about Y by 45") << 8 << TVector4{0, 45, 0, 0} << 8;
    // The 123 sits in w and must change nothing: the expected rim comes from Turned, which reads
    // only x, y and z.
    QTest::newRow("about all three") << 5 << TVector4{30, -45, 60, 123} << 5;
}

void TestFireRender::fanGeometry()
{
    QFETCH(int, resolution);
    QFETCH(TVector4, rotation);
    QFETCH(int, segments);

    TParticleSystem system;
    std::int32_t resolutionBlock = resolution;
    if (resolution != -1000)
        system.SetParameter("ParticleRes", &resolutionBlock);
    system.Rotation = rotation;
    // Small enough to stay in view: x reaches 0.75 + 1.5 = 2.25 of 4 and y 1.75 of 3. A disc cut
    // by the view's edge would come back with other vertices than the fan's.
    const float size = 1.5f;
    PlacedParticle(system, size, 0.6f, 1.2f);

    const auto fans = FansOf(CaptureFeedback([&] { system.Render(); }));
    QCOMPARE(fans.size(), std::size_t{1});
    const TFan& fan = fans[0];
    QCOMPARE(fan.Rim.size(), std::size_t(segments + 1));

    const auto centre = ToWindow(0.75, 0.25, -0.1);
    const double tolerance = 1e-3;  // pixels
    QVERIFY2(std::fabs(fan.Centre.x - centre.x) < tolerance &&
                 std::fabs(fan.Centre.y - centre.y) < tolerance &&
                 std::fabs(fan.Centre.z - centre.z) < 1e-5,
             Describe(fan.Centre));
    for (int i = 0; i <= segments; ++i) {
        // Rim vertex i lies at i / segments of a full turn, starting on the positive x axis. With
        // 6 segments, i = 1 is at 60 degrees, an offset of (0.75, 1.299) before the rotation; i =
        // 6 is back at the start.
        const double angle = 2.0 * i * std::numbers::pi / segments;
        const auto offset = Turned({std::cos(angle) * size, std::sin(angle) * size, 0.0}, rotation);
        const auto expected = ToWindow(0.75 + offset[0], 0.25 + offset[1], -0.1 + offset[2]);
        const auto& v = fan.Rim[std::size_t(i)];
        QVERIFY2(std::fabs(v.x - expected.x) < tolerance &&
                     std::fabs(v.y - expected.y) < tolerance && std::fabs(v.z - expected.z) < 1e-5,
                 QByteArray::number(i) + ": " + Describe(v) + " but expected " +
                     QByteArray::number(expected.x) + ", " + QByteArray::number(expected.y) + ", " +
                     QByteArray::number(expected.z));
    }
    // The first and the last rim vertex close the polygon at angle 0.
    QVERIFY(std::fabs(fan.Rim.front().x - fan.Rim.back().x) < tolerance &&
            std::fabs(fan.Rim.front().y - fan.Rim.back().y) < tolerance);
}

// The disc is turned by whatever the "Rotation" entry points at when it is drawn, not by the
// system's own field: the entry may be pointed elsewhere, or at nothing. Each case is compared
// with a disc turned the plain way, through the field the entry points at from the start.
void TestFireRender::rotationIsTheRegistrysEntry_data()
{
    QTest::addColumn<TVector4>("ownField");
    QTest::addColumn<QByteArray>("key");  // the entry set again under this key
    QTest::addColumn<bool>("removed");    // set to nothing rather than to the block below
    QTest::addColumn<TVector4>("registered");
    QTest::addColumn<TVector4>("expected");

    QTest::newRow("replaced") << TVector4{0, 0, 0, 0} << QByteArray("Rotation") << false
                              << TVector4{0, 0, 90, 0} << TVector4{0, 0, 90, 0};
    QTest::newRow("replaced while the field is turned")
        << TVector4{30, 0, 0, 0} << QByteArray("Rotation") << false << TVector4{0, 45, 0, 0}
        << TVector4{0, 45, 0, 0};
    QTest::newRow("replaced under its key in capitals")
        << TVector4{0, 0, 0, 0} << QByteArray("ROTATION") << false << TVector4{20, 0, 60, 0}
        << TVector4{20, 0, 60, 0};
    // An entry that points at nothing means no rotation, even though the system's own field still
    // says 90 degrees.
    QTest::newRow("removed") << TVector4{0, 0, 90, 0} << QByteArray("Rotation") << true
                             << TVector4{} << TVector4{0, 0, 0, 0};
}

void TestFireRender::rotationIsTheRegistrysEntry()
{
    QFETCH(TVector4, ownField);
    QFETCH(QByteArray, key);
    QFETCH(bool, removed);
    QFETCH(TVector4, registered);
    QFETCH(TVector4, expected);
    // Registers, places and renders in one go, because the registry keeps the address of the local
    // resolution: the system must not be drawn again once this has returned.
    const auto rimOf = [](TParticleSystem& system) {
        std::int32_t resolution = 6;
        system.SetParameter("ParticleRes", &resolution);
        PlacedParticle(system, 1.5f, 0.6f, 1.2f);
        const auto fans = FansOf(CaptureFeedback([&] { system.Render(); }));
        // An unexpected number of fans gives an empty rim, which fails the size check in the
        // caller before anything is indexed.
        return fans.size() == 1 ? fans[0].Rim : std::vector<TFeedbackVertex>{};
    };

    TParticleSystem plain;
    plain.Rotation = expected;
    const auto expectedRim = rimOf(plain);

    TParticleSystem system;
    system.Rotation = ownField;
    TVector4 block = registered;
    system.SetParameter(key.toStdString(), removed ? nullptr : &block);
    const auto rim = rimOf(system);

    // Two entries and not three show that setting the key again, in capitals too, repointed the
    // existing entry and did not add another.
    QCOMPARE(system.Parameters.size(), std::size_t{2});  // the same entry, and the resolution
    QCOMPARE(rim.size(), std::size_t{7});
    QCOMPARE(expectedRim.size(), rim.size());
    for (std::size_t i = 0; i < rim.size(); ++i) {
        QVERIFY2(std::fabs(rim[i].x - expectedRim[i].x) < 1e-3f &&
                     std::fabs(rim[i].y - expectedRim[i].y) < 1e-3f &&
                     std::fabs(rim[i].z - expectedRim[i].z) < 1e-5f,
                 QByteArray::number(qulonglong(i)) + ": " + Describe(rim[i]) + " but expected " +
                     Describe(expectedRim[i]));
    }
}

// With f = life / total life, the rows with a life span follow centre blue = 0.75 * (1 - f),
// centre alpha = 0.5 * f, rim red = 1 - f * f and rim green half of that. At f = 0.1 this gives
// 0.675, 0.05, 0.99 and 0.495.
void TestFireRender::coloursFollowTheLife_data()
{
    QTest::addColumn<float>("life");
    QTest::addColumn<float>("totalLife");
    QTest::addColumn<TColour>("centre");
    QTest::addColumn<TColour>("rim");

    QTest::newRow("newborn") << 2.0f << 2.0f << TColour{1, 0.5f, 0, 0.5f} << TColour{0, 0, 0, 0};
    QTest::newRow("half") << 0.6f << 1.2f << TColour{1, 0.5f, 0.375f, 0.25f}
                          << TColour{0.75f, 0.375f, 0, 0};
    QTest::newRow("a tenth left") << 0.25f << 2.5f << TColour{1, 0.5f, 0.675f, 0.05f}
                                  << TColour{0.99f, 0.495f, 0, 0};
    // Born with no life at all: drawn as a newborn, no 0 / 0 reaches OpenGL.
    QTest::newRow("no life span") << 0.0f << 0.0f << TColour{1, 0.5f, 0, 0.5f}
                                  << TColour{0, 0, 0, 0};
    QTest::newRow("negative life span")
        << -1.0f << -1.0f << TColour{1, 0.5f, 0, 0.5f} << TColour{0, 0, 0, 0};
}

void TestFireRender::coloursFollowTheLife()
{
    QFETCH(float, life);
    QFETCH(float, totalLife);
    QFETCH(TColour, centre);
    QFETCH(TColour, rim);

    TParticleSystem system;
    PlacedParticle(system, 1.0f, life, totalLife);
    const auto fans = FansOf(CaptureFeedback([&] { system.Render(); }));
    QCOMPARE(fans.size(), std::size_t{1});
    QVERIFY2(HasColour(fans[0].Centre, centre), Describe(fans[0].Centre));
    for (const auto& v : fans[0].Rim)
        QVERIFY2(HasColour(v, rim), Describe(v));
}

void TestFireRender::firstDrawRegistersDefaultResolution()
{
    TParticleSystem system;
    PlacedParticle(system, 1.0f, 1.0f, 1.0f);
    // A new system already has one entry, the one for its rotation; placing a particle adds none.
    QCOMPARE(system.Parameters.size(), std::size_t{1});

    // The default of 10 segments gives 11 rim vertices.
    QCOMPARE(FansOf(CaptureFeedback([&] { system.Render(); }))[0].Rim.size(), std::size_t{11});
    QCOMPARE(system.Parameters.size(), std::size_t{2});
    QCOMPARE(system.Parameters[1].NameView(), std::string_view("ParticleRes"));
    // Looked up in small letters although it is registered as ParticleRes: case does not count in
    // keys. The block holds a 32-bit integer, so it has to be read as one.
    auto* block = static_cast<std::int32_t*>(system.GetParameter("particleres"));
    QVERIFY(block != nullptr);
    QCOMPARE(*block, 10);

    // Later draws find the same block and read its current contents.
    *block = 4;
    QCOMPARE(FansOf(CaptureFeedback([&] { system.Render(); }))[0].Rim.size(), std::size_t{5});
    QCOMPARE(system.Parameters.size(), std::size_t{2});
    QCOMPARE(system.GetParameter("ParticleRes"), static_cast<void*>(block));
}

void TestFireRender::degenerateDiscsDrawNothing_data()
{
    QTest::addColumn<int>("resolution");
    QTest::addColumn<float>("size");
    QTest::addColumn<int>("triangles");
    QTest::addColumn<bool>("visible");

    // The control shows that the checks can see a disc at all: nine triangles of radius 80 pixels
    // cover about 18,500 square pixels, far above the threshold of 1.
    QTest::newRow("9: control, visible") << 9 << 1.0f << 9 << true;
    // With 2 segments the rim lies at 0, 180 and 360 degrees, on one line through the centre. With
    // 1 it is the same point twice. The triangles are still sent, but have no area.
    QTest::newRow("2: flat fan") << 2 << 1.0f << 2 << false;
    QTest::newRow("1: flat fan") << 1 << 1.0f << 1 << false;
    QTest::newRow("0: one rim vertex") << 0 << 1.0f << 0 << false;
    QTest::newRow("negative: no rim") << -3 << 1.0f << 0 << false;
    QTest::newRow("size 0 before the first update") << 10 << 0.0f << 10 << false;
}

void TestFireRender::degenerateDiscsDrawNothing()
{
    QFETCH(int, resolution);
    QFETCH(float, size);
    QFETCH(int, triangles);
    QFETCH(bool, visible);

    TParticleSystem system;
    std::int32_t resolutionBlock = resolution;
    system.SetParameter("ParticleRes", &resolutionBlock);
    PlacedParticle(system, size, 1.0f, 2.0f);

    const auto primitives = CaptureFeedback([&] { system.Render(); });
    QCOMPARE(primitives.size(), std::size_t(triangles));
    double area = 0;
    for (const auto& primitive : primitives) {
        area += TriangleArea(primitive);
        for (const auto& v : primitive.Vertices)
            QVERIFY2(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z), Describe(v));
    }
    // One square pixel is the limit rather than zero, since rounding of sines and cosines can
    // leave a flat fan with a tiny area.
    QCOMPARE(area > 1.0, visible);

    // Cleared to zero in all four channels, so any byte that is not zero afterwards came from a
    // disc.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Rendered a second time because feedback mode produces no pixels.
    system.Render();
    const auto pixels = ReadColourBuffer();
    const bool anyLit = std::any_of(pixels.begin(), pixels.end(), [](GLubyte c) { return c != 0; });
    QCOMPARE(anyLit, visible);
}

void TestFireRender::verticesOfFansTooSmallForATriangle_data()
{
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("rimVertices");

    QTest::newRow("0: one rim vertex at angle 0") << 0 << 1;
    QTest::newRow("-1: no rim vertex") << -1 << 0;
    // The lowest 32-bit value, where even subtracting one would overflow, must count as negative
    // like any other.
    QTest::newRow("minimum: no rim vertex") << int(INT32_MIN) << 0;
}

void TestFireRender::verticesOfFansTooSmallForATriangle()
{
    QFETCH(int, resolution);
    QFETCH(int, rimVertices);

    TParticleSystem system;
    std::int32_t resolutionBlock = resolution;
    system.SetParameter("ParticleRes", &resolutionBlock);
    PlacedParticle(system, 0.5f, 1.0f, 1.0f);

    std::vector<std::array<float, 3>> vertices;
    RecordedVertices = &vertices;
    system.Render();
    // Cleared before the first comparison, because a failing QCOMPARE returns from the method and
    // would leave the pointer aimed at a vector that no longer exists.
    RecordedVertices = nullptr;

    QCOMPARE(vertices.size(), std::size_t(1 + rimVertices));
    // Compared exactly. This works because 0.2f is twice 0.1f in binary too, so 0.1f - 0.2f is
    // -0.1f to the last bit, and the other sums have no rounding.
    const std::array<float, 3> centre{0.75f, 0.25f, -0.1f};
    // cppcheck-suppress containerOutOfBounds ; Render() filled it through RecordedVertices
    QCOMPARE(vertices[0], centre);
    if (rimVertices == 1) {
        // Not 0 / 0: the one rim vertex lies where angle 0 puts it.
        const std::array<float, 3> rim{0.75f + 0.5f, 0.25f, -0.1f};
        // cppcheck-suppress containerOutOfBounds ; Render() filled it through RecordedVertices
        QCOMPARE(vertices[1], rim);
    }
}

void TestFireRender::stateAfterDrawing_data()
{
    QTest::addColumn<bool>("blend");
    QTest::addColumn<bool>("depthTest");

    QTest::newRow("blending on, depth test off") << true << false;
    QTest::newRow("blending off, depth test on") << false << true;
}

void TestFireRender::stateAfterDrawing()
{
    QFETCH(bool, blend);
    QFETCH(bool, depthTest);

    TParticleSystem system;
    PlacedParticle(system, 1.0f, 0.5f, 1.0f);
    blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    // Blend factors and colour unlike those set in init(), so that finding them again shows they
    // were restored and not merely left at a default. The depth mask is switched off for the
    // opposite reason: drawing is expected to turn it on.
    glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glColor4f(0.2f, 0.3f, 0.4f, 0.6f);

    system.Render();

    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    QCOMPARE(source, GLint(GL_DST_COLOR));
    QCOMPARE(destination, GLint(GL_ONE_MINUS_SRC_ALPHA));
    // Blending is as it was before the draw, in both rows, so whoever wants the discs to blend has
    // to enable it first.
    QCOMPARE(glIsEnabled(GL_BLEND), GLboolean(blend ? GL_TRUE : GL_FALSE));
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    QCOMPARE(colour[0], 0.2f);
    QCOMPARE(colour[1], 0.3f);
    QCOMPARE(colour[2], 0.4f);
    QCOMPARE(colour[3], 0.6f);
    // Depth writing and the depth test are switched on when a disc is done, whatever they were.
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    QCOMPARE(depthMask, GLboolean(GL_TRUE));
    QCOMPARE(glIsEnabled(GL_DEPTH_TEST), GLboolean(GL_TRUE));
    // Every pushed attribute group was popped again.
    GLint depth = -1;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    QCOMPARE(depth, 0);
}

void TestFireRender::discsAddUpAndWriteNoDepth()
{
    TParticleSystem system;
    auto& p = PlacedParticle(system, 1.0f, 1.0f, 1.0f);  // centre (1, 0.5, 0) at alpha 0.5
    const auto centre = ToWindow(0.75, 0.25, -0.1);
    // Pixel (380, 260). Its middle lies about 0.7 pixels from the disc's centre, under 1 % of the
    // 80 pixel radius, so the colour there has hardly faded and a tolerance of 0.02 is enough.
    const int x = int(centre.x), y = int(centre.y);

    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // With GL_LESS a disc at equal depth fails the test if the first one wrote its depth, here
    // 0.505. That is what makes the second draw below a real check.
    glDepthFunc(GL_LESS);

    // Weighted by the source alpha and added: 0.2 + 0.5 * (1, 0.5, 0).
    p.Render();
    auto pixel = PixelAt(x, y);
    QVERIFY2(std::fabs(pixel[0] - 0.7f) < 0.02f && std::fabs(pixel[1] - 0.45f) < 0.02f &&
                 std::fabs(pixel[2] - 0.2f) < 0.02f,
             QByteArray::number(pixel[0]) + ", " + QByteArray::number(pixel[1]) + ", " +
                 QByteArray::number(pixel[2]));
    QCOMPARE(DepthAt(x, y), 1.0f);

    // A second disc at the same depth is not hidden by the first: it adds on top.
    p.Render();
    // Red would be 0.2 + 0.5 + 0.5 = 1.2 and is clamped to 1; green is 0.2 + 0.25 + 0.25 = 0.7;
    // blue gets nothing from either disc.
    pixel = PixelAt(x, y);
    QVERIFY2(std::fabs(pixel[0] - 1.0f) < 0.02f && std::fabs(pixel[1] - 0.7f) < 0.02f &&
                 std::fabs(pixel[2] - 0.2f) < 0.02f,
             QByteArray::number(pixel[0]) + ", " + QByteArray::number(pixel[1]) + ", " +
                 QByteArray::number(pixel[2]));
    QCOMPARE(DepthAt(x, y), 1.0f);
    glDisable(GL_DEPTH_TEST);
}

void TestFireRender::repeatedDrawsAreIdentical()
{
    TParticleSystem system;
    system.AddParticles(FireParticle, 3);
    // Particles are born with size 0. Two steps give the discs an extent, and at 0.2 of the
    // default life of 1 no rebirth happens.
    system.Update(0.1f);
    system.Update(0.1f);

    // The first draw registers the resolution and the second finds it, and both must send the same
    // vertices. Three discs of 10 segments make the 30 triangles.
    const auto first = CaptureFeedback([&] { system.Render(); });
    const auto second = CaptureFeedback([&] { system.Render(); });
    QCOMPARE(first.size(), std::size_t{30});
    QCOMPARE(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        QCOMPARE(second[i].Token, first[i].Token);
        QCOMPARE(second[i].Vertices.size(), first[i].Vertices.size());
        for (std::size_t j = 0; j < first[i].Vertices.size(); ++j)
            QVERIFY(SameVertex(second[i].Vertices[j], first[i].Vertices[j]));
    }
}

void TestFireRender::systemDrawsEveryParticleInOrder()
{
    TParticleSystem system;
    for (int i = 0; i < 3; ++i) {
        auto& p = PlacedParticle(system, 0.5f, 1.0f, 1.0f);
        // Centres at (-1, 0), (0, 0.5) and (1, 1), which land on pixels (240, 240), (320, 280) and
        // (400, 320). They differ so that FansOf can split the discs, and they are exact in float,
        // so the comparison below needs no tolerance.
        p.Position = {float(i) - 1.0f, 0.5f * float(i), 0.0f, 1.0f};
        p.Origin = {0, 0, 0, 1};
    }
    const auto fans = FansOf(CaptureFeedback([&] { system.Render(); }));
    QCOMPARE(fans.size(), std::size_t{3});
    for (int i = 0; i < 3; ++i) {
        const auto expected = ToWindow(i - 1.0, 0.5 * i, 0.0);
        QCOMPARE(fans[std::size_t(i)].Centre.x, float(expected.x));
        QCOMPARE(fans[std::size_t(i)].Centre.y, float(expected.y));
        QCOMPARE(fans[std::size_t(i)].Rim.size(), std::size_t{11});
    }
    // Only the first disc found no resolution and registered one.
    QCOMPARE(system.Parameters.size(), std::size_t{2});
}

void TestFireRender::framesAllocateNothing()
{
    TParticleSystem system;
    // Born before the parameters exist, so with the default life of 1. They run out about halfway
    // through the 40 frames, which brings births with the registered values into the measured
    // stretch.
    system.AddParticles(FireParticle, 500);
    float flameRadius = 5.0f, life = 3.0f, lifeVariation = 1.0f;
    TVector4 origin{0, 0, 0, 1}, minSpeeds{-3, 0.5f, -3, 1}, maxSpeeds{3, 7, 3, 1};
    system.SetParameter("FlameRadius", &flameRadius);
    system.SetParameter("PLife", &life);
    system.SetParameter("PLifeVar", &lifeVariation);
    system.SetParameter("Origin", &origin);
    system.SetParameter("MinSpeeds", &minSpeeds);
    system.SetParameter("MaxSpeeds", &maxSpeeds);
    system.Render();  // registers the default resolution: the one allocation drawing may make

    glEnable(GL_BLEND);
    // Read only after the set-up, whose allocations for particles, registry entries and the
    // resolution block are not part of a frame.
    const std::size_t before = HeapAllocations;
    for (int frame = 0; frame < 40; ++frame) {  // 2 time units: every particle reborn at least once
        system.Update(0.05f);
        system.Render();
    }
    QCOMPARE(HeapAllocations - before, std::size_t{0});
}

QTEST_MAIN(TestFireRender)
#include "test_firerender.moc"
