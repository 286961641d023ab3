// The learner's inputs as a log, and the run they make repeated without drawing.

#include "scene/InputLog.h"

#include <algorithm>
#include <iterator>

#include "particles/FireRegistry.h"
#include "scene/Fire.h"
#include "scene/Fireworks.h"
#include "scene/FollowParticle.h"
#include "scene/Fountain.h"
#include "scene/SceneControls.h"

namespace {

void ApplyChoice(TSceneState& scene, TControlSetting setting, int index)
{
    TSceneSettings& settings = scene.SceneSettings;
    switch (setting) {
    case TControlSetting::Motion: ChooseMotion(settings, index); break;
    case TControlSetting::Projection: ChooseProjection(settings, index); break;
    case TControlSetting::Viewpoint: ChooseViewpoint(settings, index); break;
    case TControlSetting::ColourScheme:
        if (index >= 0 && index < static_cast<int>(ColourSchemeChoices.size()))
            scene.ColourScheme = ColourSchemeChoices[static_cast<std::size_t>(index)].Scheme;
        else
            scene.ColourScheme.reset();
        break;
    default: break;
    }
}

// Fewer discs than now: the later ones go, each kept disc keeps its life. More: the flame is lit
// again as at start-up and cut to count, since discs taken away are gone.
void KeepFireDiscs(TSceneState& scene, std::int32_t text)
{
    std::unique_ptr<TParticleSystem>& flame = scene.FireSystem;
    if (!flame)
        return;
    const int count = SpinValueInForce(TControlSetting::FireDiscs, text);
    if (static_cast<std::size_t>(count) > flame->Particles.size())
        flame = CreateFireSystem();
    KeepFirstFireDiscs(*flame, count);
}

// The size drawn at from now on; until the first press the launch point follows the start rule
// for it, after one a new ratio keeps the pressed point at its place on the page.
void Resize(const TInputTarget& run, std::int32_t width, std::int32_t height, double ratio)
{
    TFrameTarget& target = run.Target;
    if (!(ratio > 0.0))
        ratio = target.PixelRatio;
    TPixelPoint& launch = run.Scene.SceneSettings.LaunchPoint;
    if (!run.LaunchPointPressed) {
        launch = StartLaunchPointIn(width, height, ratio);
    } else if (ratio != target.PixelRatio) {
        const double scale = ratio / target.PixelRatio;
        launch = {static_cast<std::int32_t>(launch.X * scale + 0.5),
                  static_cast<std::int32_t>(launch.Y * scale + 0.5)};
    }
    target = {width, height, ratio};
}

}  // namespace

bool ApplySceneInput(const TInputTarget& run, const TLoggedInput& input)
{
    TSceneState& scene = run.Scene;
    TSceneSettings& settings = scene.SceneSettings;
    switch (input.Kind) {
    case TInputKind::Menu:
        if (input.Value < 1 || input.Value > 3)
            return false;
        settings.ActiveExample = static_cast<TExample>(input.Value);
        scene.FollowedParticle.reset();
        settings.Value1 = 0;
        settings.Value2 = 0;
        return true;
    case TInputKind::Spin:
        if (input.Setting == TControlSetting::FireDiscs)
            KeepFireDiscs(scene, input.Value);
        else
            CopySpinValue(settings, input.Setting, input.Value);
        return true;
    case TInputKind::Choice: ApplyChoice(scene, input.Setting, input.Value); return true;
    case TInputKind::Toggle:
        if (input.Setting == TControlSetting::ShowAxes)
            ToggleAxes(settings);
        else if (input.Setting == TControlSetting::MotionEnabled)
            ToggleMotion(settings);
        return true;
    case TInputKind::Press:
        settings.LaunchPoint = {input.X, input.Y};
        run.LaunchPointPressed = true;
        return true;
    case TInputKind::Follow:
        if (!ReadParticleRecord(settings.ActiveExample, input.Value, scene.FireSystem.get(),
                                scene.ChosenColourScheme()))
            return false;
        scene.FollowedParticle.emplace(settings.ActiveExample, input.Value);
        return true;
    case TInputKind::Unfollow: scene.FollowedParticle.reset(); return true;
    case TInputKind::Registry:
        return scene.FireSystem &&
               !SetFireParameter(*scene.FireSystem, input.Name, input.Text, TNumberNotation::Comma);
    case TInputKind::RegistryReset:
        if (scene.FireSystem)
            ResetFireRegistry(*scene.FireSystem);
        return true;
    case TInputKind::Resize: Resize(run, input.X, input.Y, input.Ratio); return true;
    case TInputKind::Frame:
        AdvanceSceneFrameMotion(settings, run.Target.Width, run.Target.Height);
        return true;
    }
    return false;
}

void MoveSceneTick(TSceneState& scene, const TFrameTarget& target)
{
    AdvanceSceneTick(scene);
    AdvanceSceneFrameMotion(scene.SceneSettings, target.Width, target.Height);
}

void RestartSceneWithoutDrawing(TSceneState& scene)
{
    // The sparks of the run before would still fly.
    std::fill(std::begin(Sparks), std::end(Sparks), TSpark{});
    scene.FireSystem = CreateFireSystem();
    scene.SceneSettings = TSceneSettings{};
    scene.SceneSettings.Eye = StartEye;
    scene.ColourScheme = ColourSchemeChoices.front().Scheme;
    scene.FollowedParticle.reset();
    SeedFountain();
}

TGivenControls GivenControls(std::span<const TLoggedInput> given)
{
    TGivenControls controls;
    for (const TLoggedInput& input : given) {
        switch (input.Kind) {
        case TInputKind::Spin: controls.Numbers[input.Setting] = input.Value; break;
        case TInputKind::Choice: controls.Items[input.Setting] = input.Value; break;
        case TInputKind::Toggle: ++controls.Clicks[input.Setting]; break;
        case TInputKind::Menu:
            controls.Numbers[TControlSetting::Value1] = 0;
            controls.Numbers[TControlSetting::Value2] = 0;
            controls.Numbers[TControlSetting::None] = 0;
            break;
        default: break;
        }
    }
    return controls;
}

const TLoggedInput& TInputLog::Give(TLoggedInput input, int ticksRun)
{
    Inputs.erase(Inputs.begin() + static_cast<std::ptrdiff_t>(Applied), Inputs.end());
    input.Tick = ticksRun;
    Inputs.push_back(std::move(input));
    Applied = Inputs.size();
    return Inputs.back();
}

std::span<const TLoggedInput> TInputLog::TakeDue(int ticksRun)
{
    const std::size_t first = Applied;
    while (Applied < Inputs.size() && Inputs[Applied].Tick <= ticksRun)
        ++Applied;
    return std::span<const TLoggedInput>(Inputs).subspan(first, Applied - first);
}

void ReplayTicks(const TInputTarget& run, TInputLog& log, int ticks,
                 const std::function<void(int)>& afterTick,
                 const std::function<void(const TLoggedInput&)>& apply)
{
    for (int tick = 0; tick < ticks; ++tick) {
        for (const TLoggedInput& input : log.TakeDue(tick)) {
            if (apply)
                apply(input);
            else
                ApplySceneInput(run, input);
        }
        MoveSceneTick(run.Scene, run.Target);
        if (afterTick)
            afterTick(tick + 1);
    }
}
