// One particle followed: the pick of the particle drawn nearest to a press, the record read for
// a slot, and the rebirth reported.

#include <QTest>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "particles/FireRegistry.h"
#include "scene/FollowMark.h"
#include "scene/FollowParticle.h"
#include "scene/FollowedLife.h"
#include "scene/ParticleRecordText.h"
#include "tests/scene/TickedScene.h"
#include "tests/support/GLTestContext.h"

namespace {

// 200 x 200 pixels from (0, 0). Parallel: x and y from -10 to 10, ten pixels a unit. Seen in
// perspective: a quarter turn wide, so a point at depth d lies x / d * 100 pixels off the centre.
TDrawnView TestView(bool perspective)
{
    TDrawnView view;
    view.Viewport = {0, 0, 200, 200};
    // The matrices are written column by column, as OpenGL stores them. With the identity here the
    // eye sits at the origin and looks along -z, so places in front of it have negative z.
    view.ModelView = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (perspective) {
        // gluPerspective(90, 1, 1, 100), written out.
        const double near = 1.0, far = 100.0;
        // The -1 in the third column makes the clip w equal to -z. The place (5, 0, -10) gets w =
        // 10 and x / w = 0.5, which is pixel 100 + 0.5 * 100 = 150.
        view.Projection = {1,
                           0,
                           0,
                           0,
                           0,
                           1,
                           0,
                           0,
                           0,
                           0,
                           (far + near) / (near - far),
                           -1,
                           0,
                           0,
                           2 * far * near / (near - far),
                           0};
    } else {
        // Here w stays 1 and x is scaled by 0.1: x = 5 gives 0.5 and again pixel 150, at whatever
        // depth.
        view.Projection = {0.1, 0, 0, 0, 0, 0.1, 0, 0, 0, 0, -0.1, 0, 0, 0, 0, 1};
    }
    return view;
}

}  // namespace

