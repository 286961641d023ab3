#include "web/Address.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "scene/JsonWriter.h"

namespace {

struct TParameter {
    std::string Name;   // in lower case, as the table has it
    std::string Value;  // so too, but for the registry's
    std::string GivenName;
    std::string GivenValue;
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// How many bytes at the start of text are one character: its UTF-8 sequence's length when it
// is well formed, else as many as lead into a well-formed sequence (at least one), which a
// browser's decoder replaces by one replacement character.
struct TUtf8Sequence {
    std::size_t Length = 1;
    bool WellFormed = true;
};

TUtf8Sequence NextUtf8Sequence(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {};
    // The ranges of the second byte rule out overlong forms, surrogates and values beyond
    // U+10FFFF, as the Unicode standard's table of well-formed sequences has them.
    std::size_t length = 0;
    unsigned char least = 0x80;
    unsigned char most = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = lead == 0xE0 ? 0xA0 : 0x80;
        most = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = lead == 0xF0 ? 0x90 : 0x80;
        most = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const bool inRange = i < text.size() && static_cast<unsigned char>(text[i]) >= least &&
                             static_cast<unsigned char>(text[i]) <= most;
        if (!inRange)
            return {i, false};
        least = 0x80;
        most = 0xBF;
    }
    return {length, true};
}

// A browser's form decoding: '+' a space, %XX the byte XX (a '%' not followed by two hex
// digits is itself), and what is not UTF-8 the replacement character, byte by byte.
std::string DecodeFormText(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            bytes += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    std::string decoded;
    for (std::size_t i = 0; i < bytes.size();) {
        const TUtf8Sequence sequence = NextUtf8Sequence(std::string_view(bytes).substr(i));
        if (sequence.WellFormed)
            decoded.append(bytes, i, sequence.Length);
        else
            decoded += "\xEF\xBF\xBD";
        i += sequence.Length;
    }
    return decoded;
}

std::string InLowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

// The registry's values are the flame's numbers, read by the flame's own rule.
bool FoldsValueCase(std::string_view name) { return name != "registry"; }

std::vector<TParameter> SplitQuery(std::string_view query)
{
    std::vector<TParameter> parameters;
    while (!query.empty()) {
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, end);
        query.remove_prefix(std::min(end + 1, query.size()));
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        TParameter parameter;
        parameter.GivenName = DecodeFormText(pair.substr(0, equals));
        parameter.GivenValue = equals == std::string_view::npos
                                   ? std::string()
                                   : DecodeFormText(pair.substr(equals + 1));
        parameter.Name = InLowerCase(parameter.GivenName);
        parameter.Value = FoldsValueCase(parameter.Name) ? InLowerCase(parameter.GivenValue)
                                                         : parameter.GivenValue;
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

// The inputs given, by their names; those not given are left out, so that the page leaves them
// as they are.
void WriteInputs(TJsonWriter& json, const TSceneInputs& inputs)
{
    const auto number = [&](std::string_view name, const auto& value) {
        if (value)
            json.Key(name).Integer(*value);
    };
    const auto truth = [&](std::string_view name, const std::optional<bool>& value) {
        if (value)
            json.Key(name).Bool(*value);
    };
    json.BeginObject();
    if (!inputs.Steps.empty()) {
        const TExampleStep& step = inputs.Steps.front();
        json.Key("example").BeginObject();
        json.Key("name").String(ExampleName(step.Example));
        json.Key("menu").Integer(static_cast<int>(step.Example));
        json.Key("ticks").Integer(step.Ticks);
        json.EndObject();
    }
    // A string: a JavaScript number holds whole numbers exactly only up to 2^53.
    if (inputs.Seed)
        json.Key("seed").String(std::to_string(*inputs.Seed));
    const TPanelInputs& panel = inputs.Inputs;
    number("projection", panel.Projection);
    number("viewpoint", panel.Viewpoint);
    truth("axes", panel.Axes);
    truth("motion", panel.Motion);
    number("motion-axis", panel.MotionAxis);
    number("speed", panel.Speed);
    number("value1", panel.Value1);
    number("value2", panel.Value2);
    number("spark-count", panel.SparkCount);
    number("spark-size", panel.SparkSize);
    number("flight-range", panel.FlightRange);
    number("flight-speed", panel.FlightSpeed);
    number("colours", panel.ColourScheme);
    if (!inputs.Presses.empty()) {
        json.Key("press").BeginArray();
        for (const TScenePress& press : inputs.Presses) {
            json.BeginObject();
            json.Key("x").Integer(press.X);
            json.Key("y").Integer(press.Y);
            json.Key("ticks").Integer(press.AfterTicks);
            json.EndObject();
        }
        json.EndArray();
    }
    number("fire-discs", inputs.FireDiscs);
    number("follow", inputs.Follow);
    if (!inputs.Registry.empty()) {
        json.Key("registry").BeginArray();
        for (const TRegistryValue& value : inputs.Registry)
            json.BeginArray().String(value.Name).String(value.Value).EndArray();
        json.EndArray();
    }
    number("pace", inputs.Pace);
    truth("paused", inputs.Paused);
    number("calls", inputs.Calls);
    if (inputs.Pixel) {
        json.Key("pixel").BeginObject();
        json.Key("x").Integer(inputs.Pixel->X).Key("y").Integer(inputs.Pixel->Y);
        json.EndObject();
    }
    json.EndObject();
}

// The refusal of one parameter in its own spelling; a value quoted whole is the address's text.
TInputRefusal AsSpelt(TInputRefusal refusal, const TParameter& parameter)
{
    refusal.Name = parameter.GivenName;
    if (refusal.Value == parameter.Value)
        refusal.Value = parameter.GivenValue;
    return refusal;
}

}  // namespace

std::optional<TInputRefusal> ReadAddressInputs(std::string_view query, TSceneInputs& inputs)
{
    const std::vector<TParameter> parameters = SplitQuery(query);
    for (const TParameter& parameter : parameters) {
        if (!FindSceneInput(parameter.Name))
            return AsSpelt(UnknownInputRefusal(parameter.Name), parameter);
    }
    // As for the tool: a later value would silently win.
    for (const TSceneInput& input : SceneInputTable()) {
        const bool repeatable = input.Repeatable && input.Name != "example";
        const auto isInput = [&](const TParameter& p) { return p.Name == input.Name; };
        const auto given = std::count_if(parameters.begin(), parameters.end(), isInput);
        if (!repeatable && given > 1)
            return AsSpelt(GivenTwiceRefusal(input.Name),
                           *std::find_if(parameters.begin(), parameters.end(), isInput));
    }
    // --frames first, as the tool reads it, then the rest in the table's order.
    std::vector<const TSceneInput*> readingOrder;
    for (const TSceneInput& input : SceneInputTable()) {
        if (input.Name == "frames")
            readingOrder.insert(readingOrder.begin(), &input);
        else
            readingOrder.push_back(&input);
    }
    for (const TSceneInput* input : readingOrder) {
        for (const TParameter& parameter : parameters) {
            if (parameter.Name != input->Name)
                continue;
            if (auto refusal = ReadSceneInput(parameter.Name, parameter.Value, inputs))
                return AsSpelt(*refusal, parameter);
        }
    }
    // The page's scene is as large as its window makes it, which the address does not say.
    return FinishSceneInputs(inputs, false, std::nullopt);
}

std::string AddressAnswer(std::string_view query)
{
    TSceneInputs inputs;
    TJsonWriter json;
    json.BeginObject();
    if (const auto refusal = ReadAddressInputs(query, inputs))
        json.Key("refusal").String(PageWords(*refusal));
    else
        WriteInputs(json.Key("inputs"), inputs);
    json.EndObject();
    return json.Text();
}

std::string AddressWords()
{
    TJsonWriter json;
    json.BeginObject();
    for (const TSceneInput& input : SceneInputTable()) {
        if (input.Words.empty())
            continue;
        json.Key(input.Name).BeginArray();
        for (const std::string& word : input.Words)
            json.String(word);
        json.EndArray();
    }
    json.EndObject();
    return json.Text();
}
