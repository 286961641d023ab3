// The learner's inputs as a log, and the run they make repeated without drawing.

#include "scene/InputLog.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <iterator>

#include "particles/FireRegistry.h"
#include "scene/Fire.h"
#include "scene/Fireworks.h"
#include "scene/FollowParticle.h"
#include "scene/Fountain.h"
#include "scene/SceneFrame.h"
#include "scene/SceneControls.h"

namespace {

// An index outside the scheme list, such as -1, empties the scene's colour scheme instead of being
// refused. Motion, Projection and Viewpoint pass the index on unchecked to their own functions,
// and a setting without a case here changes nothing.
void ApplyChoice(TSceneState& scene, TControlSetting setting, int index)
{
    TSceneSettings& settings = scene.SceneSettings;
    switch (setting) {
    case TControlSetting::Motion: ChooseMotion(settings, index); break;
    case TControlSetting::Projection: ChooseProjection(settings, index); break;
    case TControlSetting::Viewpoint: ChooseViewpoint(settings, index); break;
    case TControlSetting::ColourScheme:
        // The sign is tested before the cast: -1 as std::size_t would be a huge index.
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
    // A reference to the scene's own pointer, so that lighting the flame again replaces the
    // scene's system and the cut below works on the new one.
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
    // Written as a negation so that a NaN, like zero or a negative ratio, keeps the ratio now in
    // force.
    if (!(ratio > 0.0))
        ratio = target.PixelRatio;
    TPixelPoint& launch = run.Scene.SceneSettings.LaunchPoint;
    if (!run.LaunchPointPressed) {
        launch = StartLaunchPointIn(width, height, ratio);
    } else if (ratio != target.PixelRatio) {
        // Half up, as the page has always scaled it (a pressed point is never negative).
        const double scale = ratio / target.PixelRatio;
        // From ratio 1 to 1.5, a point at 121 gives 181.5, plus 0.5 is 182, and floor leaves 182.
        const auto scaled = [scale](std::int32_t pixels) {
            return static_cast<std::int32_t>(std::floor(pixels * scale + 0.5));
        };
        launch = {scaled(launch.X), scaled(launch.Y)};
    }
    // Overwritten last, because the scaling above divides by the old ratio still held here.
    target = {width, height, ratio};
}

// What a fireworks frame leaves behind besides its sparks: its point size stays in force, and the
// fountain draws with it.
void KeepFramePointSize(TSceneState& scene)
{
    if (scene.SceneSettings.ActiveExample != TExample::Fireworks)
        return;
    // Without a size from SparkPointSize, the one already in force stays.
    if (const std::optional<float> size = SparkPointSize(scene.SceneSettings))
        scene.LogicalPointSize = *size;
}

}  // namespace

// The members of run are references, so the scene, the drawn size and the pressed flag are all
// written through a const run. A true result means the input was accepted, not that something
// changed: a toggle of a setting without a box also gives true.
bool ApplySceneInput(const TInputTarget& run, const TLoggedInput& input)
{
    TSceneState& scene = run.Scene;
    TSceneSettings& settings = scene.SceneSettings;
    switch (input.Kind) {
    case TInputKind::Menu:
        // ReadEntry checks only that a menu number is an integer, so the range is held here,
        // before the cast to the enum.
        if (input.Value < 1 || input.Value > 3)
            return false;
        settings.ActiveExample = static_cast<TExample>(input.Value);
        // A followed particle is tied to its example and slot, so it cannot outlive a change of
        // example. The two value fields go back to 0 with it, and GivenControls repeats that for
        // the controls: the two must stay in step.
        scene.FollowedParticle.reset();
        settings.Value1 = 0;
        settings.Value2 = 0;
        return true;
    case TInputKind::Spin:
        // The disc count acts on the flame's particles themselves, not on a copied setting.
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
        // From now on Resize scales the launch point instead of placing it by the start rule.
        run.LaunchPointPressed = true;
        return true;
    case TInputKind::Follow:
        // Read only to learn whether the example has this slot; the record itself is not kept. On
        // a refusal the particle followed before stays followed.
        if (!ReadParticleRecord(settings.ActiveExample, input.Value, scene.FireSystem.get(),
                                scene.ChosenColourScheme()))
            return false;
        scene.FollowedParticle.emplace(settings.ActiveExample, input.Value);
        return true;
    case TInputKind::Unfollow: scene.FollowedParticle.reset(); return true;
    case TInputKind::Registry:
        // A result of SetFireParameter that converts to true counts as a refusal, hence the
        // negation; without a flame the input is refused too.
        return scene.FireSystem &&
               !SetFireParameter(*scene.FireSystem, input.Name, input.Text, TNumberNotation::Comma);
    case TInputKind::RegistryReset:
        if (scene.FireSystem)
            ResetFireRegistry(*scene.FireSystem);
        return true;
    case TInputKind::Resize: Resize(run, input.X, input.Y, input.Ratio); return true;
    case TInputKind::Frame:
        // The same two steps that end MoveSceneTick, but without AdvanceSceneTick: the frame moves
        // things on without being a tick.
        AdvanceSceneFrameMotion(settings, run.Target.Width, run.Target.Height);
        KeepFramePointSize(scene);
        return true;
    }
    return false;
}

void MoveSceneTick(TSceneState& scene, const TFrameTarget& target)
{
    AdvanceSceneTick(scene);
    AdvanceSceneFrameMotion(scene.SceneSettings, target.Width, target.Height);
    KeepFramePointSize(scene);
}

void RestartSceneWithoutDrawing(TSceneState& scene)
{
    // The sparks of the run before would still fly.
    std::fill(std::begin(Sparks), std::end(Sparks), TSpark{});
    // The flame comes before SeedFountain at the end; as the start draws on the random source in a
    // fixed order, the two must not be swapped, or the same seed could give another run.
    scene.FireSystem = CreateFireSystem();
    // Resets every setting, so the eye has to be set after it. The drawn size and the pressed flag
    // belong to TInputTarget, not to the scene, and are left as they are.
    scene.SceneSettings = TSceneSettings{};
    scene.SceneSettings.Eye = StartEye;
    scene.ColourScheme = ColourSchemeChoices.front().Scheme;
    scene.FollowedParticle.reset();
    scene.LogicalPointSize = StartPointSize;
    SeedFountain();
}

// Goes through the inputs in order, so a later value for a setting replaces an earlier one: Value1
// given as 30 and then a menu choice leaves 0. A setting no input touched has no entry in the
// maps.
TGivenControls GivenControls(std::span<const TLoggedInput> given)
{
    TGivenControls controls;
    for (const TLoggedInput& input : given) {
        switch (input.Kind) {
        case TInputKind::Spin: controls.Numbers[input.Setting] = input.Value; break;
        case TInputKind::Choice: controls.Items[input.Setting] = input.Value; break;
        // A missing entry starts at 0, so three clicks give 3, an odd count.
        case TInputKind::Toggle: ++controls.Clicks[input.Setting]; break;
        case TInputKind::Menu:
            controls.Numbers[TControlSetting::Value1] = 0;
            controls.Numbers[TControlSetting::Value2] = 0;
            break;
        default: break;
        }
    }
    return controls;
}

// The input is counted as applied at once, so TakeDue will not hand it out before a Rewind; the
// caller applies it. The returned reference holds only until the log next changes.
const TLoggedInput& TInputLog::Give(TLoggedInput input, int ticksRun)
{
    // Applied never exceeds the number of entries, so the range is valid. With five entries and
    // three applied, the last two go, the new one becomes the fourth and Applied is 4.
    Inputs.erase(Inputs.begin() + static_cast<std::ptrdiff_t>(Applied), Inputs.end());
    input.Tick = ticksRun;
    Inputs.push_back(std::move(input));
    Applied = Inputs.size();
    return Inputs.back();
}

const TLoggedInput& TInputLog::Note(TLoggedInput input, int ticksRun)
{
    input.Tick = ticksRun;
    // Placed between the applied entries and the waiting ones. With ticks 2, 5, 9 and two applied,
    // a note at 6 gives 2, 5, 6, 9 with three applied. The order holds only if ticksRun lies
    // between the neighbours' ticks.
    const auto at = Inputs.insert(Inputs.begin() + static_cast<std::ptrdiff_t>(Applied),
                                  std::move(input));
    ++Applied;
    return *at;
}

std::span<const TLoggedInput> TInputLog::TakeDue(int ticksRun)
{
    const std::size_t first = Applied;
    // Stops at the first later entry, so it relies on the entries being in tick order. With ticks
    // 0, 4, 4, 9, one applied and ticksRun 4, both entries of tick 4 are taken.
    while (Applied < Inputs.size() && Inputs[Applied].Tick <= ticksRun)
        ++Applied;
    return std::span<const TLoggedInput>(Inputs).subspan(first, Applied - first);
}

// Ticks are counted from 0 here, while the log goes on from where its Applied stands. For a run
// from the start the caller therefore rewinds the log and restarts the scene first.
void ReplayTicks(const TInputTarget& run, TInputLog& log, int ticks,
                 const std::function<void(int)>& afterTick,
                 const std::function<void(const TLoggedInput&)>& apply)
{
    for (int tick = 0; tick < ticks; ++tick) {
        // The span looks into the log's own storage, so apply must not add to or replace the log's
        // entries. With 30 ticks the last call is for 29, so an entry stamped 30 keeps waiting.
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

namespace {

// Fields are written unescaped, so a field holding either separator would be split when read back.
constexpr char EntrySeparator = '~';
constexpr char FieldSeparator = '_';

struct TKindLetter {
    TInputKind Kind;
    char Letter;
};
// Serves writing and reading alike. Each kind needs an entry, since WriteEntry uses the one it
// finds without a check, and each letter must be unique.
constexpr std::array<TKindLetter, 11> KindLetters{{
    {TInputKind::Menu, 'm'},
    {TInputKind::Spin, 's'},
    {TInputKind::Choice, 'c'},
    {TInputKind::Toggle, 't'},
    {TInputKind::Press, 'p'},
    {TInputKind::Follow, 'f'},
    {TInputKind::Unfollow, 'u'},
    {TInputKind::Registry, 'r'},
    {TInputKind::RegistryReset, 'e'},
    {TInputKind::Resize, 'z'},
    {TInputKind::Frame, 'x'},
}};

// A ratio, exactly: the shortest digits that read back as the same double are not at hand in
// every standard library this builds with, 17 significant ones are.
std::string Number(double value)
{
    // Room enough: sign, 17 digits, point and a three-digit exponent make at most 24 characters.
    std::array<char, 32> digits{};
    const int length = std::snprintf(digits.data(), digits.size(), "%.17g", value);
    return std::string(digits.data(), static_cast<std::size_t>(std::max(length, 0)));
}

std::optional<double> ReadRatio(std::string_view text)
{
    // strtod needs a terminated string, which a view does not promise.
    const std::string digits(text);
    char* end = nullptr;
    const double value = std::strtod(digits.c_str(), &end);
    // The whole text must be used up, so "1.5x" is refused; the negated comparison refuses NaN
    // along with zero and negatives.
    if (digits.empty() || end != digits.c_str() + digits.size() || !(value > 0.0))
        return std::nullopt;
    return value;
}

// Empty parts are kept: "a~~b" gives three, and an empty text gives one empty part, so the result
// is never empty. The parts are views into text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

template <typename T>
std::optional<T> ReadNumber(std::string_view text)
{
    static_assert(std::is_integral_v<T>);
    T value{};
    // from_chars takes no leading space or plus sign and reports a number too large for T;
    // comparing end with the text's end refuses "12a".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<TControlSetting> ReadSetting(std::string_view name)
{
    // Tries the settings by number, so a name can be read back only if its setting lies from 1 to
    // FireDiscs. A setting added after FireDiscs needs this bound moved.
    for (int i = 1; i <= static_cast<int>(TControlSetting::FireDiscs); ++i) {
        const auto setting = static_cast<TControlSetting>(i);
        if (name == ControlSettingName(setting))
            return setting;
    }
    return std::nullopt;
}

// Appends the entry without the separator before it, which WriteLoggedRun adds. A resize at tick
// 12 to 800 by 600 at ratio 1.5 becomes "12_z_800_600_1.5".
void WriteEntry(std::string& text, const TLoggedInput& input)
{
    const auto letter = std::find_if(KindLetters.begin(), KindLetters.end(),
                                     [&](const TKindLetter& k) { return k.Kind == input.Kind; });
    std::vector<std::string> fields{std::to_string(input.Tick), std::string(1, letter->Letter)};
    switch (input.Kind) {
    case TInputKind::Menu:
    case TInputKind::Follow: fields.push_back(std::to_string(input.Value)); break;
    case TInputKind::Spin:
    case TInputKind::Choice:
        fields.emplace_back(ControlSettingName(input.Setting));
        fields.push_back(std::to_string(input.Value));
        break;
    case TInputKind::Toggle: fields.emplace_back(ControlSettingName(input.Setting)); break;
    case TInputKind::Press:
        fields.push_back(std::to_string(input.X));
        fields.push_back(std::to_string(input.Y));
        break;
    case TInputKind::Registry:
        fields.push_back(input.Name);
        fields.push_back(input.Text);
        break;
    case TInputKind::Resize:
        fields.push_back(std::to_string(input.X));
        fields.push_back(std::to_string(input.Y));
        fields.push_back(Number(input.Ratio));
        break;
    // Unfollow, RegistryReset and Frame have no arguments: tick and letter are the whole entry.
    default: break;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += FieldSeparator;
        text += fields[i];
    }
}

std::optional<TLoggedInput> ReadEntry(std::string_view text)
{
    const std::vector<std::string_view> fields = Split(text, FieldSeparator);
    // Both checks come first, because the letter search below reads fields[1][0].
    if (fields.size() < 2 || fields[1].size() != 1)
        return std::nullopt;
    const auto letter = std::find_if(
        KindLetters.begin(), KindLetters.end(),
        [&](const TKindLetter& k) { return k.Letter == fields[1][0]; });
    const std::optional<int> tick = ReadNumber<int>(fields[0]);
    if (letter == KindLetters.end() || !tick || *tick < 0)
        return std::nullopt;
    TLoggedInput input;
    input.Tick = *tick;
    input.Kind = letter->Kind;
    // Counts the arguments after tick and letter. It stands first in each condition below, so that
    // a short entry is refused before a missing field is indexed.
    const auto want = [&](std::size_t count) { return fields.size() == 2 + count; };
    const auto whole = [&](std::size_t at, std::int32_t& into) {
        const auto value = ReadNumber<std::int32_t>(fields[at]);
        if (value)
            into = *value;
        return value.has_value();
    };
    const auto setting = [&](std::size_t at) {
        const auto found = ReadSetting(fields[at]);
        if (found)
            input.Setting = *found;
        return found.has_value();
    };
    switch (input.Kind) {
    case TInputKind::Menu:
    case TInputKind::Follow:
        if (!want(1) || !whole(2, input.Value))
            return std::nullopt;
        break;
    case TInputKind::Spin:
    case TInputKind::Choice:
        if (!want(2) || !setting(2) || !whole(3, input.Value))
            return std::nullopt;
        break;
    case TInputKind::Toggle:
        if (!want(1) || !setting(2))
            return std::nullopt;
        break;
    case TInputKind::Press:
        if (!want(2) || !whole(2, input.X) || !whole(3, input.Y))
            return std::nullopt;
        break;
    case TInputKind::Registry:
        if (!want(2))
            return std::nullopt;
        // Only the count is checked here; the name and value are judged when ApplySceneInput hands
        // them to SetFireParameter.
        input.Name = fields[2];
        input.Text = fields[3];
        break;
    case TInputKind::Resize: {
        // The ratio is read only when all three arguments are there, so a ratio found also means
        // that fields 2 and 3 exist.
        const auto ratio = want(3) ? ReadRatio(fields[4]) : std::nullopt;
        if (!ratio || !whole(2, input.X) || !whole(3, input.Y))
            return std::nullopt;
        input.Ratio = *ratio;
        break;
    }
    default:
        if (!want(0))
            return std::nullopt;
        break;
    }
    return input;
}

}  // namespace

// The inputs are written as they stand, unchecked. For ReadLoggedRun to accept the text, they must
// be in tick order and none stamped later than run.Ticks.
std::string WriteLoggedRun(const TLoggedRun& run)
{
    std::string text = std::to_string(run.Ticks);
    text += EntrySeparator;
    text += std::to_string(run.Start.Width) + FieldSeparator + std::to_string(run.Start.Height) +
            FieldSeparator + Number(run.Start.PixelRatio);
    for (const TLoggedInput& input : run.Inputs) {
        text += EntrySeparator;
        WriteEntry(text, input);
    }
    return text;
}

std::optional<TLoggedRun> ReadLoggedRun(std::string_view text)
{
    const std::vector<std::string_view> entries = Split(text, EntrySeparator);
    if (entries.size() < 2)
        return std::nullopt;
    TLoggedRun run;
    const std::optional<int> ticks = ReadNumber<int>(entries[0]);
    // The start size is written as a resize's arguments alone, so a tick and letter put before it
    // let ReadEntry check it: "640_400_1" is read as "0_z_640_400_1".
    const auto start = ReadEntry("0_z_" + std::string(entries[1]));
    if (!ticks || *ticks < 0 || !start)
        return std::nullopt;
    run.Ticks = *ticks;
    run.Start = {start->X, start->Y, start->Ratio};
    for (std::size_t i = 2; i < entries.size(); ++i) {
        const std::optional<TLoggedInput> input = ReadEntry(entries[i]);
        // Equal ticks are allowed, as several inputs may fall between two ticks, and so is the
        // last tick itself. TakeDue depends on the order kept here.
        if (!input || input->Tick > run.Ticks ||
            (!run.Inputs.empty() && input->Tick < run.Inputs.back().Tick))
            return std::nullopt;
        run.Inputs.push_back(*input);
    }
    return run;
}