class TestFollowParticle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As large as the frame target of TScene and the area ReadPixels copies, so that a whole
        // frame fits and can be compared.
        Context = std::make_unique<TGLTestContext>(Width, Height);
        QVERIFY(Context->IsValid());
    }

    void pick_data()
    {
        QTest::addColumn<bool>("perspective");
        QTest::addColumn<double>("pressX");
        QTest::addColumn<double>("pressY");
        QTest::addColumn<int>("slot");  // -1: none
        // Parallel: slot 0 at (100, 100), 1 at (150, 100), 2 at (100, 30) and 3 at (150, 100)
        // again but farther back, whatever the depth.
        QTest::newRow("parallel, on a point") << false << 150.0 << 100.0 << 1;
        QTest::newRow("parallel, nearer the lower") << false << 100.0 << 50.0 << 2;
        QTest::newRow("parallel, between two") << false << 124.0 << 100.0 << 0;
        QTest::newRow("parallel, at the reach") << false << 100.0 << 100.0 + PickReach << 0;
        QTest::newRow("parallel, just beyond the reach")
            << false << 100.0 << 100.5 + PickReach << -1;
        QTest::newRow("parallel, far off the view") << false << -500.0 << 100.0 << -1;
        // Perspective: slot 0 at (100, 100), 1 at depth 10 x 5 -> (150, 100), 2 at depth 2
        // y -1.4 -> (100, 30), 3 at depth 20 x 10 -> (150, 100) (the same place as 1: the lower
        // slot wins), 4 behind the eye, where the press is if it were seen from behind, and
        // every other slot beyond the reach.
        QTest::newRow("perspective, on a point") << true << 151.0 << 101.0 << 1;
        QTest::newRow("perspective, nearer the lower") << true << 100.0 << 50.0 << 2;
        QTest::newRow("perspective, behind the eye ignored") << true << 20.0 << 100.0 << -1;
    }
    void pick()
    {
        QFETCH(bool, perspective);
        QFETCH(double, pressX);
        QFETCH(double, pressY);
        QFETCH(int, slot);
        std::vector<std::optional<TPlace>> places;
        if (perspective) {
            places = {TPlace{0, 0, -5},   TPlace{5, 0, -10}, TPlace{0, -1.4, -2},
                      TPlace{10, 0, -20}, TPlace{0.8, 0, 1}, std::nullopt};
        } else {
            places = {TPlace{0, 0, 0}, TPlace{5, 0, 0}, TPlace{0, -7, 0}, TPlace{5, 0, -9},
                      std::nullopt};
        }
        const auto picked = PickNearestParticle(places, TestView(perspective), pressX, pressY,
                                                PickReach);
        QCOMPARE(picked.value_or(-1), slot);
    }

    // The places and the view a frame records put each slot where OpenGL drew it: the k-th
    // point of the frame's feedback is slot k.
    void placesAndViewMatchTheDrawing_data()
    {
        QTest::addColumn<TExample>("example");
        QTest::addColumn<bool>("perspective");
        QTest::newRow("fountain, perspective") << TExample::Fountain << true;
        QTest::newRow("fountain, parallel") << TExample::Fountain << false;
        QTest::newRow("fireworks, perspective") << TExample::Fireworks << true;
        QTest::newRow("fireworks, parallel") << TExample::Fireworks << false;
    }
    void placesAndViewMatchTheDrawing()
    {
        QFETCH(TExample, example);
        QFETCH(bool, perspective);
        TScene scene(example);
        scene.SceneSettings.Perspective = perspective;
        scene.SceneSettings.FlightRange = 20;  // every spark stays in the window
        for (int i = 0; i < 25; ++i)
            scene.TimerTick();

        std::vector<TFeedbackVertex> points;
        for (const auto& primitive : CaptureFeedback([&] { scene.Draw(TFrameMotion::Redraw); })) {
            if (primitive.Token == GL_POINT_TOKEN)
                points.push_back(primitive.Vertices.at(0));
        }
        const auto places = DrawnParticlePlaces(scene.SceneSettings, scene.FireSystem.get());
        std::size_t drawn = 0;
        for (std::size_t slot = 0; slot < places.size(); ++slot) {
            if (!places[slot])
                continue;
            QVERIFY2(drawn < points.size(), "more places than points drawn");
            const auto window = ProjectToWindow(ParticleView, *places[slot]);
            QVERIFY(window.has_value());
            const TFeedbackVertex& point = points[drawn++];
            QVERIFY2(std::fabs(window->x - point.x) < 1e-2 && std::fabs(window->y - point.y) < 1e-2,
                     qPrintable(QString("slot %1 at %2, %3, drawn at %4, %5")
                                    .arg(slot)
                                    .arg(window->x)
                                    .arg(window->y)
                                    .arg(point.x)
                                    .arg(point.y)));
        }
        QCOMPARE(drawn, points.size());
        QVERIFY(drawn > 100);
    }

    void record_data()
    {
        QTest::addColumn<TExample>("example");
        QTest::addColumn<int>("slot");
        for (const int slot : {0, 17, 299}) {
            QTest::addRow("fountain %d", slot) << TExample::Fountain << slot;
            QTest::addRow("flame %d", slot) << TExample::Fire << slot;
            QTest::addRow("spark %d", slot) << TExample::Fireworks << slot;
        }
    }
    // The record for a slot after seeded ticks is the simulation's own state of that slot.
    void record()
    {
        QFETCH(TExample, example);
        QFETCH(int, slot);
        TScene scene(example);
        for (int i = 0; i < 40; ++i)
            scene.TimerTick();
        const auto record = ReadParticleRecord(example, slot, scene.FireSystem.get(),
                                               TColourScheme::FireEffect);
        QVERIFY(record.has_value());
        const auto same = [](const TVector4& a, const TVector4& b) {
            return a.x == b.x && a.y == b.y && a.z == b.z;
        };
        const auto index = static_cast<std::size_t>(slot);
        switch (example) {
        case TExample::Fountain: {
            const auto& point = std::get<TFountainRecord>(*record);
            QVERIFY(same(point.Position, FountainPositions[index]));
            QVERIFY(same(point.Velocity, FountainVelocities[index]));
            QCOMPARE(point.TicksSinceBirth, FountainAges[index]);
            QVERIFY(point.TicksSinceBirth >= 0 && point.TicksSinceBirth <= 40);
            break;
        }
        case TExample::Fire: {
            const auto& disc = std::get<TDiscRecord>(*record);
            const auto& held = static_cast<const TFireParticle&>(
                *scene.FireSystem->Particles[index]);
            QVERIFY(same(disc.Position, held.Position));
            QVERIFY(same(disc.Velocity, held.Velocity));
            QCOMPARE(disc.Life, held.Life);
            QCOMPARE(disc.TotalLife, held.TotalLife);
            QCOMPARE(disc.Size, held.Size);
            QCOMPARE(disc.Colours.Centre.a, FireDiscColours(held.Life, held.TotalLife).Centre.a);
            break;
        }
        case TExample::Fireworks: {
            const auto& spark = std::get<TSparkRecord>(*record);
            const TSpark& held = Sparks[index];
            QCOMPARE(spark.Spark.StartX, held.StartX);
            QCOMPARE(spark.Spark.TargetX, held.TargetX);
            QCOMPARE(spark.Spark.TargetY, held.TargetY);
            QCOMPARE(spark.Spark.Step, held.Step);
            QCOMPARE(spark.Spark.StepCount, held.StepCount);
            const TColour3f drawn = SparkColour(TColourScheme::FireEffect,
                                                (held.Step - 1.0) / held.StepCount);
            QCOMPARE(spark.Colour.g, drawn.g);
            // Where it is now is where the latest frame drew it, which the drawing's own
            // feedback holds DrawnParticlePlace to.
            const auto place = DrawnParticlePlace(scene.SceneSettings, nullptr, slot);
            QCOMPARE(spark.Drawn.has_value(), place.has_value());
            if (place) {
                QCOMPARE(double(spark.Drawn->x), place->x);
                QCOMPARE(double(spark.Drawn->y), place->y);
            }
            break;
        }
        case TExample::None: QFAIL("no example"); break;
        }
    }

    // Followed tick by tick, a slot reports its rebirth on the tick it was born again, and only
    // then: a fountain point's age falls to 0, a disc's life starts anew, a spark starts at its
    // first step.
    void rebirth_data()
    {
        QTest::addColumn<TExample>("example");
        QTest::addColumn<bool>("equalLives");
        QTest::newRow("fountain") << TExample::Fountain << false;
        QTest::newRow("flame") << TExample::Fire << false;
        // Every disc born with the same life: only the life starting anew tells a rebirth.
        QTest::newRow("flame, equal lives") << TExample::Fire << true;
        QTest::newRow("fireworks") << TExample::Fireworks << false;
    }
    void rebirth()
    {
        QFETCH(TExample, example);
        QFETCH(bool, equalLives);
        TScene scene(example);
        if (equalLives)
            QVERIFY(!SetFireParameter(*scene.FireSystem, "PLifeVar", "0"));
        scene.TimerTick();
        TFollowedParticle followed(example, 17);
        auto previous = followed.Observe(scene.SceneSettings, scene.FireSystem.get(),
                                         TColourScheme::FireEffect);
        QVERIFY(!previous.Reborn);
        int rebirths = 0;
        for (int tick = 0; tick < 400; ++tick) {
            scene.TimerTick();
            const auto now = followed.Observe(scene.SceneSettings, scene.FireSystem.get(),
                                              TColourScheme::FireEffect);
            QVERIFY(now.Record.has_value());
            bool born = false;
            switch (example) {
            case TExample::Fountain:
                born = std::get<TFountainRecord>(*now.Record).TicksSinceBirth == 0;
                break;
            case TExample::Fire: {
                const auto& before = std::get<TDiscRecord>(*previous.Record);
                born = !(before.Life - FireTickStep > 0.0f);
                break;
            }
            case TExample::Fireworks:
                born = !std::get<TSparkRecord>(*previous.Record).Spark.Alive;
                break;
            case TExample::None: break;
            }
            QVERIFY2(now.Reborn == born, qPrintable(QString("tick %1").arg(tick)));
            rebirths += born ? 1 : 0;
            previous = now;
        }
        QVERIFY(rebirths >= 2);
    }

    // The lives kept for the page: every tick's record of the current life, in order; at a
    // rebirth the life just ended becomes the one before, whole, and the new one starts with
    // the tick it was born in; another follow starts afresh.
    void livesKeepTheCurrentAndThePreviousLife_data() { rebirth_data(); }
    void livesKeepTheCurrentAndThePreviousLife()
    {
        QFETCH(TExample, example);
        QFETCH(bool, equalLives);
        TScene scene(example);
        if (equalLives)
            QVERIFY(!SetFireParameter(*scene.FireSystem, "PLifeVar", "0"));
        TFollowedParticle followed(example, 17);
        TFollowedLives lives;
        std::vector<std::string> current;  // this life's records as JSON, tick by tick
        int rebirths = 0;
        for (int tick = 0; tick < 200; ++tick) {
            if (tick > 0)
                scene.TimerTick();
            const auto seen = followed.Observe(scene.SceneSettings, scene.FireSystem.get(),
                                               TColourScheme::FireEffect);
            lives.Observe(tick, seen.Record, seen.Reborn);
            if (seen.Reborn) {
                QVERIFY(lives.Previous().has_value());
                QCOMPARE(lives.Previous()->Ticks.size(), current.size());
                QCOMPARE(ParticleRecordJson(lives.Previous()->Ticks.back().Record), current.back());
                current.clear();
                ++rebirths;
            }
            current.push_back(ParticleRecordJson(*seen.Record));
            const TObservedLife& life = lives.Current();
            QCOMPARE(life.BirthSeen, rebirths > 0);
            QCOMPARE(life.Ticks.size(), current.size());
            QCOMPARE(life.Ticks.back().Tick, tick);
            QCOMPARE(life.Ticks.front().Tick, tick + 1 - static_cast<int>(current.size()));
            QCOMPARE(ParticleRecordJson(life.Ticks.back().Record), current.back());
        }
        QVERIFY(rebirths >= 1);
        lives.Clear();
        QVERIFY(lives.Current().Ticks.empty());
        QVERIFY(!lives.Previous().has_value());
        // A slot without a record adds nothing.
        lives.Observe(200, std::nullopt, false);
        QVERIFY(lives.Current().Ticks.empty());
    }

    // The trail holds the places of the current life only, at most TrailLength of them.
    void trailKeepsTheCurrentLife()
    {
        TScene scene(TExample::Fountain);
        TFollowedParticle followed(TExample::Fountain, 17);
        bool reborn = false;
        for (int tick = 0; tick < 400 && !reborn; ++tick) {
            scene.TimerTick();
            reborn = followed
                         .Observe(scene.SceneSettings, scene.FireSystem.get(),
                                  TColourScheme::FireEffect)
                         .Reborn;
            const std::size_t expected = std::min<std::size_t>(
                reborn ? 1 : static_cast<std::size_t>(tick + 1), TFollowedParticle::TrailLength);
            QCOMPARE(followed.Trail().size(), expected);
            const TPlace& newest = followed.Trail().back();
            QCOMPARE(newest.y, static_cast<double>(FountainPositions[17].y));
        }
        QVERIFY(reborn);
        // Born again at the fountain's spot.
        QCOMPARE(followed.Trail().front().y, -0.5);
    }

    // Drawn over the frame: the ring about the particle's drawn place, the trail along its
    // path, and nothing anywhere else.
    void markAndTrailDrawnWhereTheParticleIs_data()
    {
        QTest::addColumn<TExample>("example");
        QTest::addColumn<int>("slot");
        QTest::newRow("fountain") << TExample::Fountain << 17;
        QTest::newRow("flame") << TExample::Fire << 250;
        QTest::newRow("fireworks") << TExample::Fireworks << 40;
    }
    void markAndTrailDrawnWhereTheParticleIs()
    {
        QFETCH(TExample, example);
        QFETCH(int, slot);
        TScene scene(example);
        scene.SceneSettings.FlightRange = 60;
        TFollowedParticle followed(example, slot);
        for (int tick = 0; tick < 8; ++tick) {
            scene.TimerTick();
            followed.Observe(scene.SceneSettings, scene.FireSystem.get(),
                             TColourScheme::FireEffect);
        }
        const QByteArray plain = ReadPixels();
        scene.FollowedParticle = followed;
        scene.Draw(TFrameMotion::Redraw);
        const QByteArray marked = ReadPixels();
        scene.FollowedParticle.reset();
        scene.Draw(TFrameMotion::Redraw);
        QVERIFY2(ReadPixels() == plain, "the mark stayed after following ended");

        const auto place = DrawnParticlePlace(scene.SceneSettings, scene.FireSystem.get(), slot);
        QVERIFY(place.has_value());
        const auto centre = ProjectToWindow(ParticleView, *place);
        QVERIFY(centre.has_value());
        std::vector<TPlace> path;
        for (const TPlace& p : followed.Trail())
            path.push_back(*ProjectToWindow(ParticleView, p));
        path.push_back(*centre);

        const auto nearPath = [&](double x, double y) {
            for (std::size_t i = 0; i + 1 < path.size(); ++i) {
                const double dx = path[i + 1].x - path[i].x, dy = path[i + 1].y - path[i].y;
                const double length2 = dx * dx + dy * dy;
                const double t = length2 > 0
                                     ? std::clamp(((x - path[i].x) * dx + (y - path[i].y) * dy) /
                                                      length2,
                                                  0.0, 1.0)
                                     : 0.0;
                if (std::hypot(x - (path[i].x + t * dx), y - (path[i].y + t * dy)) < 2.5)
                    return true;
            }
            return false;
        };
        int onRing = 0;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const qsizetype at = (qsizetype(y) * Width + x) * 4;
                if (plain.mid(at, 4) == marked.mid(at, 4))
                    continue;
                const double distance = std::hypot(x + 0.5 - centre->x, y + 0.5 - centre->y);
                const bool ring = std::fabs(distance - FollowMarkRadius) < 2.0;
                onRing += ring ? 1 : 0;
                QVERIFY2(ring || nearPath(x + 0.5, y + 0.5),
                         qPrintable(QString("pixel %1, %2 changed, %3 from the particle")
                                        .arg(x)
                                        .arg(y)
                                        .arg(distance)));
            }
        }
        // Most of a ring of this size is drawn.
        QVERIFY2(onRing > 30, qPrintable(QString::number(onRing)));
    }

    // Paused, a frame drawn again (an expose, the stepper's recording) is the frame the tick
    // drew, trail and all: through the trail's first places, its full length and rebirths.
    void redrawnFrameIsTheMovingFramesPicture_data()
    {
        QTest::addColumn<TExample>("example");
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("reborn");  // within the ticks run
        QTest::newRow("fountain") << TExample::Fountain << 17 << false;
        QTest::newRow("flame") << TExample::Fire << 250 << false;
        QTest::newRow("fireworks") << TExample::Fireworks << 40 << true;
    }
    void redrawnFrameIsTheMovingFramesPicture()
    {
        QFETCH(TExample, example);
        QFETCH(int, slot);
        QFETCH(bool, reborn);
        TScene scene(example);
        scene.FollowedParticle.emplace(example, slot);
        int rebirths = 0;
        for (int tick = 0; tick < 45; ++tick) {
            scene.TimerTick();
            const QByteArray moved = ReadPixels();
            rebirths += scene.FollowedParticle
                            ->Observe(scene.SceneSettings, scene.FireSystem.get(),
                                      TColourScheme::FireEffect)
                            .Reborn;
            scene.Draw(TFrameMotion::Redraw);
            QVERIFY2(ReadPixels() == moved, qPrintable(QString("tick %1").arg(tick)));
        }
        QCOMPARE(rebirths > 0, reborn);
    }

    void markRestoresTheStateItTouches()
    {
        TScene scene(TExample::Fountain);
        TFollowedParticle followed(TExample::Fountain, 3);
        scene.TimerTick();
        followed.Observe(scene.SceneSettings, scene.FireSystem.get(), TColourScheme::FireEffect);

        const auto state = [] {
            std::vector<double> numbers;
            for (const GLenum flag : {GL_LIGHTING, GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND,
                                      GL_TEXTURE_2D, GL_COLOR_MATERIAL})
                numbers.push_back(glIsEnabled(flag));
            for (const GLenum query : {GL_MATRIX_MODE, GL_BLEND_SRC, GL_BLEND_DST, GL_LINE_WIDTH,
                                       GL_POINT_SIZE, GL_DEPTH_WRITEMASK}) {
                GLdouble value[4] = {};
                glGetDoublev(query, value);
                numbers.push_back(value[0]);
            }
            for (const GLenum query :
                 {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX, GL_CURRENT_COLOR}) {
                GLdouble value[16] = {};
                glGetDoublev(query, value);
                numbers.insert(numbers.end(), value, value + 16);
            }
            return numbers;
        };
        // An unusual state to come back to: another matrix mode, other matrices, blending off.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-3, 3, -2, 2, -1, 1);
        glMatrixMode(GL_TEXTURE);
        glDisable(GL_BLEND);
        glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
        glLineWidth(3.0f);
        const auto before = state();
        DrawFollowMark(followed, *DrawnParticlePlace(scene.SceneSettings, nullptr, 3), ParticleView,
                       1.0);
        QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
        QVERIFY(state() == before);
        glMatrixMode(GL_MODELVIEW);
    }

private:
    // Made in initTestCase and kept until the test object goes, so it outlives the scenes, which
    // are local to the tests.
    std::unique_ptr<TGLTestContext> Context;
};

QTEST_MAIN(TestFollowParticle)
#include "test_follow_particle.moc"
