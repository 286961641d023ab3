// A run replayed from its seed and its input log, nothing drawn, arrives where the drawn run
// arrived: the inputs given between ticks at the ticks they were given, a step back continued
// forward equal to the first run, and a new input in the past the start of another run.

#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "scene/InputLog.h"
#include "tests/scene/TickedScene.h"
#include "tests/support/GLTestContext.h"

namespace {

TLoggedInput Input(int tick, TInputKind kind, TControlSetting setting = TControlSetting::None,
                   std::int32_t value = 0)
{
    TLoggedInput input;
    input.Tick = tick;
    input.Kind = kind;
    input.Setting = setting;
    input.Value = value;
    return input;
}

TLoggedInput PressAt(int tick, std::int32_t x, std::int32_t y)
{
    TLoggedInput press = Input(tick, TInputKind::Press);
    press.X = x;
    press.Y = y;
    return press;
}

TLoggedInput RegistryEdit(int tick, const char* name, const char* text)
{
    TLoggedInput edit = Input(tick, TInputKind::Registry);
    edit.Name = name;
    edit.Text = text;
    return edit;
}

// A learner's session on one example: presses, controls, the registry, a follow, a frame drawn
// between ticks and the menu, several given between the same two ticks.
std::vector<TLoggedInput> Session(TExample example)
{
    using S = TControlSetting;
    using K = TInputKind;
    return {
        PressAt(2, 120, 90),
        Input(4, K::Spin, S::SparkCount, 900),
        Input(4, K::Spin, S::FlightSpeed, 20),
        RegistryEdit(5, "PLife", "1,5"),
        RegistryEdit(5, "Origin", "0; -1; 0"),
        Input(6, K::Spin, S::Value1, 30),
        Input(6, K::Spin, S::Value2, 15),
        Input(8, K::Choice, S::Viewpoint, 2),
        Input(8, K::Toggle, S::MotionEnabled),
        Input(9, K::Frame),
        Input(10, K::Follow, S::None, 5),
        Input(12, K::Choice, S::ColourScheme, 3),
        Input(12, K::Toggle, S::MotionEnabled),
        PressAt(14, 300, 200),
        Input(15, K::Spin, S::Speed, 3),
        Input(16, K::Spin, S::FireDiscs, 200),
        Input(16, K::Spin, S::SparkSize, 6),
        Input(17, K::Choice, S::Motion, 2),
        Input(19, K::Menu, S::None, static_cast<std::int32_t>(example)),
        Input(19, K::Spin, S::Value2, 40),
        Input(21, K::Frame),
        Input(21, K::Frame),
        Input(23, K::Spin, S::SparkSize, 4),
    };
}

// Everything the inputs and the ticks change, field by field.
struct TRunState {
    TSceneNumbers Particles;
    std::vector<std::pair<std::string, double>> Fields;
};

TRunState ReadRun(const TSceneState& scene)
{
    const TSceneSettings& s = scene.SceneSettings;
    TRunState state{ReadNumbers(s, *scene.FireSystem), {}};
    state.Fields = {
        {"ActiveExample", static_cast<double>(s.ActiveExample)},
        {"Perspective", s.Perspective},
        {"ShowAxes", s.ShowAxes},
        {"MotionEnabled", s.MotionEnabled},
        {"MotionAxisChosen", s.MotionAxisChosen},
        {"RotationAngle", s.RotationAngle},
        {"RotationAxis.x", s.RotationAxis.x},
        {"RotationAxis.y", s.RotationAxis.y},
        {"RotationAxis.z", s.RotationAxis.z},
        {"Eye.x", s.Eye.x},
        {"Eye.y", s.Eye.y},
        {"Eye.z", s.Eye.z},
        {"Speed", s.Speed},
        {"Value1", s.Value1},
        {"Value2", s.Value2},
        {"SparkCount", s.SparkCount},
        {"SparkSize", s.SparkSize},
        {"FlightRange", s.FlightRange},
        {"FlightSpeed", s.FlightSpeed},
        {"LaunchPoint.X", s.LaunchPoint.X},
        {"LaunchPoint.Y", s.LaunchPoint.Y},
        {"ColourScheme", scene.ColourScheme ? static_cast<double>(*scene.ColourScheme) : -1.0},
        {"FollowedSlot", scene.FollowedParticle ? scene.FollowedParticle->Slot() : -1.0},
        {"FireDiscs", static_cast<double>(scene.FireSystem->Particles.size())},
        {"LogicalPointSize", scene.LogicalPointSize},
    };
    return state;
}

void CompareRuns(const TRunState& replayed, const TRunState& original)
{
    QCOMPARE(replayed.Fields.size(), original.Fields.size());
    for (std::size_t i = 0; i < original.Fields.size(); ++i) {
        const auto& [name, value] = original.Fields[i];
        if (replayed.Fields[i].second != value)
            QFAIL(qPrintable(QStringLiteral("%1 is %2 in the replay, %3 in the run")
                                 .arg(QString::fromStdString(name))
                                 .arg(replayed.Fields[i].second)
                                 .arg(value)));
    }
    QVERIFY2(replayed.Particles == original.Particles, "the replay moved the particles otherwise");
}

// A scene replayed: the same seed and start as a drawn TScene, restarted without a context.
class TReplayedScene {
public:
    explicit TReplayedScene(TExample example)
    {
        Random.emplace(Seed);
        RestartSceneWithoutDrawing(Scene);
        SetTickedSceneStart(Scene, example);
    }
    TInputTarget Run() { return {Scene, Target, LaunchPointPressed}; }

