// The browser edition's program: the scene of the desktop window, driven by the page
// (web/page.js), which owns the menu, the panels and the timer and calls these functions. Every
// frame is drawn by the frame road both editions share.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <GLCalls.h>
#include <GLLayer.h>
#include <emscripten/emscripten.h>

#include "math/SeededRandom.h"
#include "particles/FireParticles.h"
#include "particles/FireRegistry.h"
#include "render/FloatingPoint.h"
#include "render/FrameGroups.h"
#include "render/GLTools.h"
#include "render/web/PageFonts.h"
#include "scene/ColourSchemes.h"
#include "scene/Fire.h"
#include "scene/FollowParticle.h"
#include "scene/FollowedLife.h"
#include "scene/FrameRoad.h"
#include "scene/InputLog.h"
#include "scene/JsonWriter.h"
#include "scene/Layout.h"
#include "scene/PanelControls.h"
#include "scene/ParticleRecordText.h"
#include "scene/ParticleView.h"
#include "scene/SceneControls.h"
#include "scene/SpinText.h"
#include "scene/TextEncoding.h"
#include "web/Address.h"

namespace {

// The scene as the desktop's window holds it, and what only the page holds around it.
struct TPageScene {
    TSceneState Scene;
    TFrameTarget Target{0, 0, 1.0};
    bool FireworksPanelShown = false;
    std::optional<TSeededRandomSource> SeededRandom;
    std::vector<std::uint8_t> Frame;
    // Paused, a frame the page must draw (a resize, a turn, a control changed) shows the state
    // as it is: drawing a frame would otherwise step the fountain and the fireworks.
    bool Paused = false;
    // The followed particle's record at the latest observation, and the tick its slot was last
    // born again in since it is followed: what the page's record panel shows.
    std::optional<TParticleRecord> FollowedRecord;
    std::optional<int> FollowedRebornAt;
    // Its lives so far, plotted and listed beside the record.
    TFollowedLives FollowedLives;
    int TicksRun = 0;
    // Until the first press the launch point is the start rule's for the scene's size of the
    // moment, so that a turned phone or a resized window launches where a page opened at that
    // size would.
    bool LaunchPointPressed = false;
    // While the frame's calls are open: the frame as recorded, its groups, and the view its
    // particles were drawn under (a cut frame would leave another).
    bool CallsOpen = false;
    std::vector<TFrameGroupRecord> FrameGroups;
    TDrawnView RecordedView{};
    // The state in force at the picture last cut, and its number of calls: a step reads the
    // state of the call it has just drawn, and replaying the frame again for it would cost
    // as much as the picture. Forgotten whenever a frame is drawn whole.
    std::optional<std::pair<std::size_t, TStateInForce>> CutState;
    // What a replay starts from: the seed, the size the page started at, and every input since,
    // at its tick. ReachedTick: the furthest tick of the run, which a step back can return to.
    std::optional<std::uint64_t> Seed;
    TFrameTarget StartTarget{0, 0, 1.0};
    TInputLog Log;
    int ReachedTick = 0;
    // Whether the page's own account of the ticks and presses since the menu command no longer
    // holds: a new input has dropped a future a step back left, or the run came from an address.
    bool RunNotOwnAccount = false;
};

TPageScene* Page = nullptr;

std::u16string_view Text(const char16_t* text, int length)
{
    return text && length > 0 ? std::u16string_view(text, static_cast<std::size_t>(length))
                              : std::u16string_view();
}

std::optional<std::uint64_t> ReadSeed(const char* digits)
{
    if (!digits || !*digits)
        return std::nullopt;
    const std::string_view text(digits);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void ObserveFollowed(TPageScene& page)
{
    TSceneState& scene = page.Scene;
    if (!scene.FollowedParticle)
        return;
    const TFollowedParticle::TObservation seen = scene.FollowedParticle->Observe(
        scene.SceneSettings, scene.FireSystem.get(), scene.ChosenColourScheme());
    page.FollowedRecord = seen.Record;
    if (seen.Reborn)
        page.FollowedRebornAt = page.TicksRun;
    page.FollowedLives.Observe(page.TicksRun, seen.Record, seen.Reborn);
}

void DrawFrame(TPageScene& page, TFrameMotion motion)
{
    page.CutState.reset();
    DrawSceneFrame(page.Scene, page.Target, motion);
    if (const std::optional<bool> shown = FireworksPanelShown(
            page.Scene.SceneSettings.ActiveExample))
        page.FireworksPanelShown = *shown;
    FlushGL();
}

// The scene's two fonts, from the glyphs stored for the ratio; refilled in place for another.
void RemakePageFonts(const TSceneFonts& fonts, double pixelRatio)
{
    BuildStoredFont(fonts.Small, SmallFontSize, pixelRatio);
    BuildStoredFont(fonts.Large, LargeFontSize, pixelRatio);
}

TSceneFonts MakePageFonts(double pixelRatio)
{
    DrawFontListsFromGlyphs();
    const TSceneFonts fonts{glGenLists(FontListCount), glGenLists(FontListCount)};
    RemakePageFonts(fonts, pixelRatio);
    return fonts;
}

// The text an export answers with, in one buffer for all of them: valid until the next export
// that returns text. The page's calls (cwrap's "string") copy it into a JavaScript string as
// they return. FunkPanelControls and FunkParticleRecordRows alone answer from text of their
// own, which never changes.
const char* Answer(std::string text)
{
    static std::string answer;
    answer = std::move(text);
    return answer.c_str();
}

void Unfollow(TPageScene& page)
{
    page.Scene.FollowedParticle.reset();
    page.FollowedRecord.reset();
    page.FollowedRebornAt.reset();
    page.FollowedLives.Clear();
}

TLoggedInput Input(TInputKind kind, TControlSetting setting = TControlSetting::None,
                   std::int32_t value = 0)
{
    TLoggedInput input;
    input.Kind = kind;
    input.Setting = setting;
    input.Value = value;
    return input;
}

TInputTarget Run(TPageScene& page) { return {page.Scene, page.Target, page.LaunchPointPressed}; }

// An input, given now or again by a replay: the scene's part, then what the page holds around
// it (the record of a particle no longer followed, the first observation of a new one).
bool ApplyPageInput(TPageScene& page, const TLoggedInput& input)
{
    if (!ApplySceneInput(Run(page), input))
        return false;
    if (input.Kind == TInputKind::Menu || input.Kind == TInputKind::Unfollow) {
        Unfollow(page);
    } else if (input.Kind == TInputKind::Follow) {
        page.FollowedRebornAt.reset();
        page.FollowedLives.Clear();
        ObserveFollowed(page);
    }
    return true;
}

// An input the learner gives now: written into the log at the tick run, which ends a future a
// step back left, and applied.
bool Give(TPageScene& page, TLoggedInput input)
{
    page.RunNotOwnAccount = page.RunNotOwnAccount || page.Log.HasFuture();
    page.ReachedTick = page.TicksRun;
    return ApplyPageInput(page, page.Log.Give(std::move(input), page.TicksRun));
}

// Follows slot of the example shown from now on, observed at once so that its record and the
// first place of its trail are there before the next tick; false for a slot it does not have.
bool FollowSlot(TPageScene& page, std::int32_t slot)
{
    TSceneState& scene = page.Scene;
    const TExample example = scene.SceneSettings.ActiveExample;
    if (!ReadParticleRecord(example, slot, scene.FireSystem.get(), scene.ChosenColourScheme()))
        return false;
    Give(page, Input(TInputKind::Follow, TControlSetting::None, slot));
    // The mark shows at once, and nothing moves for it: the page may be paused.
    DrawFrame(page, TFrameMotion::Redraw);
    return true;
}

// The settings the page's window sets after start-up, for the scene's size.
void SetPageStart(TPageScene& page)
{
    TSceneSettings& settings = page.Scene.SceneSettings;
    settings.Speed = StartSpeed;
    settings.SparkCount = StartSparkCount;
    settings.SparkSize = StartSparkSize;
    settings.FlightRange = StartFlightRange;
    settings.FlightSpeed = StartFlightSpeed;
    const TFrameTarget& start = page.StartTarget;
    settings.LaunchPoint = StartLaunchPointIn(start.Width, start.Height, start.PixelRatio);
}

const char* FireParameterKindName(TFireParameterKind kind)
{
    switch (kind) {
    case TFireParameterKind::Number: return "number";
    case TFireParameterKind::Whole: return "whole";
    case TFireParameterKind::Vector: return "vector";
    }
    return "";
}

// The frame on screen drawn again, without motion, with each call written down and the groups
// its marks and blocks make.
void RecordFrameCalls(TPageScene& page)
{
    // Once the browser has shown the canvas its drawing buffer is cleared: drawn again first,
    // the picture under the recorded frame is the one on screen, not a blank.
    DrawFrame(page, TFrameMotion::Redraw);
    KeepLayerState();
    TFrameGroupCollector collector(&HeardCallCount);
    FrameGroupListener = &collector;
    StartRecordingCalls();
    DrawFrame(page, TFrameMotion::Redraw);
    StopHearingCalls();
    FrameGroupListener = nullptr;
    for (const TRecordedBlock& block : RecordedBlocks())
        collector.AddBlock(static_cast<std::int64_t>(block.First),
                           static_cast<std::int64_t>(block.Last), block.Mode);
    page.FrameGroups = collector.Finish();
    page.RecordedView = ParticleView;
}

// The recorded frame drawn again from its start, its first `calls` calls made and no other.
// Drawing nothing, it leaves the picture shown as it is.
void CutFrame(TPageScene& page, std::size_t calls, bool drawing)
{
    RestoreLayerState();
    // Once the frame's own clear has covered the canvas, nothing of the picture under it
    // shows: the copy back is needed only for a cut before that clear.
    const std::optional<std::size_t> covered = CoveringClearCall();
    if (drawing && !(covered && *covered < calls))
        RestoreKeptColour();
    StartCuttingCalls(calls, drawing);
    DrawSceneFrame(page.Scene, page.Target, TFrameMotion::Redraw);
    StopHearingCalls();
    if (drawing) {
        const TStateInForce state = StateInForce();
        page.CutState.emplace(calls, state);
        // Cut inside glBegin/glEnd: the block ended where it was cut, so that the picture
        // holds its vertices so far and the blocks batched with them before.
        if (state.InsideBegin)
            glEnd();
        FlushGL();
    }
    ParticleView = page.RecordedView;
}

// The calls after which a pixel may have changed: each block's glEnd and each clear.
std::vector<std::size_t> DrawingCalls(const TPageScene& page)
{
    std::vector<std::size_t> calls;
    for (const TFrameGroupRecord& group : page.FrameGroups) {
        if (group.Kind == TFrameGroupKind::Block)
            calls.push_back(static_cast<std::size_t>(group.Last));
    }
    const std::vector<std::string>& recorded = RecordedCalls();
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        if (recorded[i].starts_with("glClear("))
            calls.push_back(i);
    }
    std::sort(calls.begin(), calls.end());
    return calls;
}

// The innermost group holding the call: a block if it lies in one.
std::int32_t GroupOfCall(const TPageScene& page, std::size_t call)
{
    std::int32_t found = -1;
    const auto at = static_cast<std::int64_t>(call);
    for (std::size_t i = 0; i < page.FrameGroups.size(); ++i) {
        const TFrameGroupRecord& group = page.FrameGroups[i];
        if (group.First <= at && at <= group.Last)
            found = static_cast<std::int32_t>(i);
    }
    return found;
}

void CloseFrameCalls(TPageScene& page)
{
    if (!page.CallsOpen)
        return;
    page.CallsOpen = false;
    page.FrameGroups.clear();
    RestoreLayerState();
    RestoreKeptColour();
    DrawFrame(page, TFrameMotion::Redraw);
}

}  // namespace

