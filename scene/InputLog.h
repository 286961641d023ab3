#pragma once

// The learner's inputs to a running scene, each stamped with the ticks run before it was given,
// and the run they make, repeated from its start without drawing. The scene keeps no past of its
// own: an earlier tick is shown again by running the same inputs on the same seed up to it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scene/FrameRoad.h"
#include "scene/PanelControls.h"
#include "scene/SceneState.h"

enum class TInputKind : std::uint8_t {
    Menu,           // Value: the example's menu number, 1 to 3
    Spin,           // Setting: the field's, Value: its text as read
    Choice,         // Setting: Motion, Projection, Viewpoint or ColourScheme; Value: the item
    Toggle,         // Setting: ShowAxes or MotionEnabled
    Press,          // X, Y: the scene's device pixel from the top left
    Follow,         // Value: the slot
    Unfollow,       //
    Registry,       // Name, Text: a flame parameter as written, already found valid
    RegistryReset,  //
    Resize,         // X, Y: the scene's size in device pixels; Ratio
    // A frame drawn between ticks while running (an expose): it moves the fountain and the
    // fireworks as every advancing frame does.
    Frame,
};

struct TLoggedInput {
    int Tick = 0;
    TInputKind Kind = TInputKind::Frame;
    TControlSetting Setting = TControlSetting::None;
    std::int32_t Value = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    double Ratio = 1.0;
    std::string Name;
    std::string Text;
};

// What an input changes: the scene, the size it is drawn at (the fireworks fly within it), and
// whether a press has placed the launch point yet (until then the start rule places it anew on
// every resize).
struct TInputTarget {
    TSceneState& Scene;
    TFrameTarget& Target;
    bool& LaunchPointPressed;
};

// What the input does to the scene, the same whether the learner gives it now or a replay gives
// it again. False for one that changed nothing (a slot the example lacks).
bool ApplySceneInput(const TInputTarget& run, const TLoggedInput& input);

// One tick as an advancing frame leaves it, nothing drawn: the shared motion of the guide's data.
// The point size a fireworks frame leaves in force is kept too (LogicalPointSize); the window sets
// it in its context before it draws again.
void MoveSceneTick(TSceneState& scene, const TFrameTarget& target);

// The particles and the settings as start-up leaves them, drawn from the random source in its
// order, without a context: the start of every replay (the random source seeded again first, by
// the caller). The values the window sets after start-up are the caller's to set again.
void RestartSceneWithoutDrawing(TSceneState& scene);

// What the controls show after the inputs given, for those an input has changed: a spin edit's
// number (its text as read), a choice's item, a box's state. The menu clears the value fields.
struct TGivenControls {
    std::map<TControlSetting, std::int32_t> Numbers;
    std::map<TControlSetting, std::int32_t> Items;
    // A box's clicks since the start: an odd count changed it.
    std::map<TControlSetting, int> Clicks;
};
TGivenControls GivenControls(std::span<const TLoggedInput> given);

class TInputLog {
public:
    // An input given now, after ticksRun ticks. The entries not applied yet (the future a step
    // back left) are dropped first, as an editor's undo drops what was undone: from here the run
    // is a new one.
    const TLoggedInput& Give(TLoggedInput input, int ticksRun);

    // An input that is no choice of the learner's (a resize, a frame an expose draws), noted now
    // without dropping the future: the run onwards takes it at its tick.
    const TLoggedInput& Note(TLoggedInput input, int ticksRun);

    // The entries given after at most ticksRun ticks and not applied yet, now counted applied: what
    // a run going forward again gives before its next tick.
    std::span<const TLoggedInput> TakeDue(int ticksRun);

    // Every entry counted not applied, for a run from the start.
    void Rewind() { Applied = 0; }
    // Another run's entries in place of these, none applied.
    void Replace(std::vector<TLoggedInput> inputs)
    {
        Inputs = std::move(inputs);
        Applied = 0;
    }

    std::span<const TLoggedInput> Entries() const { return Inputs; }
    // Whether entries wait to be applied: a step back left a future.
    bool HasFuture() const { return Applied < Inputs.size(); }
    std::span<const TLoggedInput> AppliedEntries() const
    {
        return std::span<const TLoggedInput>(Inputs).first(Applied);
    }
    // The tick the furthest entry was given at, or 0.
    int LastTick() const { return Inputs.empty() ? 0 : Inputs.back().Tick; }

private:
    std::vector<TLoggedInput> Inputs;
    std::size_t Applied = 0;
};

// The run the log makes from a restarted scene, up to `ticks` ticks, nothing drawn: before each
// tick the inputs given after the ticks run so far, each by apply (ApplySceneInput where none is
// given: a window with more to do for an input passes its own), then the tick's motion;
// afterTick(n) is called after the nth. The entries given after the last tick stay unapplied.
void ReplayTicks(const TInputTarget& run, TInputLog& log, int ticks,
                 const std::function<void(int)>& afterTick,
                 const std::function<void(const TLoggedInput&)>& apply = {});

// A run as an address carries it: the ticks run, the size the scene started at, and the inputs
// up to there, in a text of the letters and digits an address keeps unescaped but for a
// registry value's own characters:
//   "30~640_400_1~0_m_1~4_s_Value1_30~4_p_120_80~9_r_PLife_1,5"
// entries parted by '~', an entry's fields by '_': its tick, a letter for its kind (m menu,
// s spin, c choice, t toggle, p press, f follow, u unfollow, r registry, e registry reset,
// z resize, x frame), then its arguments (a setting by ControlSettingName).
struct TLoggedRun {
    int Ticks = 0;
    TFrameTarget Start{0, 0, 1.0};
    std::vector<TLoggedInput> Inputs;
};
std::string WriteLoggedRun(const TLoggedRun& run);
// Nothing for a text WriteLoggedRun does not write: a field missing, too many, a number that is
// none, an unknown kind or setting, entries out of the order of their ticks or after the last.
std::optional<TLoggedRun> ReadLoggedRun(std::string_view text);
