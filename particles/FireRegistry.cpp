#include "particles/FireRegistry.h"

#include <array>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <variant>

#include "particles/FireParticles.h"

namespace {

// The ranges follow from how the discs use each value:
// - FlameRadius scales the birth offsets and the size; beyond 100 every disc lies outside the
//   flame's view, below 0 the sizes turn negative and the discs are drawn inside out.
// - PLife is the life a disc is born with and divides its age into the damping, the size and
//   the colours; a life of 0 or less has every disc die at birth and be born again each tick,
//   so the least is one tick's worth (0.05). PLifeVar widens it either way; beyond PLife some
//   discs are born dead, which the flame takes (they are born again at the next update).
// - Origin, MinSpeeds and MaxSpeeds place and throw each disc; 100 units lie far outside the
//   view, and the products with them stay far from the float limit.
// - ParticleRes is the number of edges of every disc, drawn 500 times each frame: 100 is
//   already round, more only costs time, and below 3 a disc has no area.
// - Rotation turns each disc in degrees; one turn either way covers every position.
constexpr double WorldLimit = 100.0;
constexpr std::array<TFireParameter, 8> Parameters{{
    {"FlameRadius", TFireParameterKind::Number, 0.0, WorldLimit, {5.0f, 0.0f, 0.0f, 0.0f}},
    {"PLife", TFireParameterKind::Number, 0.05, 1000.0, {3.0f, 0.0f, 0.0f, 0.0f}},
    {"PLifeVar", TFireParameterKind::Number, 0.0, 1000.0, {1.0f, 0.0f, 0.0f, 0.0f}},
    {"Origin", TFireParameterKind::Vector, -WorldLimit, WorldLimit, {0.0f, 0.0f, 0.0f, 1.0f}},
    {"MinSpeeds", TFireParameterKind::Vector, -WorldLimit, WorldLimit, {-3.0f, 0.5f, -3.0f, 1.0f}},
    {"MaxSpeeds", TFireParameterKind::Vector, -WorldLimit, WorldLimit, {3.0f, 7.0f, 3.0f, 1.0f}},
    {"ParticleRes", TFireParameterKind::Whole, 3.0, 100.0, {9.0f, 0.0f, 0.0f, 0.0f}},
    {"Rotation", TFireParameterKind::Vector, -360.0, 360.0, {0.0f, 0.0f, 0.0f, 0.0f}},
}};

// A number read as the C locale writes it, whatever locale the program runs in (Qt adopts the
// user's, which may take a comma for the point); none unless all of text is one number. Not
// from_chars: the browser edition's library lacks it for floating point.
template <class T>
std::optional<T> ReadNumber(std::string_view text)
{
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    T value{};
    in >> value;
    if (in.fail() || in.peek() != std::char_traits<char>::eof())
        return std::nullopt;
    return value;
}

// The shortest text that reads back as the same value (for a float, not the double it widens
// to); whole numbers without an exponent.
template <class T>
std::string FormatNumber(T value)
{
    constexpr double WholeLimit = 1e7;
    if (value == std::floor(value) && std::fabs(value) < WholeLimit)
        return std::to_string(static_cast<long long>(value));
    std::string text;
    for (int precision = 1; precision <= std::numeric_limits<T>::max_digits10; ++precision) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.precision(precision);
        out << value;
        text = out.str();
        if (ReadNumber<T>(text) == value)
            break;
    }
    return text;
}

std::string FormatValue(const TFireParameter& parameter, const void* block)
{
    switch (parameter.Kind) {
    case TFireParameterKind::Number: return FormatNumber(*static_cast<const float*>(block));
    case TFireParameterKind::Whole: return std::to_string(*static_cast<const std::int32_t*>(block));
    case TFireParameterKind::Vector: {
        const auto& v = *static_cast<const TVector4*>(block);
        return FormatNumber(v.x) + ", " + FormatNumber(v.y) + ", " + FormatNumber(v.z);
    }
    }
    return "?";
}

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t'; }

// The numbers in text, separated by commas or blanks; none if any piece is not a finite number.
std::optional<std::vector<double>> ReadNumbers(std::string_view text)
{
    std::vector<double> numbers;
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && IsSeparator(text[at]))
            ++at;
        if (at == text.size())
            break;
        std::size_t end = at;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        const auto value = ReadNumber<double>(text.substr(at, end - at));
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        numbers.push_back(*value);
        at = end;
    }
    return numbers;
}

