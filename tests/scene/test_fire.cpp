// The fire: the system's creation and warm-up, and a drawn frame through OpenGL's feedback.

#include <algorithm>
#include <cmath>
#include <set>

#include <QTest>

#include "scene/Fire.h"
#include "tests/scene/ExampleProbes.h"

namespace {

bool IsFinite(const TVector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

std::vector<const TFireParticle*> FlameParticles(const TParticleSystem& system)
{
    std::vector<const TFireParticle*> particles;
    for (const auto& particle : system.Particles)
        particles.push_back(dynamic_cast<const TFireParticle*>(particle.get()));
    return particles;
}

template <class T>
const T& Cell(const TParticleSystem& system, int entry)
{
    return *static_cast<const T*>(system.Parameters.at(static_cast<std::size_t>(entry)).Value);
}

}  // namespace

class TestFire : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void createdSystemHoldsFlameAndParameters();
    void warmUpRebornAllTogetherThenKeptTheirPace();
    void warmUpLeavesABurningFlame();

    void drawnFrame();
    void drawingDoesNotAllocate();

private:
    std::unique_ptr<TGLTestContext> GL;
    GLuint SmallFont = 0;
    GLuint LargeFont = 0;
};

void TestFire::initTestCase()
{
    GL = std::make_unique<TGLTestContext>(800, 600);
    SmallFont = BuildProbeFont(TProbeFont::Small);
    LargeFont = BuildProbeFont(TProbeFont::Large);
}

void TestFire::cleanup() { SetRandomSource({}); }

void TestFire::createdSystemHoldsFlameAndParameters()
{
    SeedRandomWith(1);
    const auto system = CreateFireSystem();

    QCOMPARE(system->Particles.size(), std::size_t{FireParticleCount});
    for (const TFireParticle* particle : FlameParticles(*system)) {
        QVERIFY(particle != nullptr);
        QCOMPARE(particle->Owner, system.get());
    }

    // "Rotation" comes with the system; the flame's keys follow in the order of registration.
    const char* const keys[] = {"Rotation", "FlameRadius", "PLife",     "PLifeVar",
                                "Origin",   "MinSpeeds",   "MaxSpeeds", "ParticleRes"};
    QCOMPARE(system->Parameters.size(), std::size(keys));
    for (std::size_t k = 0; k < std::size(keys); ++k)
        QCOMPARE(QByteArray(system->Parameters[k].NameView().data(),
                            static_cast<int>(system->Parameters[k].NameView().size())),
                 QByteArray(keys[k]));

    QCOMPARE(system->Parameters[0].Value, static_cast<void*>(&system->Rotation));
    QCOMPARE(Cell<float>(*system, 1), 5.0f);
    QCOMPARE(Cell<float>(*system, 2), 3.0f);
    QCOMPARE(Cell<float>(*system, 3), 1.0f);
    const auto& origin = Cell<TVector4>(*system, 4);
    const auto& lower = Cell<TVector4>(*system, 5);
    const auto& upper = Cell<TVector4>(*system, 6);
    QVERIFY(origin.x == 0.0f && origin.y == 0.0f && origin.z == 0.0f);
    QVERIFY(lower.x == -3.0f && lower.y == 0.5f && lower.z == -3.0f);
    QVERIFY(upper.x == 3.0f && upper.y == 7.0f && upper.z == 3.0f);
    QCOMPARE(Cell<std::int32_t>(*system, 7), 9);

    // A cell of its own for every value, none of them inside the system.
    std::set<const void*> cells;
    for (std::size_t k = 1; k < std::size(keys); ++k) {
        const void* cell = system->Parameters[k].Value;
        QVERIFY(cell != nullptr);
        QVERIFY(cells.insert(cell).second);
        const auto* at = static_cast<const char*>(cell);
        const auto* systemStart = reinterpret_cast<const char*>(system.get());
        QVERIFY(at < systemStart || at >= systemStart + sizeof(TParticleSystem));
    }
}

void TestFire::warmUpRebornAllTogetherThenKeptTheirPace()
{
    // With every draw 0.5 no particle varies: their lives go in step, and the life left after
    // the warm-up tells when they were reborn.
    TInjectedRandom random(std::vector<double>{0.5});
    const auto system = CreateFireSystem();

    // One flame particle's life through 501 updates of 0.1: born with the default life 1 before
    // any parameter exists, reborn with "PLife" 3 once its life is no longer above 0.
    // The first rebirth is in update 10; each later life lasts 31 updates, as 30 steps of
    // 0.1f leave a little of the 3 in single precision.
    float life = 1.0f;
    std::size_t rebirths = 0;
    for (int update = 1; update <= 501; ++update) {
        life -= 0.1f;
        if (!(life > 0.0f)) {
            life = 3.0f;
            ++rebirths;
        }
    }

    for (const TFireParticle* particle : FlameParticles(*system)) {
        QCOMPARE(particle->TotalLife, 3.0f);
        QCOMPARE(particle->Life, life);
        QCOMPARE(particle->FlameRadius, 5.0f);
    }
    // Two births each while the particles were added, six draws apiece without a life
    // variation; then seven at every rebirth, with "PLifeVar" registered.
    const std::size_t births = std::size_t{2} * FireParticleCount * 6;
    QCOMPARE(random.Draws(), births + rebirths * FireParticleCount * 7);
}