extern "C" {

// seed: the random source's seed as decimal digits (0 to 2^64 - 1, more than a JavaScript number
// holds exactly), or null or empty for the clock.
EMSCRIPTEN_KEEPALIVE int FunkStart(int width, int height, double ratio, const char* seed)
{
    if (Page)
        return 1;
    MaskFloatingPointExceptions();
    if (!CreateWebGLContext("#scene"))
        return 0;
    Page = new TPageScene;
    TPageScene& page = *Page;
    page.Seed = ReadSeed(seed);
    if (page.Seed)
        page.SeededRandom.emplace(*page.Seed);
    page.Target = {width, height, ratio > 0.0 ? ratio : 1.0};
    page.StartTarget = page.Target;
    page.Scene.Fonts = MakePageFonts(page.Target.PixelRatio);

    StartScene(page.Scene, page.Target.PixelRatio);
    SetPageStart(page);
    return 1;
}

EMSCRIPTEN_KEEPALIVE void FunkResize(int width, int height, double ratio)
{
    if (!Page)
        return;
    TPageScene& page = *Page;
    if (!(ratio > 0.0))
        ratio = page.Target.PixelRatio;
    if (ratio != page.Target.PixelRatio) {
        RemakePageFonts(page.Scene.Fonts, ratio);
        glPointSize(ToDevicePixels(page.Scene.LogicalPointSize, ratio));
    }
    // The fireworks fly within the scene's size, so a replay needs each size at its tick; a
    // window turned while the past is shown keeps the run's future.
    TLoggedInput resize = Input(TInputKind::Resize);
    resize.X = width;
    resize.Y = height;
    resize.Ratio = ratio;
    ApplyPageInput(page, page.Log.Note(std::move(resize), page.TicksRun));
}

EMSCRIPTEN_KEEPALIVE void FunkPaint()
{
    if (!Page)
        return;
    TPageScene& page = *Page;
    CloseFrameCalls(page);
    if (page.Paused) {
        DrawFrame(page, TFrameMotion::Redraw);
        return;
    }
    // A frame between ticks moves the fountain and the fireworks: part of the run to replay.
    page.Log.Note(Input(TInputKind::Frame), page.TicksRun);
    DrawFrame(page, TFrameMotion::Advance);
}

// The one tick: the timer's, a single step's and the address's ticks all come here, so
// that N steps and N timer ticks draw the same frame.
EMSCRIPTEN_KEEPALIVE void FunkTick()
{
    if (!Page)
        return;
    TPageScene& page = *Page;
    // A tick moves on from the frame as it was, not from a cut one.
    CloseFrameCalls(page);
    // After a step back, the inputs of the run stepped back through come again at their ticks.
    for (const TLoggedInput& input : page.Log.TakeDue(page.TicksRun))
        ApplyPageInput(page, input);
    AdvanceSceneTick(page.Scene);
    DrawFrame(page, TFrameMotion::Advance);
    ++page.TicksRun;
    page.ReachedTick = std::max(page.ReachedTick, page.TicksRun);
    ObserveFollowed(page);
}

// The run shown again as it was after `tick` ticks (1 to the furthest tick reached): the scene
// started again from the seed and the start's size, the log's inputs given again at their ticks,
// every tick but the last moved without drawing, the last drawn as it was drawn. The ticks and
// inputs after it are kept, so that ticks from here go the same way again, until a new input is
// given. A resize since is not undone: the frame is drawn at the scene's size now. The start
// before the first tick is no frame of the run. False, and nothing changed, without a seed to
// start from or a tick run.
EMSCRIPTEN_KEEPALIVE int FunkReplayTo(int tick)
{
    if (!Page || !Page->Seed || Page->ReachedTick < 1)
        return 0;
    TPageScene& page = *Page;
    CloseFrameCalls(page);
    tick = std::clamp(tick, 1, page.ReachedTick);
    const TFrameTarget drawnAt = page.Target;
    page.SeededRandom.reset();
    page.SeededRandom.emplace(*page.Seed);
    RestartSceneWithoutDrawing(page.Scene);
    page.Target = page.StartTarget;
    SetPageStart(page);
    page.LaunchPointPressed = false;
    Unfollow(page);
    page.TicksRun = 0;
    page.Log.Rewind();
    const auto observe = [&page](int ticks) {
        page.TicksRun = ticks;
        ObserveFollowed(page);
    };
    const auto apply = [&page](const TLoggedInput& input) { ApplyPageInput(page, input); };
    ReplayTicks(Run(page), page.Log, tick - 1, observe, apply);
    for (const TLoggedInput& input : page.Log.TakeDue(page.TicksRun))
        ApplyPageInput(page, input);
    page.Target = drawnAt;
    // The fountain draws with the point size the replayed run's last fireworks frame left.
    glPointSize(ToDevicePixels(page.Scene.LogicalPointSize, page.Target.PixelRatio));
    AdvanceSceneTick(page.Scene);
    DrawFrame(page, TFrameMotion::Advance);
    observe(tick);
    return 1;
}

// The run to the tick on screen as an address carries it (WriteLoggedRun), an Answer: the inputs
// given up to the state shown, from the size the page started at.
EMSCRIPTEN_KEEPALIVE const char* FunkInputLog()
{
    if (!Page)
        return Answer({});
    const TPageScene& page = *Page;
    const std::span<const TLoggedInput> shown = page.Log.AppliedEntries();
    return Answer(WriteLoggedRun(
        {page.TicksRun, page.StartTarget, std::vector<TLoggedInput>(shown.begin(), shown.end())}));
}

// Whether the address's own words would open another state than the one on screen: they name
// the example with its ticks, the controls and the registry as they are, the followed particle
// and the presses since the last menu command, all as given straight after it. Any other input
// after that command, ticks run before it, or a step back, needs the run itself in the address.
EMSCRIPTEN_KEEPALIVE int FunkInputLogNeeded()
{
    if (!Page)
        return 0;
    // In the past, on a run cut there or opened from an address, the page's own account of the
    // ticks and presses since the menu command is not the state shown.
    if (Page->TicksRun < Page->ReachedTick || Page->RunNotOwnAccount)
        return 1;
    const std::span<const TLoggedInput> shown = Page->Log.AppliedEntries();
    const auto menu = std::find_if(shown.rbegin(), shown.rend(), [](const TLoggedInput& input) {
        return input.Kind == TInputKind::Menu;
    });
    const int menuTick = menu == shown.rend() ? 0 : menu->Tick;
    if (menuTick > 0)
        return 1;
    const auto afterMenu = menu == shown.rend() ? shown.begin() : menu.base();
    for (auto input = shown.begin(); input != shown.end(); ++input) {
        const bool press = input->Kind == TInputKind::Press;
        if ((input->Tick > menuTick && !press) || (press && input < afterMenu))
            return 1;
    }
    return 0;
}

// Opens the run an address carries (FunkInputLog's text): the page started again from that
// start's size, the inputs put in the log in place of any given, the run replayed to its ticks
// and the inputs given after its last tick applied, as they were on screen. False, and nothing
// changed, for a text FunkInputLog does not write.
EMSCRIPTEN_KEEPALIVE int FunkLoadInputLog(const char* text)
{
    const std::optional<TLoggedRun> run = text ? ReadLoggedRun(text) : std::nullopt;
    if (!Page || !Page->Seed || !run)
        return 0;
    TPageScene& page = *Page;
    page.StartTarget = run->Start;
    page.Log.Replace(run->Inputs);
    page.ReachedTick = run->Ticks;
    page.RunNotOwnAccount = true;
    FunkReplayTo(run->Ticks);
    for (const TLoggedInput& input : page.Log.TakeDue(page.TicksRun))
        ApplyPageInput(page, input);
    DrawFrame(page, TFrameMotion::Redraw);
    return 1;
}

// What the panels' controls show at the tick on screen, as the inputs given up to it left them,
// JSON (an Answer): {"SpinEdit1": 5, "RadioGroup2": 1, "CheckBox1": true, "colours": 3, ...}
// by element id ("colours": the scheme buttons' chosen item, -1 for none): a spin edit's number,
// a radio group's item, a box checked or not; the controls no input has changed are left out.
EMSCRIPTEN_KEEPALIVE const char* FunkControlsGiven()
{
    TJsonWriter json;
    json.BeginObject();
    if (Page) {
        const TGivenControls given = GivenControls(Page->Log.AppliedEntries());
        for (const TPanelControl& control : PanelControls()) {
            const TControlSetting setting = control.Writes;
            if (control.Kind == TControlKind::SpinEdit && given.Numbers.contains(setting)) {
                json.Key(control.Name).Integer(given.Numbers.at(setting));
            } else if (control.Kind == TControlKind::RadioGroup && given.Items.contains(setting)) {
                json.Key(control.Name).Integer(given.Items.at(setting));
            } else if (control.Kind == TControlKind::CheckBox && given.Clicks.contains(setting)) {
                json.Key(control.Name)
                    .Bool((control.Start != 0) != (given.Clicks.at(setting) % 2 != 0));
            }
        }
        if (given.Items.contains(TControlSetting::ColourScheme))
            json.Key("colours").Integer(given.Items.at(TControlSetting::ColourScheme));
    }
    json.EndObject();
    return Answer(json.Text());
}

// The ticks run to the frame on screen, and the furthest tick of the run (past it after a step
// back): out[0], out[1].
EMSCRIPTEN_KEEPALIVE void FunkReplayRange(int* out)
{
    out[0] = Page ? Page->TicksRun : 0;
    out[1] = Page ? Page->ReachedTick : 0;
}

EMSCRIPTEN_KEEPALIVE void FunkSetPaused(int paused)
{
    if (Page)
        Page->Paused = paused != 0;
}

EMSCRIPTEN_KEEPALIVE void FunkMenu(int example)
{
    if (Page && example >= 1 && example <= 3)
        Give(*Page, Input(TInputKind::Menu, TControlSetting::None, example));
}

// Only the first count discs of the flame (1 to 500), as the picture tool's --fire-discs keeps
// them: pictures of how their light adds up; not a control of the desktop window. Fewer discs
// than now: the later ones go, each disc kept keeps its life. More: the flame is lit again as at
// start-up (born and warmed up) and cut to count, since discs taken away are gone.
EMSCRIPTEN_KEEPALIVE void FunkFireDiscs(int count)
{
    if (Page && Page->Scene.FireSystem)
        Give(*Page, Input(TInputKind::Spin, TControlSetting::FireDiscs, count));
}

EMSCRIPTEN_KEEPALIVE void FunkPress(int x, int y)
{
    if (!Page)
        return;
    TLoggedInput press = Input(TInputKind::Press);
    press.X = x;
    press.Y = y;
    Give(*Page, press);
}

// A press with following on, at the scene's device pixel (x, y) from the top left: the particle
// drawn nearest to the pixel's middle, within PickReach, is followed. Its slot, or -1 when
// nothing is drawn that near (what was followed stays followed). The reach is a finger's, in
// the page's CSS px, of which a device pixel is 1 / pageRatio: a scene drawn with more logical
// pixels than CSS ones (FunkTextRatio) keeps it.
EMSCRIPTEN_KEEPALIVE int FunkPick(int x, int y, double pageRatio)
{
    if (!Page)
        return -1;
    TPageScene& page = *Page;
    const auto places = DrawnParticlePlaces(page.Scene.SceneSettings, page.Scene.FireSystem.get());
    const std::optional<std::int32_t> slot = PickNearestParticle(
        places, ParticleView, x + 0.5, page.Target.Height - (y + 0.5),
        PickReach * (pageRatio > 0.0 ? pageRatio : page.Target.PixelRatio));
    return slot && FollowSlot(page, *slot) ? *slot : -1;
}

EMSCRIPTEN_KEEPALIVE int FunkFollowSlot(int slot) { return Page && FollowSlot(*Page, slot); }

EMSCRIPTEN_KEEPALIVE void FunkUnfollow()
{
    if (Page)
        Give(*Page, Input(TInputKind::Unfollow));
}

// The followed particle as the record panel shows it, JSON (an Answer): null while nothing is
// followed, else
//   {"slot": 17, "tick": 42, "reborn": 40 or null, "record": ParticleRecordJson's or null}
// tick: the ticks run so far; reborn: the latest tick its slot was born again in.
EMSCRIPTEN_KEEPALIVE const char* FunkFollowed()
{
    TJsonWriter json(ParticleRecordSpacing);
    if (!Page || !Page->Scene.FollowedParticle) {
        json.Null();
    } else {
        const TPageScene& page = *Page;
        json.BeginObject();
        json.Key("slot").Integer(page.Scene.FollowedParticle->Slot());
        json.Key("tick").Integer(page.TicksRun);
        json.Key("reborn");
        if (page.FollowedRebornAt)
            json.Integer(*page.FollowedRebornAt);
        else
            json.Null();
        json.Key("record");
        if (page.FollowedRecord)
            WriteParticleRecord(json, *page.FollowedRecord);
        else
            json.Null();
        json.EndObject();
    }
    return Answer(json.Text());
}

// The followed particle's current life and the one before, tick by tick, as
// WriteFollowedLives writes them (an Answer); null while nothing is followed.
EMSCRIPTEN_KEEPALIVE const char* FunkFollowedLife()
{
    TJsonWriter json;
    if (!Page || !Page->Scene.FollowedParticle) {
        json.Null();
    } else {
        TSceneState& scene = Page->Scene;
        WriteFollowedLives(json, Page->FollowedLives, scene.FollowedParticle->Example(),
                           scene.ChosenColourScheme());
    }
    return Answer(json.Text());
}

// The record panel's rows for each kind of record (ParticleRecordRowsJson), which never change.
EMSCRIPTEN_KEEPALIVE const char* FunkParticleRecordRows()
{
    static const std::string answer = ParticleRecordRowsJson();
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void FunkMotionChoice(int index)
{
    if (Page)
        Give(*Page, Input(TInputKind::Choice, TControlSetting::Motion, index));
}

EMSCRIPTEN_KEEPALIVE void FunkProjectionChoice(int index)
{
    if (Page)
        Give(*Page, Input(TInputKind::Choice, TControlSetting::Projection, index));
}

EMSCRIPTEN_KEEPALIVE void FunkViewpointChoice(int index)
{
    if (Page)
        Give(*Page, Input(TInputKind::Choice, TControlSetting::Viewpoint, index));
}

EMSCRIPTEN_KEEPALIVE int FunkAxesClicked()
{
    return Page && Give(*Page, Input(TInputKind::Toggle, TControlSetting::ShowAxes)) &&
                   Page->Scene.SceneSettings.ShowAxes
               ? 1
               : 0;
}

EMSCRIPTEN_KEEPALIVE void FunkMotionClicked()
{
    if (Page)
        Give(*Page, Input(TInputKind::Toggle, TControlSetting::MotionEnabled));
}

EMSCRIPTEN_KEEPALIVE void FunkColourScheme(int index)
{
    if (Page)
        Give(*Page, Input(TInputKind::Choice, TControlSetting::ColourScheme, index));
}

// A spin edit's text changed: its value goes where the panels' table says the control of that
// name (the element's id) writes it. A name the table lacks changes nothing.
EMSCRIPTEN_KEEPALIVE void FunkSpin(const char* name, const char16_t* text, int length)
{
    const TPanelControl* control = Page && name ? FindPanelControl(name) : nullptr;
    // Wert3 writes no setting: nothing to log or to change.
    if (!control || control->Writes == TControlSetting::None)
        return;
    const std::int32_t value = ParseSpinText(Text(text, length));
    if (control->Writes == TControlSetting::FireDiscs)
        FunkFireDiscs(value);
    else
        Give(*Page, Input(TInputKind::Spin, control->Writes, value));
}

// The panels' table, from which the desktop's panels are made, as JSON, valid for as long as
// the module runs:
//   {"controls": [{"name": "RadioGroup1", "box": null, "caption": "Bewegungen", "hint": "",
//                  "start": 0, "items": ["keine Bewegung", ...]}, ...]}
// name: the element's id; box: [left, top, width, height] in CSS px of the parent, null for a
// group the layout rule places; start: a spin edit's value, 1 for a checked box or button, a
// radio group's chosen item; items: a radio group's, from the top. Rows in the desktop's order
// of creation, the page's own after them; texts are UTF-8, as the page is.
EMSCRIPTEN_KEEPALIVE const char* FunkPanelControls()
{
    static const std::string answer = [] {
        TJsonWriter json;
        json.BeginObject().Key("controls").BeginArray();
        for (const TPanelControl& control : PanelControls()) {
            json.BeginObject().Key("name").String(control.Name).Key("box");
            if (control.Box) {
                const TControlBox& box = *control.Box;
                json.BeginArray();
                for (const int pixels : {box.Left, box.Top, box.Width, box.Height})
                    json.Integer(pixels);
                json.EndArray();
            } else {
                json.Null();
            }
            json.Key("caption").String(control.Caption).Key("hint").String(control.Hint);
            json.Key("start").Integer(control.Start).Key("items").BeginArray();
            for (const char* item : control.Items)
                json.String(item);
            json.EndArray().EndObject();
        }
        json.EndArray().EndObject();
        return json.Text();
    }();
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE int FunkSpinStep(const char16_t* text, int length, int steps)
{
    return StepSpinValue(ParseSpinText(Text(text, length)), steps);
}

// What the text given in the spin edit of that name (the element's id) takes effect with: the
// value it counts as (FunkSpinStep's with no steps), held where the scene holds it.
EMSCRIPTEN_KEEPALIVE int FunkSpinInForce(const char* name, const char16_t* text, int length)
{
    const TPanelControl* control = name ? FindPanelControl(name) : nullptr;
    const std::int32_t value = ParseSpinText(Text(text, length));
    return control ? SpinValueInForce(control->Writes, value) : value;
}

// The sparks the fireworks fly now: the spark count as the scene holds it, within the sparks
// it has.
EMSCRIPTEN_KEEPALIVE int FunkSparksInPlay()
{
    return Page ? SparksInPlay(Page->Scene.SceneSettings) : 0;
}

EMSCRIPTEN_KEEPALIVE int FunkFireworksPanelShown() { return Page && Page->FireworksPanelShown; }

// What the page's description of the scene tells: the example shown (0 before the first menu
// command, else FunkMenu's number) and the launch point (scene device pixels from the top left).
EMSCRIPTEN_KEEPALIVE int FunkActiveExample()
{
    return Page ? static_cast<int>(Page->Scene.SceneSettings.ActiveExample) : 0;
}

EMSCRIPTEN_KEEPALIVE void FunkLaunchPoint(int* out)
{
    const TPixelPoint point = Page ? Page->Scene.SceneSettings.LaunchPoint : TPixelPoint{0, 0};
    out[0] = point.X;
    out[1] = point.Y;
}

// The layout rule's places for the page's size: left, top, width and height of each group it
// places, in the order of the panels' table (FunkPanelControls' rows with no box).
EMSCRIPTEN_KEEPALIVE void FunkPanelLayout(int outerWidth, int outerHeight, int* out)
{
    const TPanelLayout layout = ComputePanelLayout(outerWidth, outerHeight);
    for (const TPanelControl& control : PanelControls()) {
        if (control.Box)
            continue;
        const TGroupGeometry group = GroupGeometry(layout, control.Name).value_or(TGroupGeometry{});
        *out++ = group.Left;
        *out++ = group.Top;
        *out++ = group.Width;
        *out++ = group.Height;
    }
}

// The smallest outer width and height at which the layout rule stands its groups side by side.
EMSCRIPTEN_KEEPALIVE void FunkSideBySideSize(int* out)
{
    const TOuterSize size = SideBySideOuterSize();
    out[0] = size.Width;
    out[1] = size.Height;
}

namespace {

int WriteSceneBox(const std::optional<TSceneBox>& box, int* out)
{
    if (!box)
        return 0;
    out[0] = box->Left;
    out[1] = box->Top;
    out[2] = box->Width;
    out[3] = box->Height;
    return 1;
}

}  // namespace

// The title's letters in the scene as the next frame draws them: left, top, width, height in
// device pixels from the scene's top left; 0 where none is drawn.
EMSCRIPTEN_KEEPALIVE int FunkTitleBox(int* out)
{
    return WriteSceneBox(Page ? ProjectTitleBox(Page->Scene, Page->Target) : std::nullopt, out);
}

// The same for the shown example's caption, its lines together.
EMSCRIPTEN_KEEPALIVE int FunkCaptionBox(int* out)
{
    return WriteSceneBox(
        Page ? ProjectCaptionBox(Page->Scene, Page->Target, Page->Scene.SceneSettings.ActiveExample)
             : std::nullopt,
        out);
}

namespace {

// Whether the title and every line of each example's caption, as the example starts in a scene
// of width x height device pixels drawn at ratio, are drawn whole inside it and no two of them
// over each other.
bool StartTextsWholeAndApart(const TSceneState& scene, const TFrameTarget& target)
{
    const auto inside = [&](const TWindowBox& ink) {
        return ink.Left >= 0 && ink.Bottom >= 0 && ink.Right <= target.Width &&
               ink.Top <= target.Height;
    };
    const auto overlap = [](const TWindowBox& a, const TWindowBox& b) {
        return a.Left < b.Right && b.Left < a.Right && a.Bottom < b.Top && b.Bottom < a.Top;
    };
    for (const TExample example : {TExample::Fountain, TExample::Fire, TExample::Fireworks}) {
        std::vector<TWindowBox> inks;
        for (const TStartText& text : StartViewTexts(scene, target, example)) {
            if (!text.Raster)
                return false;
            const std::optional<TWindowBox> ink = StoredFontInk(
                text.Large ? LargeFontSize : SmallFontSize, target.PixelRatio, text.Text,
                text.Raster->X, text.Raster->Y);
            if (!ink)
                continue;
            if (!inside(*ink))
                return false;
            for (const TWindowBox& other : inks) {
                if (overlap(*ink, other))
                    return false;
            }
            inks.push_back(*ink);
        }
    }
    return true;
}

}  // namespace

// The device pixels per logical pixel to draw a scene of width x height device pixels at, on a
// screen whose ratio for the scene is ratio: that ratio wherever the title and every example's
// caption, as it starts, are drawn whole and apart (every window of the desktop's sizes); else
// the largest ratio of stored glyphs below it at which they are, so that a small scene is drawn
// as the desktop draws a larger window, its letters smaller beside the same particles, in the
// same device pixels; else the smallest stored ratio. Before the scene is made, ratio.
EMSCRIPTEN_KEEPALIVE double FunkTextRatio(int width, int height, double ratio)
{
    if (!Page || width <= 0 || height <= 0 || !(ratio > 0.0))
        return ratio;
    const TSceneState& scene = Page->Scene;
    if (StartTextsWholeAndApart(scene, {width, height, ratio}))
        return ratio;
    double smallest = ratio;
    for (const double stored : StoredFontRatios()) {
        if (stored >= ratio)
            continue;
        if (StartTextsWholeAndApart(scene, {width, height, stored}))
            return stored;
        smallest = stored;
    }
    return smallest;
}

// The title's box, then each line of the shown example's caption's, as FunkTitleBox gives one,
// at most capacity of them; how many were written.
EMSCRIPTEN_KEEPALIVE int FunkTextBoxes(int* out, int capacity)
{
    if (!Page)
        return 0;
    int written = 0;
    for (const TSceneBox& box : ProjectTextBoxes(Page->Scene, Page->Target)) {
        if (written == capacity)
            break;
        out += 4 * WriteSceneBox(box, out);
        ++written;
    }
    return written;
}

// Whether the panels' layout rule for a page of outerWidth x outerHeight CSS px, whose scene is
// width x height device pixels at ratio of them to a CSS px, leaves each example readable and in
// sight (PanelLayoutLeavesSceneClear): 1 or 0; -1 before the scene is made, with nothing to ask.
EMSCRIPTEN_KEEPALIVE int FunkPanelLayoutLeavesSceneClear(int outerWidth, int outerHeight, int width,
                                                         int height, double ratio)
{
    if (!Page)
        return -1;
    const TFrameTarget target{width, height, ratio > 0.0 ? ratio : Page->Target.PixelRatio};
    return PanelLayoutLeavesSceneClear(Page->Scene, target, outerWidth, outerHeight) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE std::uintptr_t FunkReadFrame()
{
    if (!Page || Page->Target.Width <= 0 || Page->Target.Height <= 0)
        return 0;
    TPageScene& page = *Page;
    page.Frame.resize(static_cast<std::size_t>(page.Target.Width) * page.Target.Height * 4);
    glReadPixels(0, 0, page.Target.Width, page.Target.Height, GL_RGBA, GL_UNSIGNED_BYTE,
                 page.Frame.data());
    return reinterpret_cast<std::uintptr_t>(page.Frame.data());
}

// The flame's registry as it holds it, one parameter a row in its own order, JSON (an Answer),
// its numbers in the page's notation (a decimal comma, a vector's numbers between semicolons):
//   [{"name": "MinSpeeds", "value": "-3; 0,5; -3", "kind": "vector",
//     "purpose": "Kleinste Geschwindigkeit ...", "unit": "Einheiten je Zeiteinheit",
//     "range": "-100 bis 100"}, ...]
// name as registered, value as FunkSetFireParameter reads it back, kind "number", "whole" or
// "vector" (whose range holds for each of its numbers); an entry the flame does not describe
// has kind, purpose, unit and range "". [] without a flame.
EMSCRIPTEN_KEEPALIVE const char* FunkFireRegistry()
{
    TJsonWriter json;
    json.BeginArray();
    if (Page && Page->Scene.FireSystem) {
        for (const TRegistryEntry& entry :
             ListFireRegistry(*Page->Scene.FireSystem, TNumberNotation::Comma)) {
            const TFireParameter* parameter = entry.Parameter;
            json.BeginObject()
                .Key("name")
                .String(Latin1ToUtf8(entry.Name))
                .Key("value")
                .String(Latin1ToUtf8(entry.Value))
                .Key("kind")
                .String(parameter ? FireParameterKindName(parameter->Kind) : "")
                .Key("purpose")
                .String(parameter ? Latin1ToUtf8(parameter->Purpose) : std::string())
                .Key("unit")
                .String(parameter ? Latin1ToUtf8(parameter->Unit) : std::string())
                .Key("range")
                .String(parameter ? FireParameterRange(*parameter, TNumberNotation::Comma)
                                  : std::string())
                .EndObject();
        }
    }
    json.EndArray();
    return Answer(json.Text());
}

// Writes one of the flame's parameters by name, as the registry's own write does; the minus
// sign the page's German texts write (U+2212) is read as the keyboard's. The Answer is empty
// when taken, else the refusal in UTF-8, its numbers in the page's notation (and nothing
// changed).
EMSCRIPTEN_KEEPALIVE const char* FunkSetFireParameter(const char* name, const char* text)
{
    if (!Page || !Page->Scene.FireSystem || !name || !text)
        return Answer({});
    std::string value(text);
    constexpr std::string_view MinusSign = "\u2212";
    for (std::size_t at = value.find(MinusSign); at != std::string::npos;
         at = value.find(MinusSign, at))
        value.replace(at, MinusSign.size(), "-");
    if (const std::optional<std::string> refusal = CheckFireParameter(name, value,
                                                                      TNumberNotation::Comma))
        return Answer(Latin1ToUtf8(*refusal));
    TLoggedInput edit = Input(TInputKind::Registry);
    edit.Name = name;
    edit.Text = std::move(value);
    Give(*Page, std::move(edit));
    return Answer({});
}

EMSCRIPTEN_KEEPALIVE void FunkResetFireRegistry()
{
    if (Page && Page->Scene.FireSystem)
        Give(*Page, Input(TInputKind::RegistryReset));
}

// The inputs the page's address gives, read by the table the picture tool reads its options by:
// ?example=fountain:30&value1=30 is --example fountain:30 --value1 30. query is the address's
// search part without the '?', as location.search has it (still percent-encoded; '+' is a
// space). The Answer is JSON:
//   {"refusal": "--speed 'x' is not a whole number from -2147483648 to 2147483647"}
// in the tool's words, or the inputs given, each under its name, those not given left out:
//   {"inputs": {
//     "example": {"name": "fountain", "menu": 1, "ticks": 30},   menu: FunkMenu's number, 0
//                the scene before any menu command; ticks: those given, else frames', else 60
//     "seed": "42",                a string: up to 2^64 - 1, beyond a JavaScript number
//     "projection": 1, "viewpoint": 2, "motion-axis": 4, "colours": 3,
//                                  the radio item's index (FunkProjectionChoice and the others)
//     "axes": true, "motion": false,          the box checked or not
//     "speed": 5, "value1": 30, "value2": 0, "spark-count": 100, "spark-size": 3,
//     "flight-range": 40, "flight-speed": 15,  numbers as the spin edits hold them
//     "press": [{"x": 120, "y": 80, "ticks": 5}],   scene device pixels from the top left,
//                                  after that many ticks in all, in the order given
//     "fire-discs": 10,
//     "follow": 17,                the slot followed in the example, checked against its count
//     "registry": [["PLife", "2"], ["Origin", "0,1,0"]],   the flame's registry values, in the
//                                  order given, each name as registered, each value checked
//     "pace": 4,                   one tick in 1, 2, 4 or 10 of the timer's periods
//     "paused": true,
//     "calls": 4571,               the stepper open, that many of the frame's calls made
//     "pixel": {"x": 640, "y": 400}}}   the pixel whose story it tells, scene device pixels
//                                  from the top left
EMSCRIPTEN_KEEPALIVE const char* FunkReadAddress(const char* query)
{
    return Answer(AddressAnswer(query ? query : ""));
}

// The words the address's values are written in (AddressWords), for the page's own address.
EMSCRIPTEN_KEEPALIVE const char* FunkAddressWords()
{
    static const std::string words = AddressWords();
    return words.c_str();
}

// The frame's calls, for the page's stepper; meant for a paused page (a tick or a paint closes
// them). Opening records the frame on screen by drawing it again without motion, every OpenGL
// call written down as apitrace's dump writes the desktop's; closing stops and draws the frame
// as it was. Open again: recorded anew.
EMSCRIPTEN_KEEPALIVE void FunkCallsOpen(int open)
{
    if (!Page)
        return;
    TPageScene& page = *Page;
    if (!open) {
        CloseFrameCalls(page);
        return;
    }
    page.CallsOpen = true;
    RecordFrameCalls(page);
}

// The recorded frame as JSON (an Answer), null while the calls are closed:
//   {"calls": ["glViewport(x = 0, y = 0, width = 640, height = 400)", ...],
//    "groups": [{"kind": "stage", "label": "Projektion", "function": "LoadSceneView",
//                "file": "scene/FrameRoad.cpp", "slot": null, "first": 2, "last": 5,
//                "parent": null}, ...]}
// calls: one a line of `apitrace dump -v --call-nos=no`, in the order made, queries with the
// layer's answers. groups: kind "stage", "text", "particle" or "block" (glBegin ... glEnd);
// label: the stage's German name, the text as drawn, "Teilchen 17", the block's mode; function
// and file: where its calls were issued (a block: those of the group it lies in, or empty);
// slot: a particle's, else null; first, last: its calls' indices from 0 (last < first when it
// made none); parent: the index of the group it lies in, else null. A group comes after its
// parent, in the order of the first call. Texts are UTF-8.
EMSCRIPTEN_KEEPALIVE const char* FunkFrameCalls()
{
    TJsonWriter json;
    if (!Page || !Page->CallsOpen) {
        json.Null();
        return Answer(json.Text());
    }
    json.BeginObject().Key("calls").BeginArray();
    for (const std::string& call : RecordedCalls())
        json.String(call);
    json.EndArray().Key("groups").BeginArray();
    for (const TFrameGroupRecord& group : Page->FrameGroups) {
        json.BeginObject().Key("kind").String(FrameGroupKindName(group.Kind));
        json.Key("label").String(Latin1ToUtf8(group.Label));
        json.Key("function").String(group.Function).Key("file").String(group.File);
        json.Key("slot");
        if (group.Kind == TFrameGroupKind::Particle)
            json.Integer(group.Slot);
        else
            json.Null();
        json.Key("first").Integer(group.First).Key("last").Integer(group.Last);
        json.Key("parent");
        if (group.Parent >= 0)
            json.Integer(group.Parent);
        else
            json.Null();
        json.EndObject();
    }
    json.EndArray().EndObject();
    return Answer(json.Text());
}

// The picture after the recorded frame's first n calls, nothing after them: the frame drawn
// again from the state it started in, over the picture it was drawn over. 0 for the frame
// before its first call; the number of calls (or more) for the whole frame.
EMSCRIPTEN_KEEPALIVE void FunkDrawToCall(int n)
{
    if (Page && Page->CallsOpen)
        CutFrame(*Page, static_cast<std::size_t>(std::max(n, 0)), true);
}

// The state in force after the frame's first n calls, JSON (an Answer), null while closed:
//   {"matrixMode": "GL_MODELVIEW", "modelview": [16 numbers], "projection": [...],
//    "texture": [...], "viewport": [0, 0, 640, 400], "blend": true,
//    "blendFunc": ["GL_SRC_ALPHA", "GL_ONE"], "depthTest": true, "depthMask": false,
//    "cullFace": true, "lighting": false, "colour": [1, 1, 1, 1], "pointSize": 3,
//    "texture2D": false, "boundTexture": 0, "insideBegin": false}
// matrices column by column, as OpenGL keeps them. The picture shown stays as it is: the state
// of the picture FunkDrawToCall drew last is the one kept from its cut, any other is replayed
// drawing nothing.
EMSCRIPTEN_KEEPALIVE const char* FunkStateAtCall(int n)
{
    TJsonWriter json;
    if (!Page || !Page->CallsOpen) {
        json.Null();
        return Answer(json.Text());
    }
    const auto calls = static_cast<std::size_t>(std::max(n, 0));
    TStateInForce state{};
    if (Page->CutState && Page->CutState->first == calls) {
        state = Page->CutState->second;
    } else {
        CutFrame(*Page, calls, false);
        state = StateInForce();
    }
    const auto numbers = [&](const char* key, const auto* values, int count) {
        json.Key(key).BeginArray();
        for (int i = 0; i < count; ++i)
            json.Number(static_cast<double>(values[i]));
        json.EndArray();
    };
    json.BeginObject();
    json.Key("matrixMode").String(GLEnumName(state.MatrixMode));
    numbers("modelview", state.ModelView, 16);
    numbers("projection", state.Projection, 16);
    numbers("texture", state.Texture, 16);
    numbers("viewport", state.Viewport, 4);
    json.Key("blend").Bool(state.Blend != 0);
    json.Key("blendFunc").BeginArray().String(GLEnumName(state.BlendSrc));
    json.String(GLEnumName(state.BlendDst)).EndArray();
    json.Key("depthTest").Bool(state.DepthTest != 0);
    json.Key("depthMask").Bool(state.DepthMask != 0);
    json.Key("cullFace").Bool(state.CullFace != 0);
    json.Key("lighting").Bool(state.Lighting != 0);
    numbers("colour", state.Colour, 4);
    json.Key("pointSize").Number(state.PointSize);
    json.Key("texture2D").Bool(state.Texture2D != 0);
    json.Key("boundTexture").Integer(state.BoundTexture);
    json.Key("insideBegin").Bool(state.InsideBegin != 0);
    json.EndObject();
    return Answer(json.Text());
}

// The story of the scene's pixel (x, y) (device pixels from the top left) in the recorded
// frame, JSON (an Answer), null while closed or outside the scene:
//   {"before": [r, g, b], "steps": [{"call": 4571, "first": 4566, "group": 12,
//    "added": [40, 12, 0], "after": [255, 120, 30]}, ...], "after": [r, g, b]}
// before: the pixel under the frame; steps: each block (its glBegin "first" to its glEnd
// "call") or clear ("first" = "call") that changed the pixel, in order, with what it added
// (after less the value before it, per channel: the flame's glow as blending added it, clamped)
// and the value after it; group: the index in FunkFrameCalls' groups of the innermost group
// holding the call (the block), or null; after: the pixel after the last call. Draws the
// whole frame again.
EMSCRIPTEN_KEEPALIVE const char* FunkPixelStory(int x, int y)
{
    TJsonWriter json;
    if (!Page || !Page->CallsOpen || x < 0 || y < 0 || x >= Page->Target.Width ||
        y >= Page->Target.Height) {
        json.Null();
        return Answer(json.Text());
    }
    TPageScene& page = *Page;
    const int row = page.Target.Height - 1 - y;
    const std::vector<std::size_t> calls = DrawingCalls(page);
    TPixel before = KeptLayerPixel(x, row);
    WatchPixel(x, row, calls);
    CutFrame(page, RecordedCalls().size(), true);
    const std::vector<TPixel> read = WatchedPixels();
    const auto colour = [&](const char* key, const TPixel& pixel) {
        json.Key(key).BeginArray();
        for (int channel = 0; channel < 3; ++channel)
            json.Integer(pixel[static_cast<std::size_t>(channel)]);
        json.EndArray();
    };
    json.BeginObject();
    colour("before", before);
    json.Key("steps").BeginArray();
    for (std::size_t i = 0; i < read.size(); ++i) {
        const TPixel& after = read[i];
        if (std::equal(after.begin(), after.begin() + 3, before.begin()))
            continue;
        const std::int32_t group = GroupOfCall(page, calls[i]);
        const bool block = group >= 0 && page.FrameGroups[static_cast<std::size_t>(group)].Kind ==
                                             TFrameGroupKind::Block;
        json.BeginObject().Key("call").Integer(static_cast<std::int64_t>(calls[i]));
        json.Key("first").Integer(block ? page.FrameGroups[static_cast<std::size_t>(group)].First
                                        : static_cast<std::int64_t>(calls[i]));
        json.Key("group");
        if (group >= 0)
            json.Integer(group);
        else
            json.Null();
        json.Key("added").BeginArray();
        for (std::size_t channel = 0; channel < 3; ++channel)
            json.Integer(int{after[channel]} - int{before[channel]});
        json.EndArray();
        colour("after", after);
        json.EndObject();
        before = after;
    }
    json.EndArray();
    colour("after", before);
    json.EndObject();
    return Answer(json.Text());
}

}  // extern "C"
