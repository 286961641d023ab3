// The shared frame road's two kinds of frame: the stepping frame every tick draws, and the
// redraw a paused scene needs after a resize, which must move nothing and show the same picture.

#include <QTest>

#include "tests/scene/TickedScene.h"
#include "tests/support/GLTestContext.h"

class TestFrameRoad : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Context = std::make_unique<TGLTestContext>(Width, Height);
        QVERIFY(Context->IsValid());
    }

    void examples_data() { AddExampleRows(30, 60); }

    void redrawMovesNothingAndShowsTheSamePicture_data() { examples_data(); }
    void redrawMovesNothingAndShowsTheSamePicture()
    {
        QFETCH(TExample, example);
        QFETCH(int, ticks);
        TScene scene(example);
        for (int i = 0; i < ticks; ++i)
            scene.TimerTick();
        const TSceneNumbers state = scene.Numbers();
        const QByteArray picture = ReadPixels();

        for (int redraw = 0; redraw < 3; ++redraw) {
            scene.Draw(TFrameMotion::Redraw);
            QVERIFY2(scene.Numbers() == state, "a redraw moved the scene");
            QVERIFY2(ReadPixels() == picture, "a redraw drew another picture");
        }
    }

    // A paused run, stepped one tick at a time with redraws between the steps, arrives at the
    // state and the picture of a run the timer ticked the same number of times.
    void stepsWithRedrawsEqualTimerTicks_data() { examples_data(); }
    void stepsWithRedrawsEqualTimerTicks()
    {
        QFETCH(TExample, example);
        QFETCH(int, ticks);

        TScene timed(example);
        for (int i = 0; i < ticks; ++i)
            timed.TimerTick();
        const TSceneNumbers timedState = timed.Numbers();
        const QByteArray timedPicture = ReadPixels();

        TScene stepped(example);
        for (int i = 0; i < ticks; ++i) {
            stepped.Draw(TFrameMotion::Redraw);
            stepped.SingleStep();
            stepped.Draw(TFrameMotion::Redraw);
        }
        QVERIFY2(stepped.Numbers() == timedState, "the stepped run's particles differ");
        QVERIFY2(ReadPixels() == timedPicture, "the stepped run draws another picture");
    }

    // A run without drawing, as the guide's data is made, arrives at the drawn run's state.
    void motionWithoutDrawingEqualsTimerTicks_data() { examples_data(); }
    void motionWithoutDrawingEqualsTimerTicks()
    {
        QFETCH(TExample, example);
        QFETCH(int, ticks);
        TSceneNumbers drawnState;
        {
            TScene drawn(example);
            for (int i = 0; i < ticks; ++i)
                drawn.TimerTick();
            drawnState = drawn.Numbers();
        }
        TScene undrawn(example);
        for (int i = 0; i < ticks; ++i) {
            AdvanceSceneTick(undrawn);
            AdvanceSceneFrameMotion(undrawn.SceneSettings, Width, Height);
        }
        QVERIFY2(undrawn.Numbers() == drawnState, "the run without drawing moved otherwise");
    }

private:
    std::unique_ptr<TGLTestContext> Context;
};

QTEST_MAIN(TestFrameRoad)
#include "test_frame_road.moc"
