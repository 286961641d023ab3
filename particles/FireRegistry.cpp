#include "particles/FireRegistry.h"

#include <algorithm>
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
constexpr std::string_view Units = "Einheiten";
constexpr std::string_view TimeUnits = "Zeiteinheiten";
constexpr std::string_view Speed = "Einheiten je Zeiteinheit";
// The texts are Latin-1, as the program's are: \xDF is sharp s, \xF6 o umlaut.
constexpr std::array<TFireParameter, 8> Parameters{{
    {"FlameRadius",
     TFireParameterKind::Number,
     0.0,
     WorldLimit,
     {5.0f, 0.0f, 0.0f, 0.0f},
     "Breite der Flamme und Gr\xF6\xDF"
     "e neuer Scheiben",
     Units},
    {"PLife",
     TFireParameterKind::Number,
     0.05,
     1000.0,
     {3.0f, 0.0f, 0.0f, 0.0f},
     "Lebensdauer einer neuen Scheibe",
     TimeUnits},
    {"PLifeVar",
     TFireParameterKind::Number,
     0.0,
     1000.0,
     {1.0f, 0.0f, 0.0f, 0.0f},
     "Streuung der Lebensdauer nach beiden Seiten",
     TimeUnits},
    {"Origin",
     TFireParameterKind::Vector,
     -WorldLimit,
     WorldLimit,
     {0.0f, 0.0f, 0.0f, 1.0f},
     "Fu\xDF der Flamme (x, y, z)",
     Units},
    {"MinSpeeds",
     TFireParameterKind::Vector,
     -WorldLimit,
     WorldLimit,
     {-3.0f, 0.5f, -3.0f, 1.0f},
     "Kleinste Geschwindigkeit einer neuen Scheibe (x, y, z)",
     Speed},
    {"MaxSpeeds",
     TFireParameterKind::Vector,
     -WorldLimit,
     WorldLimit,
     {3.0f, 7.0f, 3.0f, 1.0f},
     "Gr\xF6\xDF"
     "te Geschwindigkeit einer neuen Scheibe (x, y, z)",
     Speed},
    {"ParticleRes",
     TFireParameterKind::Whole,
     3.0,
     100.0,
     {9.0f, 0.0f, 0.0f, 0.0f},
     "Ecken am Rand jeder Scheibe",
     "Ecken"},
    {"Rotation",
     TFireParameterKind::Vector,
     -360.0,
     360.0,
     {0.0f, 0.0f, 0.0f, 0.0f},
     "Drehung jeder Scheibe um x, y und z",
     "Grad"},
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
std::string FormatNumber(T value, TNumberNotation notation)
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
    if (notation == TNumberNotation::Comma)
        std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string FormatValue(const TFireParameter& parameter, const void* block,
                        TNumberNotation notation)
{
    switch (parameter.Kind) {
    case TFireParameterKind::Number:
        return FormatNumber(*static_cast<const float*>(block), notation);
    case TFireParameterKind::Whole: return std::to_string(*static_cast<const std::int32_t*>(block));
    case TFireParameterKind::Vector: {
        const auto& v = *static_cast<const TVector4*>(block);
        const std::string between = notation == TNumberNotation::Comma ? "; " : ", ";
        return FormatNumber(v.x, notation) + between + FormatNumber(v.y, notation) + between +
               FormatNumber(v.z, notation);
    }
    }
    return "?";
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSeparator(char c) { return c == ',' || IsBlank(c); }

std::optional<double> ReadFiniteNumber(std::string_view text)
{
    const auto value = ReadNumber<double>(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// The numbers in text, separated by commas or blanks; none if any piece is not a finite number.
std::optional<std::vector<double>> ReadPartedNumbers(std::string_view text)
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
        const auto value = ReadFiniteNumber(text.substr(at, end - at));
        if (!value)
            return std::nullopt;
        numbers.push_back(*value);
        at = end;
    }
    return numbers;
}

// One number with a point or a decimal comma, blanks around it.
std::optional<double> ReadEitherNumber(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    std::string number(text);
    std::replace(number.begin(), number.end(), ',', '.');
    return ReadFiniteNumber(number);
}

// The numbers in text as SetFireParameter reads them; none if any is not a finite number.
std::optional<std::vector<double>> ReadNumbers(std::string_view text, TFireParameterKind kind)
{
    if (text.find(';') != std::string_view::npos) {
        std::vector<double> numbers;
        for (std::size_t at = 0; at <= text.size();) {
            const std::size_t end = std::min(text.find(';', at), text.size());
            const auto value = ReadEitherNumber(text.substr(at, end - at));
            if (!value)
                return std::nullopt;
            numbers.push_back(*value);
            at = end + 1;
        }
        return numbers;
    }
    // A single number's one comma, with no point, can only be its decimal comma: in the old
    // notation it parted two numbers, which a single number is refused for anyway.
    if (kind != TFireParameterKind::Vector && std::count(text.begin(), text.end(), ',') == 1 &&
        text.find('.') == std::string_view::npos) {
        if (const auto value = ReadEitherNumber(text))
            return std::vector<double>{*value};
    }
    return ReadPartedNumbers(text);
}

std::string Range(const TFireParameter& parameter, TNumberNotation notation)
{
    return FormatNumber(parameter.Least, notation) + " bis " +
           FormatNumber(parameter.Most, notation);
}

std::string RangeRefusal(const TFireParameter& parameter, TNumberNotation notation)
{
    return "Au\xDF"
           "erhalb des Bereichs " +
           Range(parameter, notation);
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

std::variant<TParameterValue, std::string>
ReadParameterValue(std::string_view name, std::string_view text, TNumberNotation notation)
{
    const TFireParameter* parameter = FindFireParameter(name);
    if (!parameter)
        return std::string(NotAParameter);
    const auto numbers = ReadNumbers(text, parameter->Kind);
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
            return RangeRefusal(*parameter, notation);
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

std::vector<TRegistryEntry> ListFireRegistry(const TParticleSystem& flame, TNumberNotation notation)
{
    std::vector<TRegistryEntry> entries;
    for (const TParameterEntry& entry : flame.Parameters) {
        const TFireParameter* parameter = FindFireParameter(entry.NameView());
        entries.push_back({std::string(entry.NameView()),
                           parameter && entry.Value ? FormatValue(*parameter, entry.Value, notation)
                                                    : std::string("?"),
                           parameter});
    }
    return entries;
}

std::string FireParameterRange(const TFireParameter& parameter, TNumberNotation notation)
{
    return Range(parameter, notation);
}

std::optional<std::string> CheckFireParameter(std::string_view name, std::string_view text,
                                              TNumberNotation notation)
{
    const auto read = ReadParameterValue(name, text, notation);
    if (const auto* refusal = std::get_if<std::string>(&read))
        return *refusal;
    return std::nullopt;
}

std::optional<std::string> SetFireParameter(TParticleSystem& flame, std::string_view name,
                                            std::string_view text, TNumberNotation notation)
{
    void* block = flame.GetParameter(name);
    if (!block)
        return std::string(NotAParameter);
    const auto read = ReadParameterValue(name, text, notation);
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
