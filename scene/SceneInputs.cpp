/*
 * Turns named text values for a scene run into a TSceneInputs, or into a TInputRefusal that says
 * what is wrong with them. One static table pairs the public row of an input with the function
 * that reads its value; ReadSceneInput finds the entry by name and runs that function, which
 * stores a value only after its own checks have passed. Checks that need several inputs together
 * wait for FinishSceneInputs, which belongs after the last value has been read and also fills in
 * tick counts left open. A refusal carries a kind and loose text fields, which ToolWords turns
 * into an English command-line message and PageWords into a German one for the page.
 */
#include "scene/SceneInputs.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>

#include "particles/FireRegistry.h"
#include "scene/ColourSchemes.h"
#include "scene/Fire.h"
#include "scene/Fireworks.h"
#include "scene/Fountain.h"
#include "scene/SceneControls.h"
#include "scene/TextEncoding.h"

namespace {

// Leading zeros count towards the nine, so 0000000005 is refused although its value is small.
// ReadPress and ReadPixel dereference ToNumber<int> unchecked on the strength of this limit.
constexpr std::size_t MaxDecimalDigitsForInt = 9;  // below 2^31 whatever the digits

using TWords = std::vector<std::string>;

// Reads one value into the inputs, or says what is wrong with it.
using TInputReader =
    std::function<std::optional<TInputRefusal>(std::string_view value, TSceneInputs&)>;
using TKind = TInputRefusal::TKind;

// One input of the table. The row describes it to callers and the reader parses it, so the two
// have to agree on the name: the reader repeats it in its refusals.
struct TInputEntry {
    TSceneInput Row;
    // Returns nullopt once the value is stored. Readers built by the factory functions capture
    // names, bounds and choices by value, because they outlive the call that made them.
    TInputReader Read;
};

// Separates the words with a comma and a space, so {"off", "on"} gives "off, on" and an empty list
// an empty string. Whether a separator is due is judged by the text so far being empty, so an
// empty word at the front would get none after it.
std::string Join(const TWords& words)
{
    std::string joined;
    for (const std::string& word : words)
        joined += (joined.empty() ? "" : ", ") + word;
    return joined;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Fills only the common fields; Choices, Detail and Example keep their defaults unless
// WithChoices, WithDetail or CheckFollowedSlot sets them. Least and Most are text so that bounds
// of int and of 64-bit seeds fit the same refusal. Their meaning depends on the kind: for
// OutsideScene they hold the scene's width and height.
TInputRefusal Refused(TKind kind, std::string name, std::string value = {}, std::string least = {},
                      std::string most = {})
{
    TInputRefusal refusal;
    refusal.Kind = kind;
    refusal.Name = std::move(name);
    refusal.Value = std::move(value);
    refusal.Least = std::move(least);
    refusal.Most = std::move(most);
    return refusal;
}

// Takes the refusal by value and hands it back, so that it can be wrapped round a call of Refused
// in a single return statement.
TInputRefusal WithChoices(TInputRefusal refusal, TWords choices)
{
    refusal.Choices = std::move(choices);
    return refusal;
}

TInputRefusal WithDetail(TInputRefusal refusal, std::string detail)
{
    refusal.Detail = std::move(detail);
    return refusal;
}

// Both bounds must have the same type for the template to be deduced, which is why ReadSeed passes
// std::uint64_t{0} and not a plain 0.
template <typename TNumber>
TInputRefusal NotAWholeNumber(std::string_view name, std::string_view value, TNumber least,
                              TNumber most)
{
    return Refused(TKind::NotAWholeNumber, std::string(name), std::string(value),
                   std::to_string(least), std::to_string(most));
}

// A number's text with one line end after it taken away, as the tool has always taken it (a
// value read from a line of a file).
std::string_view WithoutLineEnd(std::string_view text)
{
    // Only a single '\n' goes. "5\n\n" still ends in a line end and "5\r\n" in a '\r', so both
    // fail the digit check that follows.
    return text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
}

// Digits alone, as many as maxDigits: no sign, space or other script's digits.
bool IsDigits(std::string_view text, std::size_t maxDigits)
{
    // The characters are compared directly, which keeps the result independent of the locale.
    // Empty text is refused here, so callers need no check of their own for a missing part such as
    // the Y in "120,".
    return !text.empty() && text.size() <= maxDigits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Accepts the text only if from_chars consumes all of it and the value fits TNumber; overflow
// comes back as an error and so as nullopt. from_chars takes a leading minus for signed types, so
// callers that want digits alone must call IsDigits first.
template <typename TNumber>
std::optional<TNumber> ToNumber(std::string_view text)
{
    TNumber value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Any value a spin edit holds, written as a user types it.
std::optional<std::int32_t> ParseInt32(std::string_view text)
{
    text = WithoutLineEnd(text);
    // The sign is skipped for the digit check only. A lone "-" leaves empty text and "--5" leaves
    // "-5", and both are refused. Ten digits are needed for 2147483647 but also let 9999999999
    // through, which ToNumber then refuses as out of range.
    if (!IsDigits(text.substr(text.starts_with('-') ? 1 : 0), 10))
        return std::nullopt;
    return ToNumber<std::int32_t>(text);
}

// The order is that of TExample: ReadStep casts an index in this list to the enum, ExampleName
// goes the other way, and the Owners and Nouns tables of both message functions are indexed alike.
// A new example has to be added at the same position in all of them.
const TWords ExampleNames = {"none", "fountain", "fire", "fireworks"};
// For this list and the two after it the stored value is the word's index, so reordering the words
// changes what a given word means to the code that reads the panel inputs.
const TWords MotionAxisNames = {"none", "x", "y", "z", "all"};
const TWords ProjectionNames = {"perspective", "parallel"};
const TWords ViewpointNames = {"front", "front-right", "front-top", "front-right-top"};
// "on" must stay at index 1, which is what SwitchInput compares with to get its bool.
const TWords SwitchNames = {"off", "on"};

std::optional<int> IndexOf(const TWords& words, std::string_view word)
{
    // The match is exact: case counts, and a trailing line end is not taken off as it is for
    // numbers, so "fire\n" is no known word.
    const auto found = std::find(words.begin(), words.end(), word);
    if (found == words.end())
        return std::nullopt;
    return static_cast<int>(found - words.begin());
}

// The schemes' names and the panel's captions for them, both in the panel's order, so that a
// scheme's index is its button's row.
TWords ColourSchemeColumn(const char* TColourSchemeChoice::*column)
{
    // The pointer to member picks the column, so one loop yields either the option names or the
    // captions, and row i of both belongs to the same scheme.
    TWords texts;
    for (const TColourSchemeChoice& choice : ColourSchemeChoices)
        texts.emplace_back(choice.*column);
    return texts;
}

// An input whose value is one of a few words, stored by the word's index.
TInputEntry ChoiceInput(const std::string& name, const std::string& valueName,
                        const TWords& choices, const std::string& description,
                        const std::function<void(TPanelInputs&, int)>& store)
{
    // The same list goes into the help text, the row and the reader, so what is offered and what
    // is accepted cannot drift apart. The false marks an input that holds a single value; the rows
    // that may be given again have true there.
    return {{name, valueName, description + " One of: " + Join(choices) + ".", false, choices},
            [name, choices, store](std::string_view value,
                                   TSceneInputs& inputs) -> std::optional<TInputRefusal> {
                const auto index = IndexOf(choices, value);
                // The index is passed on only after this test, so store can count on a number from
                // 0 to choices.size() - 1.
                if (!index)
                    return WithChoices(Refused(TKind::NotOneOf, name, std::string(value)), choices);
                store(inputs.Inputs, *index);
                return std::nullopt;
            }};
}

// Wraps a plain field in a store function for the overload above. The field is an optional, so
// index 0 remains distinct from an input that was not given.
TInputEntry ChoiceInput(const std::string& name, const std::string& valueName,
                        const TWords& choices, const std::string& description,
                        std::optional<int> TPanelInputs::*field)
{
    return ChoiceInput(name, valueName, choices, description,
                       [field](TPanelInputs& inputs, int index) { inputs.*field = index; });
}

// Goes through ChoiceInput with a store function that turns the index into a bool: "off" is 0 and
// stores false, "on" is 1 and stores true.
TInputEntry SwitchInput(const std::string& name, const std::string& description,
                        std::optional<bool> TPanelInputs::*field)
{
    return ChoiceInput(name, "on|off", SwitchNames, description,
                       [field](TPanelInputs& inputs, int index) { inputs.*field = index == 1; });
}

// A spin edit's value.
TInputEntry NumberInput(const std::string& name, const std::string& description,
                        std::optional<std::int32_t> TPanelInputs::*field)
{
    // No range narrower than 32 bits is checked here, so negative and very large values reach the
    // panel inputs. FollowableParticles clamps the spark count for that reason.
    return {{name, "N", description, false, {}},
            [name, field](std::string_view value,
                          TSceneInputs& inputs) -> std::optional<TInputRefusal> {
                const auto number = ParseInt32(value);
                if (!number)
                    return NotAWholeNumber(name, value, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max());
                inputs.Inputs.*field = *number;
                return std::nullopt;
            }};
}

// Reads NAME or NAME:TICKS and appends a step, so the order in which examples are given is the
// order in which they run. "fire:50" splits at index 4 into "fire" and "50"; without a colon, find
// returns npos and substr takes the whole text as the name.
std::optional<TInputRefusal> ReadStep(std::string_view value, TSceneInputs& inputs)
{
    const std::size_t colon = value.find(':');
    const std::string_view name = value.substr(0, colon);
    const auto index = IndexOf(ExampleNames, name);
    if (!index)
        return WithChoices(Refused(TKind::UnknownExample, "example", std::string(name)),
                           ExampleNames);
    // Zero ticks means that none were given. It cannot clash with a typed value, since "fire:0" is
    // refused below, and FinishSceneInputs later replaces it with the frame count.
    TExampleStep step{static_cast<TExample>(*index), 0};
    if (colon != std::string_view::npos) {
        const auto ticks = ParseBoundedInt(value.substr(colon + 1), 1, MaxFrames);
        if (!ticks)
            return Refused(TKind::ExampleTicks, "example", std::string(value), "1",
                           std::to_string(MaxFrames));
        step.Ticks = *ticks;
    }
    // The menu has no command that goes back to the bare scene.
    if (step.Example == TExample::None && !inputs.Steps.empty())
        return Refused(TKind::NoneNotFirst, "example");
    // Appended only after all checks, so a refused value leaves the steps as they were.
    inputs.Steps.push_back(step);
    return std::nullopt;
}

// A whole number from least to most.
TInputEntry BoundedInput(const std::string& name, const std::string& description, int least,
                         int most, std::optional<int> TSceneInputs::*field)
{
    // The bounds are captured for both the check and the refusal, so the message names the range
    // that was applied. They have to lie within 0 to 999999999, because ParseBoundedInt takes up
    // to nine digits and no sign.
    return {{name, "N", description, false, {}},
            [name, least, most, field](std::string_view value,
                                       TSceneInputs& inputs) -> std::optional<TInputRefusal> {
                const auto number = ParseBoundedInt(value, least, most);
                if (!number)
                    return NotAWholeNumber(name, value, least, most);
                inputs.*field = number;
                return std::nullopt;
            }};
}

// A count from 1 to most.
TInputEntry CountInput(const std::string& name, const std::string& description, int most,
                       std::optional<int> TSceneInputs::*field)
{
    return BoundedInput(name, description, 1, most, field);
}

// X,Y or X,Y@TICKS, each of them digits alone.
std::optional<TInputRefusal> ReadPress(std::string_view value, TSceneInputs& inputs)
{
    // For "120,80@5" the comma is at 3 and the '@' at 6, so x is "120", y is the 6 - 3 - 1 = 2
    // characters "80", and ticks is "5". Further separators stay inside a part, where the digit
    // check refuses them: "1,2@3@4" leaves "3@4" as the ticks.
    const std::string_view text = WithoutLineEnd(value);
    const std::size_t comma = text.find(',');
    const std::size_t at = text.find('@');
    const std::string_view x = text.substr(0, comma);
    // If the '@' stands before the comma, as in "5@1,2", the subtraction wraps to a huge length.
    // substr cuts that off at the end of the text, and the test of comma < at below refuses the
    // value.
    const std::string_view y = comma == std::string_view::npos
                                   ? std::string_view()
                                   : text.substr(comma + 1, at == std::string_view::npos
                                                                ? std::string_view::npos
                                                                : at - comma - 1);
    // With no '@' the press is due before the first tick. An '@' with nothing after it gives empty
    // text instead, which is refused.
    const std::string_view ticks = at == std::string_view::npos ? "0" : text.substr(at + 1);
    // comma < at covers three cases at once: with no comma it is false, since npos is less than
    // nothing; with a comma and no '@' it is true; with both it demands the right order.
    if (!(comma < at && IsDigits(x, MaxDecimalDigitsForInt) &&
          IsDigits(y, MaxDecimalDigitsForInt) && IsDigits(ticks, MaxDecimalDigitsForInt)))
        return Refused(TKind::NotAPress, "press", std::string(value));
    // The dereferences need no test: the check above has limited each part to one to nine digits,
    // which ToNumber<int> can always read.
    inputs.Presses.push_back({*ToNumber<int>(x), *ToNumber<int>(y), *ToNumber<int>(ticks)});
    return std::nullopt;
}

// X,Y, each of them digits alone.
std::optional<TInputRefusal> ReadPixel(std::string_view value, TSceneInputs& inputs)
{
    // Splits at the first comma, so "120,80" gives "120" and "80". Without a comma y stays empty,
    // and with a second one y contains it; the digit check refuses both.
    const std::string_view text = WithoutLineEnd(value);
    const std::size_t comma = text.find(',');
    const std::string_view x = text.substr(0, comma);
    const std::string_view y = comma == std::string_view::npos ? std::string_view()
                                                               : text.substr(comma + 1);
    if (!(IsDigits(x, MaxDecimalDigitsForInt) && IsDigits(y, MaxDecimalDigitsForInt)))
        return Refused(TKind::NotAPixel, "pixel", std::string(value));
    inputs.Pixel = TScenePixel{*ToNumber<int>(x), *ToNumber<int>(y)};
    return std::nullopt;
}

// The highest slot any example can have: the fireworks' last spark. The example's own count is
// checked once the example is known.
constexpr int HighestSlot = SparkCapacity - 1;

// Checks against the widest range only, because the values may come in any order and the example
// or the spark count may still follow. CheckFollowedSlot applies the real limit.
std::optional<TInputRefusal> ReadFollow(std::string_view value, TSceneInputs& inputs)
{
    const auto slot = ParseBoundedInt(value, 0, HighestSlot);
    if (!slot)
        return NotAWholeNumber("follow", value, 0, HighestSlot);
    inputs.Follow = slot;
    return std::nullopt;
}

// Used for the help text of the registry input, which thus follows the registry's own list.
std::string FireParameterNames()
{
    TWords names;
    for (const TFireParameter& parameter : FireParameters())
        names.emplace_back(parameter.Name);
    return Join(names);
}

// NAME=VALUE, the value checked as the flame's registry checks it, so that a value the flame
// would refuse stops the run before it starts.
std::optional<TInputRefusal> ReadRegistryValue(std::string_view value, TSceneInputs& inputs)
{
    // The first '=' splits the pair, so "Origin=0,1,0" gives "Origin" and "0,1,0", and a later '='
    // would stay in the value. A missing name is refused here; a missing value, as in "PLife=", is
    // left to CheckFireParameter.
    const std::size_t equals = value.find('=');
    if (equals == std::string_view::npos || equals == 0)
        return Refused(TKind::NotARegistryPair, "registry", std::string(value));
    const std::string_view name = value.substr(0, equals);
    const std::string_view number = value.substr(equals + 1);
    // The registry gives its reason as Latin-1 text, which is converted because the messages built
    // from Detail are UTF-8.
    if (const auto refusal = CheckFireParameter(name, number))
        return WithDetail(Refused(TKind::RegistryValue, "registry", std::string(value)),
                          Latin1ToUtf8(*refusal));
    // The dereference relies on CheckFireParameter having refused names the registry does not
    // know, so this line has to stay after that check. From here on the registry's own spelling is
    // compared and stored, not the typed one.
    const std::string registered(FindFireParameter(name)->Name);
    // Two values for one name: the later would silently win, as for any input given twice.
    if (std::any_of(inputs.Registry.begin(), inputs.Registry.end(),
                    [&](const TRegistryValue& given) { return given.Name == registered; }))
        return WithDetail(Refused(TKind::RegistryNamedTwice, "registry"), registered);
    inputs.Registry.push_back({registered, std::string(number)});
    return std::nullopt;
}

// Each word's position selects the entry of PaceDenominators that ReadPace stores, so the two
// lists must keep the same length and order.
const TWords PaceWords = {"1", "2", "4", "10"};
// "yes" comes first here, unlike "on" in SwitchNames, so ReadPaused tests for index 0.
const TWords YesNo = {"yes", "no"};

std::optional<TInputRefusal> ReadPace(std::string_view value, TSceneInputs& inputs)
{
    const auto index = IndexOf(PaceWords, value);
    if (!index)
        return WithChoices(Refused(TKind::NotOneOf, "pace", std::string(value)), PaceWords);
    inputs.Pace = PaceDenominators[*index];
    return std::nullopt;
}

std::optional<TInputRefusal> ReadPaused(std::string_view value, TSceneInputs& inputs)
{
    const auto index = IndexOf(YesNo, value);
    if (!index)
        return WithChoices(Refused(TKind::NotOneOf, "paused", std::string(value)), YesNo);
    inputs.Paused = *index == 0;
    return std::nullopt;
}

// Any count of calls a frame could make: nine digits, as every count among the inputs. The
// frame's own count is known only once the page has recorded it.
constexpr int MostCalls = 999'999'999;

// How many particles the example has that a slot may name.
std::optional<int> FollowableParticles(const TSceneInputs& inputs, TExample example)
{
    // Nullopt and 0 say different things: nullopt means the example has no particles to follow,
    // while 0 means fireworks whose spark count leaves none. The count reflects the other inputs,
    // so with 10 fire discs only slots 0 to 9 can be followed. A spark count of -5 is clamped to
    // 0, and one above SparkCapacity to that capacity.
    switch (example) {
    case TExample::Fountain: return FountainParticleCount;
    case TExample::Fire: return inputs.FireDiscs.value_or(FireParticleCount);
    case TExample::Fireworks:
        return std::clamp(inputs.Inputs.SparkCount.value_or(StartSparkCount), 0, SparkCapacity);
    case TExample::None: break;
    }
    return std::nullopt;
}

// Run at the end of FinishSceneInputs, when the last example, the disc count and the spark count
// are all known.
std::optional<TInputRefusal> CheckFollowedSlot(const TSceneInputs& inputs)
{
    if (!inputs.Follow)
        return std::nullopt;
    // The slot refers to the last example given, not to the earlier ones. With no steps at all the
    // bare scene stands in, which has no particles.
    const TExample example = inputs.Steps.empty() ? TExample::None : inputs.Steps.back().Example;
    const auto particles = FollowableParticles(inputs, example);
    TInputRefusal refusal = Refused(TKind::FollowWithoutParticles, "follow",
                                    std::to_string(*inputs.Follow));
    if (!particles) {
        return refusal;
    }
    // Slots start at 0, so a slot equal to the count is already too high: with 50 sparks, 49
    // passes and 50 is refused.
    if (*inputs.Follow >= *particles) {
        refusal.Kind = TKind::FollowBeyondParticles;
        refusal.Example = example;
        // Holds the count, not the last slot; ToolWords and PageWords subtract one when they name
        // the slots.
        refusal.Most = std::to_string(*particles);
        return refusal;
    }
    return std::nullopt;
}

std::optional<TInputRefusal> ReadSeed(std::string_view value, TSceneInputs& inputs)
{
    const std::string_view text = WithoutLineEnd(value);
    // The largest 64-bit value, 18446744073709551615, has 20 digits. Larger numbers of the same
    // length pass the digit check and are refused by ToNumber as overflow.
    const auto seed = IsDigits(text, 20) ? ToNumber<std::uint64_t>(text) : std::nullopt;
    if (!seed)
        return NotAWholeNumber("seed", value, std::uint64_t{0},
                               std::numeric_limits<std::uint64_t>::max());
    inputs.Seed = seed;
    return std::nullopt;
}

// Built once on the first call and never changed afterwards, so pointers into it stay valid. The
// row order is also that of SceneInputTable. The readers written out by hand, such as ReadPress,
// name their input in their refusals themselves, so renaming a row means changing its reader too.
const std::vector<TInputEntry>& InputTable()
{
    static const std::vector<TInputEntry> entries = {
        {{"example", "NAME[:TICKS]",
          "Chooses an example from the menu (" + Join(ExampleNames) +
              ") and runs it for TICKS timer ticks (default: --frames). Given again, the menu "
              "switches to the next example, as a user switches; none, the scene before any "
              "menu command, can only come first. Required.",
          true, ExampleNames},
         ReadStep},
        CountInput("frames",
                   "Ticks of an example given without TICKS, 1 to " + std::to_string(MaxFrames) +
                       " (default " + std::to_string(DefaultFrames) + ").",
                   MaxFrames, &TSceneInputs::Frames),
        {{"seed",
          "S",
          "Unsigned 64-bit seed of the program's random source (default 1).",
          false,
          {}},
         ReadSeed},
        ChoiceInput("projection", "KIND", ProjectionNames, "Projektionsart (default perspective).",
                    &TPanelInputs::Projection),
        ChoiceInput("viewpoint", "VIEW", ViewpointNames,
                    "Blickpunkt: from the front, front right, front above, front right above "
                    "(default front).",
                    &TPanelInputs::Viewpoint),
        SwitchInput("axes", "Koordinatenachsen (default off).", &TPanelInputs::Axes),
        SwitchInput("motion", "Bewegung aus / ein (default on).", &TPanelInputs::Motion),
        ChoiceInput("motion-axis", "AXIS", MotionAxisNames,
                    "Bewegungen: the axis the scene turns about (default none).",
                    &TPanelInputs::MotionAxis),
        NumberInput("speed", "Geschwindigkeit, degrees a tick (default 1).", &TPanelInputs::Speed),
        NumberInput("value1",
                    "Value1, typed in after each menu command, which clears it (default 0).",
                    &TPanelInputs::Value1),
        NumberInput("value2",
                    "Value2, typed in after each menu command, which clears it (default 0).",
                    &TPanelInputs::Value2),
        NumberInput("spark-count", "Partikelzahl (default 100).", &TPanelInputs::SparkCount),
        NumberInput("spark-size", "Partikelgröße (default 3).", &TPanelInputs::SparkSize),
        NumberInput("flight-range", "Flugbereich (default 40).", &TPanelInputs::FlightRange),
        NumberInput("flight-speed", "Fluggeschwindigkeit (default 15).",
                    &TPanelInputs::FlightSpeed),
        ChoiceInput("colours", "SCHEME", ColourSchemeColumn(&TColourSchemeChoice::OptionName),
                    "Farbwahl: " + Join(ColourSchemeColumn(&TColourSchemeChoice::Caption)) +
                        " (default fire).",
                    &TPanelInputs::ColourScheme),
        {{"press",
          "X,Y[@TICKS]",
          "A left mouse press on scene pixel X,Y (from the top left) once TICKS ticks have run "
          "in all (default 0: before the first), after the menu command due then. May be given "
          "again.",
          true,
          {}},
         ReadPress},
        CountInput("fire-discs",
                   "Keeps only the first N of the flame's " + std::to_string(FireParticleCount) +
                       " discs, 1 to " + std::to_string(FireParticleCount) +
                       " (a picture of how their light adds up; no user can do this).",
                   FireParticleCount, &TSceneInputs::FireDiscs),
        {{"follow",
          "SLOT",
          "Follows the particle in slot SLOT of the last example from the first tick on (a "
          "fountain point 0 to " +
              std::to_string(FountainParticleCount - 1) + ", a flame disc 0 to " +
              std::to_string(FireParticleCount - 1) +
              ", a spark below the spark count): the picture rings it and draws its recent "
              "path.",
          false,
          {}},
         ReadFollow},
        {{"registry",
          "NAME=VALUE",
          "Writes VALUE into the flame's registry entry NAME before the first tick, as the "
          "registry table does; a vector is three numbers (Origin=0,1,0). Names: " +
              FireParameterNames() + ". May be given again, once for each name.",
          true,
          {}},
         ReadRegistryValue},
        {{"pace", "N",
          "The timer's pace, one tick in N of its periods: one of " + Join(PaceWords) +
              " (default 1). A still picture is the same at every pace: the tool takes it so "
              "that one set of inputs serves the page too.",
          false, PaceWords},
         ReadPace},
        {{"paused", "yes|no",
          "Whether the scene stands still once its ticks have run (default no). Changes "
          "nothing in a still picture, as --pace.",
          false, YesNo},
         ReadPaused},
        BoundedInput("calls",
                     "The page's stepper: paused, the last frame's calls shown with the first N "
                     "of them made (0: none; past the frame's last call: all). Changes nothing "
                     "in a still picture, as --paused.",
                     0, MostCalls, &TSceneInputs::Calls),
        {{"pixel",
          "X,Y",
          "The page's stepper: with --calls, the story of scene pixel X,Y (from the top left): "
          "the blocks of the frame that changed it. Changes nothing in a still picture, as "
          "--calls.",
          false,
          {}},
         ReadPixel},
    };
    return entries;
}

// Returns null for an unknown name. If two rows had the same name, only the first would ever be
// found.
const TInputEntry* FindEntry(std::string_view name)
{
    const auto& table = InputTable();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [name](const TInputEntry& e) { return e.Row.Name == name; });
    return found == table.end() ? nullptr : &*found;
}

}  // namespace

// Takes digits alone, after dropping one line end, so "-1" and "+1" are refused whatever the
// bounds are. Both bounds are inclusive: with 1 and 100, "1" and "100" pass while "0" and "101" do
// not.
std::optional<int> ParseBoundedInt(std::string_view text, int least, int most)
{
    text = WithoutLineEnd(text);
    if (!IsDigits(text, MaxDecimalDigitsForInt))
        return std::nullopt;
    const auto value = ToNumber<int>(text);
    if (!value || *value < least || *value > most)
        return std::nullopt;
    return value;
}

// Steps without ticks of their own count as 0 until FinishSceneInputs has filled them in, so the
// sum is complete only after that call.
int TSceneInputs::TotalTicks() const
{
    int total = 0;
    for (const TExampleStep& step : Steps)
        total += step.Ticks;
    return total;
}

// Copies the rows without their readers, once, in the order of InputTable. FindSceneInput depends
// on an index in one table naming the same input in the other.
const std::vector<TSceneInput>& SceneInputTable()
{
    static const std::vector<TSceneInput> rows = [] {
        std::vector<TSceneInput> made;
        for (const TInputEntry& entry : InputTable())
            made.push_back(entry.Row);
        return made;
    }();
    return rows;
}

const TSceneInput* FindSceneInput(std::string_view name)
{
    const TInputEntry* entry = FindEntry(name);
    // The pointer's distance from the start of InputTable is the row's index: "seed" is the third
    // entry, so index 2 is taken here too. The result points into a static table, so callers may
    // keep it.
    return entry ? &SceneInputTable()[static_cast<std::size_t>(entry - InputTable().data())]
                 : nullptr;
}

// A refused value leaves the inputs unchanged. Repeats are not counted here: a second value for an
// input that holds one replaces the first, so a caller that wants to refuse it keeps track of the
// names itself and reports it with GivenTwiceRefusal.
std::optional<TInputRefusal> ReadSceneInput(std::string_view name, std::string_view value,
                                            TSceneInputs& inputs)
{
    const TInputEntry* entry = FindEntry(name);
    if (!entry)
        return UnknownInputRefusal(name);
    return entry->Read(value, inputs);
}

TInputRefusal UnknownInputRefusal(std::string_view name)
{
    return Refused(TKind::UnknownInput, std::string(name));
}

TInputRefusal GivenTwiceRefusal(std::string_view name)
{
    return Refused(TKind::GivenTwice, std::string(name));
}

// The order of steps matters: ticks are filled in before they are summed, and the sum is needed
// for the presses. The first problem found is returned, and by then the steps may already have
// been filled in. Without a scene size, positions are not checked; without steps, neither are the
// ticks of presses.
std::optional<TInputRefusal> FinishSceneInputs(TSceneInputs& inputs, bool exampleRequired,
                                               const std::optional<TSceneSize>& scene)
{
    if (exampleRequired && inputs.Steps.empty())
        return WithChoices(Refused(TKind::ExampleMissing, "example"), ExampleNames);
    // Done here and not in ReadStep so that a frame count given after the example still applies.
    // With 20 frames, "fire" and "fireworks:30" become 20 and 30 ticks.
    for (TExampleStep& step : inputs.Steps) {
        if (step.Ticks == 0)
            step.Ticks = inputs.Frames.value_or(DefaultFrames);
    }
    // Each step is within MaxFrames by itself, but several together may exceed it.
    const int total = inputs.TotalTicks();
    if (total > MaxFrames)
        return Refused(TKind::TooManyTicks, "example", std::to_string(total), "",
                       std::to_string(MaxFrames));
    for (const TScenePress& press : inputs.Presses) {
        const std::string at = std::to_string(press.X) + "," + std::to_string(press.Y);
        // Only the upper edges need a test, as ReadPress takes no sign. On a scene 200 wide, X may
        // be 0 to 199.
        if (scene && (press.X >= scene->Width || press.Y >= scene->Height))
            return Refused(TKind::OutsideScene, "press", at, std::to_string(scene->Width),
                           std::to_string(scene->Height));
        // A press is due once that many ticks have run, so with 50 ticks in all the last useful
        // value is 49; at 50 no tick is left to show it.
        if (!inputs.Steps.empty() && press.AfterTicks >= total)
            return Refused(TKind::PressAfterLastTick, "press",
                           at + "@" + std::to_string(press.AfterTicks), "", std::to_string(total));
    }
    if (inputs.Pixel && scene &&
        (inputs.Pixel->X >= scene->Width || inputs.Pixel->Y >= scene->Height))
        return Refused(TKind::OutsideScene, "pixel",
                       std::to_string(inputs.Pixel->X) + "," + std::to_string(inputs.Pixel->Y),
                       std::to_string(scene->Width), std::to_string(scene->Height));
    return CheckFollowedSlot(inputs);
}

// Each kind returns from its case except FollowBeyondParticles, which breaks out to the code after
// the switch. A new kind needs a case here and in PageWords; without one it would reach std::stoi,
// which throws when Most is empty.
std::string ToolWords(const TInputRefusal& refusal)
{
    const std::string option = "--" + refusal.Name;
    const std::string given = option + " " + Quoted(refusal.Value);
    switch (refusal.Kind) {
    // A name of one letter is shown with one dash and a longer one with two, in the style of
    // command-line options.
    case TKind::UnknownInput:
        return "unknown option '" + std::string(refusal.Name.size() == 1 ? "-" : "--") +
               refusal.Name + "'";
    case TKind::GivenTwice: return option + " is given more than once";
    case TKind::NotAWholeNumber:
        return given + " is not a whole number from " + refusal.Least + " to " + refusal.Most;
    case TKind::NotOneOf: return given + " is not one of " + Join(refusal.Choices);
    case TKind::UnknownExample:
        return "unknown example " + Quoted(refusal.Value) + ": choose " + Join(refusal.Choices);
    case TKind::ExampleTicks:
        return given + ": the ticks are not a whole number from " + refusal.Least + " to " +
               refusal.Most;
    case TKind::NoneNotFirst:
        return option + " none can only come first: no menu command leads back to it";
    case TKind::NotAPress: return given + " is not X,Y or X,Y@TICKS (for example 120,80@5)";
    case TKind::NotAPixel: return given + " is not X,Y (for example 120,80)";
    case TKind::NotARegistryPair: return given + " is not NAME=VALUE (for example PLife=2)";
    case TKind::RegistryValue: return given + ": " + refusal.Detail;
    case TKind::RegistryNamedTwice: return option + " names " + refusal.Detail + " more than once";
    case TKind::ExampleMissing: return option + " is missing: choose " + Join(refusal.Choices);
    case TKind::TooManyTicks:
        return refusal.Value + " ticks in all; at most " + refusal.Most + " are run";
    case TKind::OutsideScene:
        return option + " " + refusal.Value + " lies outside the " + refusal.Least + "x" +
               refusal.Most + " scene";
    case TKind::PressAfterLastTick:
        return option + " " + refusal.Value + " comes after the last tick (" + refusal.Most +
               " in all); it would not be seen";
    case TKind::FollowWithoutParticles:
        return option + " " + refusal.Value +
               " needs an example with particles: fountain, fire or fireworks";
    case TKind::FollowBeyondParticles: break;
    }
    // Indexed by TExample. The empty first entry belongs to None, which CheckFollowedSlot refuses
    // under another kind before it can get here.
    static const char* const Owners[] = {"", "the fountain has", "the flame has",
                                         "the fireworks have"};
    static const char* const Nouns[] = {"", "points", "discs", "sparks"};
    const auto example = static_cast<std::size_t>(refusal.Example);
    // Most holds the particle count as written by CheckFollowedSlot, so it converts back. A count
    // of 50 gives "the fireworks have 50 sparks, slots 0 to 49"; for 0 the slots are left out, as
    // there are none to name.
    const int count = std::stoi(refusal.Most);
    return option + " " + refusal.Value + ": " + Owners[example] + " " + refusal.Most + " " +
           Nouns[example] +
           (count > 0 ? ", slots 0 to " + std::to_string(count - 1) : std::string());
}

namespace {

// The page's quotation marks, which set apart what the address itself spells: names and
// values, which are words of no language.
std::string GermanQuoted(std::string_view text) { return "„" + std::string(text) + "“"; }

// Puts "oder" before the last word and commas between the others, so three words read „a“, „b“
// oder „c“. A single word stands alone.
std::string GermanChoices(const TWords& words)
{
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            joined += i + 1 == words.size() ? " oder " : ", ";
        joined += GermanQuoted(words[i]);
    }
    return joined;
}

}  // namespace

// The German counterpart of ToolWords, built from the same fields and with the same flow: the one
// kind that breaks is worded after the switch. A changed meaning of a refusal's field has to be
// followed in both functions.
std::string PageWords(const TInputRefusal& refusal)
{
    const std::string name = GermanQuoted(refusal.Name);
    const std::string given = name + " mit " + GermanQuoted(refusal.Value);
    switch (refusal.Kind) {
    case TKind::UnknownInput: return name + " ist keine Angabe, die Funkenreigen kennt.";
    case TKind::GivenTwice: return name + " steht mehr als einmal in der Adresse.";
    case TKind::NotAWholeNumber:
        return given + ": Erwartet wird eine ganze Zahl von " + refusal.Least + " bis " +
               refusal.Most + ".";
    case TKind::NotOneOf: return given + ": Erwartet wird " + GermanChoices(refusal.Choices) + ".";
    case TKind::UnknownExample:
        return GermanQuoted(refusal.Value) + " ist kein Beispiel; es gibt " +
               GermanChoices(refusal.Choices) + ".";
    case TKind::ExampleTicks:
        return given + ": Die Ticks nach dem Doppelpunkt sind keine ganze Zahl von " +
               refusal.Least + " bis " + refusal.Most + ".";
    // ReadStep gives this refusal no value, so the word is written out here instead of being taken
    // from the refusal.
    case TKind::NoneNotFirst:
        return name + " mit " + GermanQuoted("none") +
               " kann nur zuerst stehen: Kein Menübefehl führt dorthin zurück.";
    case TKind::NotAPress:
        return given + ": Erwartet wird X,Y oder X,Y@TICKS, zum Beispiel " +
               GermanQuoted("120,80@5") + ".";
    case TKind::NotAPixel:
        return given + ": Erwartet wird X,Y, zum Beispiel " + GermanQuoted("120,80") + ".";
    case TKind::NotARegistryPair:
        return given + ": Erwartet wird NAME=WERT, zum Beispiel " + GermanQuoted("PLife=2") + ".";
    case TKind::RegistryValue:
        // The registry's reason may or may not end in a full stop, so one is added only where it
        // is missing.
        return given + ": " + refusal.Detail + (refusal.Detail.ends_with('.') ? "" : ".");
    case TKind::RegistryNamedTwice:
        return name + " nennt " + GermanQuoted(refusal.Detail) + " mehr als einmal.";
    case TKind::ExampleMissing:
        return name + " fehlt; es gibt " + GermanChoices(refusal.Choices) + ".";
    case TKind::TooManyTicks:
        return refusal.Value + " Ticks insgesamt; höchstens " + refusal.Most + " laufen.";
    case TKind::OutsideScene:
        return name + " bei " + refusal.Value + " liegt außerhalb der Szene von " + refusal.Least +
               " × " + refusal.Most + " Pixeln.";
    case TKind::PressAfterLastTick:
        return given + " kommt nach dem letzten Tick (" + refusal.Most +
               " insgesamt) und wäre nicht zu sehen.";
    // Leaves out the first name, "none", since the bare scene has no particles. This relies on it
    // staying first in ExampleNames.
    case TKind::FollowWithoutParticles:
        return given + ": Zu verfolgen sind nur Teilchen eines Beispiels: " +
               GermanChoices(TWords(ExampleNames.begin() + 1, ExampleNames.end())) + ".";
    case TKind::FollowBeyondParticles: break;
    }
    // Ordered by TExample like the English tables, with an unused entry for None at the front.
    static const char* const Owners[] = {"", "Die Fontäne hat", "Die Flamme hat",
                                         "Das Feuerwerk hat"};
    static const char* const Nouns[] = {"", "Punkte", "Scheiben", "Funken"};
    const auto example = static_cast<std::size_t>(refusal.Example);
    const int count = std::stoi(refusal.Most);
    return given + ": " + Owners[example] + " " + refusal.Most + " " + Nouns[example] +
           (count > 0 ? ", Plätze 0 bis " + std::to_string(count - 1) : std::string()) + ".";
}

// The inverse of the cast in ReadStep. The view points into the constant ExampleNames, so it can
// be kept after the call; a value outside the list makes at() throw std::out_of_range.
std::string_view ExampleName(TExample example)
{
    return ExampleNames.at(static_cast<std::size_t>(example));
}
