// The browser edition's program: the scene of the desktop window, driven by the page
// (web/page.js), which owns the menu, the panels and the timer and calls these functions. Every
// frame is drawn by the frame road both editions share.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <GLLayer.h>
#include <emscripten/emscripten.h>

#include "math/SeededRandom.h"
#include "particles/FireParticles.h"
#include "particles/FireRegistry.h"
#include "render/FloatingPoint.h"
#include "render/GLTools.h"
#include "scene/ColourSchemes.h"
#include "scene/Fire.h"
#include "scene/FollowParticle.h"
#include "scene/FrameRoad.h"
#include "scene/Layout.h"
#include "scene/PanelControls.h"
#include "scene/ParticleRecordText.h"
#include "scene/ParticleView.h"
#include "scene/SceneControls.h"
#include "scene/SpinText.h"
#include "web/Address.h"
#include "web/Json.h"
#include "web/PageFonts.h"

namespace {

// What the desktop's window holds besides its widgets.
struct TPageScene {
    TSceneSettings Settings;
    std::unique_ptr<TParticleSystem> FireSystem;
    TSceneFonts Fonts{0, 0};
    TFrameTarget Target{0, 0, 1.0};
    float LogicalPointSize = 0.0f;
    // The chosen colour-scheme button; none chosen leaves every spark white, as on the desktop.
    std::optional<TColourScheme> Scheme = ColourSchemeChoices.front().Scheme;
    bool FireworksPanelShown = false;
    std::optional<TSeededRandomSource> SeededRandom;
    std::vector<std::uint8_t> Frame;
    // Paused, a frame the page must draw (a resize, a turn, a control changed) shows the state
    // as it is: drawing a frame would otherwise step the fountain and the fireworks.
    bool Paused = false;
    // The particle followed, its record at the latest observation, and the tick its slot was
    // last born again in since it is followed: what the page's record panel shows.
    std::optional<TFollowedParticle> Followed;
    std::optional<TParticleRecord> FollowedRecord;
    std::optional<int> FollowedRebornAt;
    int TicksRun = 0;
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

TColourScheme ChosenScheme(const TPageScene& page)
{
    return page.Scheme.value_or(TColourScheme::WhiteColour);
}

void ObserveFollowed(TPageScene& page)
{
    if (!page.Followed)
        return;
    const TFollowedParticle::TObservation seen = page.Followed->Observe(
        page.Settings, page.FireSystem.get(), ChosenScheme(page));
    page.FollowedRecord = seen.Record;
    if (seen.Reborn)
        page.FollowedRebornAt = page.TicksRun;
}

void DrawFrame(TPageScene& page, TFrameMotion motion)
{
    const TFollowedParticle* followed = page.Followed ? &*page.Followed : nullptr;
    const TFireworksPanel panel = DrawSceneFrame(page.Settings, page.FireSystem.get(),
                                                 ChosenScheme(page), page.Target, page.Fonts,
                                                 page.LogicalPointSize, motion, followed);
    if (panel != TFireworksPanel::Unchanged)
        page.FireworksPanelShown = panel == TFireworksPanel::Shown;
    FlushGL();
}

// The program's texts are Latin-1, as its fonts are; the page reads UTF-8.
std::string Latin1ToUtf8(std::string_view text)
{
    std::string utf8;
    utf8.reserve(text.size() * 2);
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

// Follows slot of the example shown from now on, observed at once so that its record and the
// first place of its trail are there before the next tick; false for a slot it does not have.
bool FollowSlot(TPageScene& page, std::int32_t slot)
{
    const TExample example = page.Settings.ActiveExample;
    if (!ReadParticleRecord(example, slot, page.FireSystem.get(), ChosenScheme(page)))
        return false;
    page.Followed.emplace(example, slot);
    page.FollowedRebornAt.reset();
    ObserveFollowed(page);
    // The mark shows at once, and nothing moves for it: the page may be paused.
    DrawFrame(page, TFrameMotion::Redraw);
    return true;
}

void Unfollow(TPageScene& page)
{
    page.Followed.reset();
    page.FollowedRecord.reset();
    page.FollowedRebornAt.reset();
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
    if (const std::optional<std::uint64_t> seedValue = ReadSeed(seed))
        page.SeededRandom.emplace(*seedValue);
    page.Target = {width, height, ratio > 0.0 ? ratio : 1.0};
    page.Fonts = MakePageFonts(page.Target.PixelRatio);

    StartScene(page.Settings, page.FireSystem, page.LogicalPointSize, page.Target.PixelRatio);
    page.Settings.Speed = StartSpeed;
    page.Settings.SparkCount = StartSparkCount;
    page.Settings.SparkSize = StartSparkSize;
    page.Settings.FlightRange = StartFlightRange;
    page.Settings.FlightSpeed = StartFlightSpeed;
    page.Settings.LaunchPoint = StartLaunchPointAt(page.Target.PixelRatio);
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
        // The launch point stays at its place on the page, as the sparks stay at theirs.
        TPixelPoint& launch = page.Settings.LaunchPoint;
        const double scale = ratio / page.Target.PixelRatio;
        launch = {static_cast<std::int32_t>(launch.X * scale + 0.5),
                  static_cast<std::int32_t>(launch.Y * scale + 0.5)};
        RemakePageFonts(page.Fonts, ratio);
        glPointSize(ToDevicePixels(page.LogicalPointSize, ratio));
    }
    page.Target = {width, height, ratio};
}

EMSCRIPTEN_KEEPALIVE void FunkPaint()
{
    if (Page)
        DrawFrame(*Page, Page->Paused ? TFrameMotion::Redraw : TFrameMotion::Advance);
}

// The one tick: the timer's, a single step's and the address's ticks all come here, so
// that N steps and N timer ticks draw the same frame.
EMSCRIPTEN_KEEPALIVE void FunkTick()
{
    if (!Page)
        return;
    AdvanceSceneTick(Page->Settings, Page->FireSystem.get());
    DrawFrame(*Page, TFrameMotion::Advance);
    ++Page->TicksRun;
    ObserveFollowed(*Page);
}

EMSCRIPTEN_KEEPALIVE void FunkSetPaused(int paused)
{
    if (Page)
        Page->Paused = paused != 0;
}

EMSCRIPTEN_KEEPALIVE void FunkMenu(int example)
{
    if (!Page || example < 1 || example > 3)
        return;
    Page->Settings.ActiveExample = static_cast<TExample>(example);
    Unfollow(*Page);
    Page->Settings.Value1 = 0;
    Page->Settings.Value2 = 0;
}

// Only the first count discs of the flame (1 to 500), as the picture tool's --fire-discs keeps
// them: pictures of how their light adds up; not a control of the desktop window. Fewer discs
// than now: the later ones go, each disc kept keeps its life. More: the flame is lit again as at
// start-up (born and warmed up) and cut to count, since discs taken away are gone.
EMSCRIPTEN_KEEPALIVE void FunkFireDiscs(int count)
{
    if (!Page || !Page->FireSystem)
        return;
    TPageScene& page = *Page;
    count = std::clamp(count, 1, FireParticleCount);
    if (static_cast<std::size_t>(count) > page.FireSystem->Particles.size())
        page.FireSystem = CreateFireSystem();
    KeepFirstFireDiscs(*page.FireSystem, count);
}

EMSCRIPTEN_KEEPALIVE void FunkPress(int x, int y)
{
    if (Page)
        Page->Settings.LaunchPoint = {x, y};
}

// A press with following on, at the scene's device pixel (x, y) from the top left: the particle
// drawn nearest to the pixel's middle is followed. Its slot, or -1 when nothing is drawn.
EMSCRIPTEN_KEEPALIVE int FunkPick(int x, int y)
{
    if (!Page)
        return -1;
    TPageScene& page = *Page;
    const auto places = DrawnParticlePlaces(page.Settings, page.FireSystem.get());
    const std::optional<std::int32_t> slot = PickNearestParticle(places, ParticleView, x + 0.5,
                                                                 page.Target.Height - (y + 0.5));
    return slot && FollowSlot(page, *slot) ? *slot : -1;
}

EMSCRIPTEN_KEEPALIVE int FunkFollowSlot(int slot) { return Page && FollowSlot(*Page, slot); }

EMSCRIPTEN_KEEPALIVE void FunkUnfollow()
{
    if (Page)
        Unfollow(*Page);
}

// The followed particle as the record panel shows it, JSON valid until the next call: null
// while nothing is followed, else
//   {"slot": 17, "tick": 42, "reborn": 40 or null, "record": ParticleRecordJson's or null}
// tick: the ticks run so far; reborn: the latest tick its slot was born again in.
EMSCRIPTEN_KEEPALIVE const char* FunkFollowed()
{
    static std::string answer;
    if (!Page || !Page->Followed) {
        answer = "null";
        return answer.c_str();
    }
    const TPageScene& page = *Page;
    answer = R"({"slot": )" + std::to_string(page.Followed->Slot()) + R"(, "tick": )" +
             std::to_string(page.TicksRun) + R"(, "reborn": )" +
             (page.FollowedRebornAt ? std::to_string(*page.FollowedRebornAt) : "null") +
             R"(, "record": )" +
             (page.FollowedRecord ? ParticleRecordJson(*page.FollowedRecord) : "null") + "}";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void FunkMotionChoice(int index)
{
    if (Page)
        ChooseMotion(Page->Settings, index);
}

EMSCRIPTEN_KEEPALIVE void FunkProjectionChoice(int index)
{
    if (Page)
        ChooseProjection(Page->Settings, index);
}

EMSCRIPTEN_KEEPALIVE void FunkViewpointChoice(int index)
{
    if (Page)
        ChooseViewpoint(Page->Settings, index);
}

EMSCRIPTEN_KEEPALIVE int FunkAxesClicked() { return Page && ToggleAxes(Page->Settings) ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void FunkMotionClicked()
{
    if (Page)
        ToggleMotion(Page->Settings);
}

EMSCRIPTEN_KEEPALIVE void FunkColourScheme(int index)
{
    if (!Page)
        return;
    if (index >= 0 && index < static_cast<int>(ColourSchemeChoices.size()))
        Page->Scheme = ColourSchemeChoices[static_cast<std::size_t>(index)].Scheme;
    else
        Page->Scheme.reset();
}

// A spin edit's text changed: its value goes where the panels' table says the control of that
// name (the element's id) writes it. A name the table lacks changes nothing.
EMSCRIPTEN_KEEPALIVE void FunkSpin(const char* name, const char16_t* text, int length)
{
    const TPanelControl* control = Page && name ? FindPanelControl(name) : nullptr;
    if (!control)
        return;
    const std::int32_t value = ParseSpinText(Text(text, length));
    if (control->Writes == TControlSetting::FireDiscs)
        FunkFireDiscs(value);
    else
        CopySpinValue(Page->Settings, control->Writes, value);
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
        std::string json = "{\"controls\":[";
        const auto add = [&json](const char* key, const std::string& value) {
            json += key;
            json += value;
        };
        // A list of numbers or of texts.
        const auto list = [&json](const char* key, const auto& values, const auto& write) {
            json += key;
            char separator = '[';
            for (const auto& value : values) {
                json += separator;
                json += write(value);
                separator = ',';
            }
            json += separator == '[' ? "[]" : "]";
        };
        for (const TPanelControl& control : PanelControls()) {
            add(json.back() == '[' ? "{\"name\":" : ",{\"name\":", JsonString(control.Name));
            if (control.Box) {
                const TControlBox& box = *control.Box;
                list(",\"box\":", std::array{box.Left, box.Top, box.Width, box.Height},
                     [](int pixels) { return std::to_string(pixels); });
            } else {
                json += ",\"box\":null";
            }
            add(",\"caption\":", JsonString(control.Caption));
            add(",\"hint\":", JsonString(control.Hint));
            add(",\"start\":", std::to_string(control.Start));
            list(",\"items\":", control.Items, [](const char* item) { return JsonString(item); });
            json += '}';
        }
        return json + "]}";
    }();
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE int FunkSpinStep(const char16_t* text, int length, int steps)
{
    return StepSpinValue(ParseSpinText(Text(text, length)), steps);
}

EMSCRIPTEN_KEEPALIVE int FunkFireworksPanelShown() { return Page && Page->FireworksPanelShown; }

// What the page's description of the scene tells: the example shown (0 before the first menu
// command, else FunkMenu's number) and the launch point (scene device pixels from the top left).
EMSCRIPTEN_KEEPALIVE int FunkActiveExample()
{
    return Page ? static_cast<int>(Page->Settings.ActiveExample) : 0;
}

EMSCRIPTEN_KEEPALIVE void FunkLaunchPoint(int* out)
{
    const TPixelPoint point = Page ? Page->Settings.LaunchPoint : TPixelPoint{0, 0};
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

// The title's letters in the scene as the next frame draws them: left, top, width, height in
// device pixels from the scene's top left; 0 where none is drawn.
EMSCRIPTEN_KEEPALIVE int FunkTitleBox(int* out)
{
    const std::optional<TTitleBox> box = Page ? ProjectTitleBox(Page->Settings, Page->Target,
                                                                Page->Fonts.Large)
                                              : std::nullopt;
    if (!box)
        return 0;
    out[0] = box->Left;
    out[1] = box->Top;
    out[2] = box->Width;
    out[3] = box->Height;
    return 1;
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

// The flame's registry as it holds it, one parameter a line in its own order: name, a tab, the
// value as SetFireParameter reads it back ("3", "-3, 0.5, -3"). Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* FunkFireRegistry()
{
    static std::string answer;
    answer.clear();
    if (Page && Page->FireSystem) {
        for (const TRegistryEntry& entry : ListFireRegistry(*Page->FireSystem))
            answer += entry.Name + '\t' + entry.Value + '\n';
    }
    return answer.c_str();
}

// Writes one of the flame's parameters by name, as the registry's own write does: empty when
// taken, else the refusal in UTF-8 (and nothing changed). Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* FunkSetFireParameter(const char* name, const char* text)
{
    static std::string answer;
    answer.clear();
    if (!Page || !Page->FireSystem || !name || !text)
        return answer.c_str();
    const std::optional<std::string> refusal = SetFireParameter(*Page->FireSystem, name, text);
    if (refusal)
        answer = Latin1ToUtf8(*refusal);
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void FunkResetFireRegistry()
{
    if (Page && Page->FireSystem)
        ResetFireRegistry(*Page->FireSystem);
}

// The inputs the page's address gives, read by the table the picture tool reads its options by:
// ?example=fountain:30&value1=30 is --example fountain:30 --value1 30. query is the address's
// search part without the '?', as location.search has it (still percent-encoded; '+' is a
// space). The answer is JSON, valid until the next call:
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
//     "paused": true}}
EMSCRIPTEN_KEEPALIVE const char* FunkReadAddress(const char* query)
{
    static std::string answer;
    answer = AddressAnswer(query ? query : "");
    return answer.c_str();
}

}  // extern "C"