std::string RangeRefusal(const TFireParameter& parameter)
{
    return "Au\xDF"
           "erhalb des Bereichs " +
           FormatNumber(parameter.Least) + " bis " + FormatNumber(parameter.Most);
}

void WriteStartValue(const TFireParameter& parameter, void* block)
{
    switch (parameter.Kind) {
    case TFireParameterKind::Number: *static_cast<float*>(block) = parameter.StartValue.x; break;
    case TFireParameterKind::Whole:
        *static_cast<std::int32_t*>(block) = static_cast<std::int32_t>(parameter.StartValue.x);
        break;
    case TFireParameterKind::Vector: {
        auto& v = *static_cast<TVector4*>(block);
        v.x = parameter.StartValue.x;
        v.y = parameter.StartValue.y;
        v.z = parameter.StartValue.z;
        break;
    }
    }
}

constexpr std::string_view NotAParameter = "Kein Parameter der Flamme";

// A value read for its parameter: the numbers to write, each checked against the range.
struct TParameterValue {
    const TFireParameter* Parameter;
    std::vector<double> Numbers;
};

std::variant<TParameterValue, std::string> ReadParameterValue(std::string_view name,
                                                              std::string_view text)
{
    const TFireParameter* parameter = FindFireParameter(name);
    if (!parameter)
        return std::string(NotAParameter);
    const auto numbers = ReadNumbers(text);
    if (!numbers || numbers->empty())
        return std::string(parameter->Kind == TFireParameterKind::Vector
                               ? "Drei Zahlenwerte erwartet"
                               : "Kein Zahlenwert");
    const std::size_t wanted = parameter->Kind == TFireParameterKind::Vector ? 3 : 1;
    if (numbers->size() != wanted)
        return std::string(wanted == 3 ? "Drei Zahlenwerte erwartet"
                                       : "Ein einzelner Zahlenwert erwartet");
    for (const double value : *numbers) {
        if (value < parameter->Least || value > parameter->Most)
            return RangeRefusal(*parameter);
        if (parameter->Kind == TFireParameterKind::Whole && value != std::floor(value))
            return std::string("Keine ganze Zahl");
    }
    return TParameterValue{parameter, *numbers};
}

}  // namespace

std::span<const TFireParameter> FireParameters() { return Parameters; }

const TFireParameter* FindFireParameter(std::string_view name)
{
    for (const TFireParameter& parameter : Parameters) {
        if (SameParameterName(parameter.Name, name))
            return &parameter;
    }
    return nullptr;
}

std::vector<TRegistryEntry> ListFireRegistry(const TParticleSystem& flame)
{
    std::vector<TRegistryEntry> entries;
    for (const TParameterEntry& entry : flame.Parameters) {
        const TFireParameter* parameter = FindFireParameter(entry.NameView());
        entries.push_back({std::string(entry.NameView()), parameter && entry.Value
                                                              ? FormatValue(*parameter, entry.Value)
                                                              : std::string("?")});
    }
    return entries;
}

std::optional<std::string> CheckFireParameter(std::string_view name, std::string_view text)
{
    const auto read = ReadParameterValue(name, text);
    if (const auto* refusal = std::get_if<std::string>(&read))
        return *refusal;
    return std::nullopt;
}

std::optional<std::string> SetFireParameter(TParticleSystem& flame, std::string_view name,
                                            std::string_view text)
{
    void* block = flame.GetParameter(name);
    if (!block)
        return std::string(NotAParameter);
    const auto read = ReadParameterValue(name, text);
    if (const auto* refusal = std::get_if<std::string>(&read))
        return *refusal;
    const auto& [parameter, v] = std::get<TParameterValue>(read);
    switch (parameter->Kind) {
    case TFireParameterKind::Number: *static_cast<float*>(block) = static_cast<float>(v[0]); break;
    case TFireParameterKind::Whole:
        *static_cast<std::int32_t*>(block) = static_cast<std::int32_t>(v[0]);
        break;
    case TFireParameterKind::Vector: {
        auto& vector = *static_cast<TVector4*>(block);
        vector.x = static_cast<float>(v[0]);
        vector.y = static_cast<float>(v[1]);
        vector.z = static_cast<float>(v[2]);
        break;
    }
    }
    return std::nullopt;
}

void ResetFireRegistry(TParticleSystem& flame)
{
    for (const TFireParameter& parameter : Parameters) {
        if (void* block = flame.GetParameter(parameter.Name))
            WriteStartValue(parameter, block);
    }
}