void TestFire::warmUpLeavesABurningFlame()
{
    TInjectedRandom random(7u);
    const auto system = CreateFireSystem();

    float youngest = 10.0f, oldest = 0.0f;
    for (const TFireParticle* particle : FlameParticles(*system)) {
        // Born again with the flame's parameters: lives of 3 +- 1, not the default 1.
        QVERIFY2(particle->TotalLife >= 2.0f && particle->TotalLife <= 4.0f,
                 qPrintable(QString::number(particle->TotalLife)));
        QVERIFY(particle->Life > 0.0f && particle->Life <= particle->TotalLife);
        QVERIFY(IsFinite(particle->Position) && IsFinite(particle->Velocity) &&
                IsFinite(particle->Origin));
        QVERIFY(std::isfinite(particle->Size) && particle->Size > 0.0f);
        QCOMPARE(particle->FlameRadius, 5.0f);
        const float age = particle->TotalLife - particle->Life;
        youngest = std::min(youngest, age);
        oldest = std::max(oldest, age);
    }
    // The warm-up spread their ages.
    QVERIFY2(youngest < 0.5f && oldest > 2.5f,
             qPrintable(QString("ages from %1 to %2").arg(youngest).arg(oldest)));
}

void TestFire::drawnFrame()
{
    SeedRandomWith(3);
    const auto system = CreateFireSystem();

    // As the frame cycle leaves it: parallel projection, a moved viewpoint, lighting and
    // culling on, blending off, black.
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-20.0, 20.0, -15.0, 15.0, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(10.0, 10.0, 30.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    const TView camera = CurrentView();
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);

    const auto drawn = CaptureFeedback([&] { DrawFire(*system, LargeFont, SmallFont); });

    const auto texts = DrawnTexts(drawn);
    QCOMPARE(texts.size(), std::size_t{2});
    QCOMPARE(texts[0].Text, std::string("Projekt FUNKENREIGEN"));
    QVERIFY(texts[0].Font == TProbeFont::Large);
    QVERIFY(IsAt(texts[0].At, Project(camera, -5.0, 10.0, 0.0)));
    QCOMPARE(texts[1].Text, std::string("Beispiel 4.30: Erzeugung von Feuer"));
    QVERIFY(texts[1].Font == TProbeFont::Small);
    QVERIFY(IsAt(texts[1].At, Project(camera, -3.0, -8.0, 0.0)));
    for (const auto& text : texts)
        QVERIFY(text.At.r == 1.0f && text.At.g == 1.0f && text.At.b == 1.0f);

    // The fixed view replaces the camera.
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, -1.0f, -10.0f);
    glScalef(0.3f, 0.3f, 0.5f);
    const TView flameView = CurrentView();
    glPopMatrix();
    GLdouble modelView[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    for (int k = 0; k < 16; ++k)
        QCOMPARE(modelView[k], flameView.ModelView[k]);

    // Every particle is a nine-sided fan: nine triangles around its centre, the only vertex
    // with some alpha. None is culled.
    std::vector<const TFeedbackPrimitive*> triangles;
    for (const auto& primitive : drawn) {
        if (static_cast<GLint>(primitive.Token) == GL_POLYGON_TOKEN)
            triangles.push_back(&primitive);
    }
    QCOMPARE(triangles.size(), std::size_t{9} * FireParticleCount);
    const auto particles = FlameParticles(*system);
    for (std::size_t p = 0; p < particles.size(); ++p) {
        const TFireParticle& particle = *particles[p];
        const TWindowPoint centre = Project(flameView, particle.Origin.x + particle.Position.x,
                                            particle.Origin.y + particle.Position.y,
                                            particle.Origin.z + particle.Position.z);
        for (std::size_t t = 9 * p; t < 9 * p + 9; ++t) {
            const auto& vertices = triangles[t]->Vertices;
            QCOMPARE(vertices.size(), std::size_t{3});
            const auto lit = std::count_if(vertices.begin(), vertices.end(),
                                           [](const TFeedbackVertex& v) { return v.a > 0.0f; });
            QCOMPARE(lit, 1);
            const auto hub = std::find_if(vertices.begin(), vertices.end(),
                                          [](const TFeedbackVertex& v) { return v.a > 0.0f; });
            QVERIFY2(IsAt(*hub, centre, 0.05),
                     qPrintable(QString("particle %1: centre at (%2, %3), expected (%4, %5)")
                                    .arg(p)
                                    .arg(hub->x)
                                    .arg(hub->y)
                                    .arg(centre.x)
                                    .arg(centre.y)));
        }
    }

    QCOMPARE(glIsEnabled(GL_LIGHTING), GLboolean(GL_FALSE));
    QCOMPARE(glIsEnabled(GL_BLEND), GLboolean(GL_TRUE));
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    QVERIFY(clearColour[0] == 0.0f && clearColour[1] == 0.0f && clearColour[2] == 0.0f &&
            clearColour[3] == 1.0f);

    // Drawn for real, the frame is black where no disc glows: what was there is erased.
    glClearColor(1.0f, 1.0f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadMatrixd(camera.ModelView);
    DrawFire(*system, LargeFont, SmallFont);
    glFinish();
    GLubyte corner[4] = {1, 1, 1, 1};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    QVERIFY2(
        corner[0] == 0 && corner[1] == 0 && corner[2] == 0,
        qPrintable(QString("corner (%1, %2, %3)").arg(corner[0]).arg(corner[1]).arg(corner[2])));
}

void TestFire::drawingDoesNotAllocate()
{
    SeedRandomWith(5);
    const auto system = CreateFireSystem();
    SetSceneView(800, 600);
    const auto frame = [&] {
        glPushMatrix();
        DrawFire(*system, LargeFont, SmallFont);
        glPopMatrix();
        system->Update(0.05f);
    };
    for (int i = 0; i < 3; ++i)
        frame();
    QCOMPARE(AllocationsDuring(frame), 0L);
}

QTEST_MAIN(TestFire)
#include "test_fire.moc"