    std::optional<TSeededRandomSource> Random;
    TSceneState Scene;
    TFrameTarget Target = TScene::Target();
    bool LaunchPointPressed = false;
};

}  // namespace

class TestReplay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Context = std::make_unique<TGLTestContext>(Width, Height);
        QVERIFY(Context->IsValid());
    }

    // The fireworks past the longest flight of sparks launched from both presses.
    void examples_data() { AddExampleRows(40, 70); }

    // The run as a window gives it: each input as it comes, every tick drawn with its frame.
    void replayArrivesAtTheDrawnRun_data() { examples_data(); }
    void replayArrivesAtTheDrawnRun()
    {
        QFETCH(TExample, example);
        QFETCH(int, ticks);
        TInputLog log;
        TRunState original;
        {
            TScene drawn(example);
            TFrameTarget target = TScene::Target();
            bool pressed = false;
            const TInputTarget run{drawn, target, pressed};
            const std::vector<TLoggedInput> session = Session(example);
            auto next = session.begin();
            for (int tick = 0; tick < ticks; ++tick) {
                for (; next != session.end() && next->Tick == tick; ++next) {
                    if (next->Kind == TInputKind::Frame)
                        drawn.Draw(TFrameMotion::Advance);
                    else
                        ApplySceneInput(run, *next);
                    log.Give(*next, tick);
                }
                drawn.TimerTick();
            }
            original = ReadRun(drawn);
        }
        TReplayedScene replayed(example);
        log.Rewind();
        ReplayTicks(replayed.Run(), log, ticks, {});
        CompareRuns(ReadRun(replayed.Scene), original);
    }

    // Back to an earlier tick and forward again: the same run as the one never stepped back.
    void steppedBackAndForwardIsTheSameRun_data() { examples_data(); }
    void steppedBackAndForwardIsTheSameRun()
    {
        QFETCH(TExample, example);
        QFETCH(int, ticks);
        TInputLog log;
        for (const TLoggedInput& input : Session(example))
            log.Give(input, input.Tick);
        TReplayedScene whole(example);
        log.Rewind();
        ReplayTicks(whole.Run(), log, ticks, {});
        const TRunState original = ReadRun(whole.Scene);

        // Back to the tick between the two Value inputs' tick and the next, then onwards tick by
        // tick as a single step goes, applying the future the step back kept.
        TReplayedScene back(example);
        log.Rewind();
        ReplayTicks(back.Run(), log, 7, {});
        for (int tick = 7; tick < ticks; ++tick) {
            for (const TLoggedInput& input : log.TakeDue(tick))
                ApplySceneInput(back.Run(), input);
            MoveSceneTick(back.Scene, back.Target);
        }
        CompareRuns(ReadRun(back.Scene), original);
    }

    // A new input at a past tick cuts what came after it and starts another run from there.
    void newInputInThePastStartsANewRun()
    {
        TInputLog log;
        for (const TLoggedInput& input : Session(TExample::Fireworks))
            log.Give(input, input.Tick);
        TReplayedScene back(TExample::Fireworks);
        log.Rewind();
        ReplayTicks(back.Run(), log, 9, {});
        const TLoggedInput& given = log.Give(PressAt(0, 40, 40), 9);
        QCOMPARE(given.Tick, 9);
        QCOMPARE(log.LastTick(), 9);
        // Everything given up to tick 8 stays, in order; nothing after the step back.
        const std::vector<TLoggedInput> session = Session(TExample::Fireworks);
        std::size_t kept = 0;
        while (kept < session.size() && session[kept].Tick < 9)
            ++kept;
        QCOMPARE(log.Entries().size(), kept + 1);
        QCOMPARE(log.Entries()[kept - 1].Kind, session[kept - 1].Kind);
        ApplySceneInput(back.Run(), given);
        QCOMPARE(back.Scene.SceneSettings.LaunchPoint.X, 40);
        // Onwards the new run has none of the old future: the follow of tick 10 is gone.
        for (int tick = 9; tick < 30; ++tick) {
            QVERIFY(log.TakeDue(tick).empty());
            MoveSceneTick(back.Scene, back.Target);
        }
        QVERIFY(!back.Scene.FollowedParticle);
        QCOMPARE(back.Scene.SceneSettings.Speed, 7);
    }

    // The run written as an address carries it and read back replays to the same state.
    void runWrittenAndReadReplaysAlike_data() { examples_data(); }
    void runWrittenAndReadReplaysAlike()
    {
        QFETCH(TExample, example);
        QFETCH(int, ticks);
        TLoggedRun written{ticks, {Width, Height, 1.5}, Session(example)};
        TLoggedInput resize = Input(3, TInputKind::Resize);
        resize.X = 400;
        resize.Y = 300;
        resize.Ratio = 1.25;
        written.Inputs.insert(written.Inputs.begin() + 1, resize);
        written.Inputs.push_back(Input(24, TInputKind::Unfollow));
        written.Inputs.push_back(Input(24, TInputKind::RegistryReset));
        const std::string text = WriteLoggedRun(written);
        const std::optional<TLoggedRun> read = ReadLoggedRun(text);
        QVERIFY2(read, text.c_str());
        QCOMPARE(read->Ticks, ticks);
        QCOMPARE(read->Start.PixelRatio, 1.5);
        QCOMPARE(WriteLoggedRun(*read), text);

        TInputLog log;
        for (const TLoggedInput& input : written.Inputs)
            log.Give(input, input.Tick);
        log.Rewind();
        TReplayedScene original(example);
        ReplayTicks(original.Run(), log, ticks, {});
        const TRunState originalState = ReadRun(original.Scene);

        log.Replace(read->Inputs);
        TReplayedScene again(example);
        ReplayTicks(again.Run(), log, ticks, {});
        CompareRuns(ReadRun(again.Scene), originalState);
    }

    void textsNotWrittenSoAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("no start size") << "5";
        QTest::newRow("ratio 0") << "5~640_400_0";
        QTest::newRow("unknown kind") << "5~640_400_1~2_q";
        QTest::newRow("unknown setting") << "5~640_400_1~2_s_Value9_3";
        QTest::newRow("field missing") << "5~640_400_1~2_p_10";
        QTest::newRow("field too many") << "5~640_400_1~2_m_1_2";
        QTest::newRow("not a number") << "5~640_400_1~2_f_x";
        QTest::newRow("after the last tick") << "5~640_400_1~6_m_1";
        QTest::newRow("out of order") << "5~640_400_1~3_m_1~2_m_2";
        QTest::newRow("negative tick") << "5~640_400_1~-1_m_1";
    }
    void textsNotWrittenSoAreRefused()
    {
        QFETCH(QString, text);
        QVERIFY(!ReadLoggedRun(text.toStdString()));
        QVERIFY(ReadLoggedRun("5~640_400_1~2_m_1~5_x"));
    }

    // A resize while the past is shown is noted at its tick and keeps the future after it.
    void resizeInThePastKeepsTheFuture()
    {
        TInputLog log;
        for (const TLoggedInput& input : Session(TExample::Fireworks))
            log.Give(input, input.Tick);
        log.Rewind();
        TReplayedScene back(TExample::Fireworks);
        ReplayTicks(back.Run(), log, 9, {});
        TLoggedInput resize = Input(0, TInputKind::Resize);
        resize.X = 300;
        resize.Y = 200;
        ApplySceneInput(back.Run(), log.Note(resize, 9));
        QCOMPARE(log.Entries().size(), Session(TExample::Fireworks).size() + 1);
        QCOMPARE(log.LastTick(), Session(TExample::Fireworks).back().Tick);
        // The frame drawn after tick 9 and the follow after tick 10, as before the resize.
        const std::span<const TLoggedInput> due = log.TakeDue(10);
        QCOMPARE(due.size(), std::size_t{2});
        QCOMPARE(due.front().Kind, TInputKind::Frame);
        QCOMPARE(due.back().Kind, TInputKind::Follow);
        QCOMPARE(back.Target.Width, 300);
    }

private:
    std::unique_ptr<TGLTestContext> Context;
};

QTEST_MAIN(TestReplay)
#include "test_replay.moc"
