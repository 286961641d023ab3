#include "scene/SpinText.h"

#include <limits>

namespace {

constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

bool IsAsciiSpace(char16_t c) { return c == u' '; }

}  // namespace

std::int32_t ParseSpinText(std::u16string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsAsciiSpace(text[begin]))
        ++begin;
    while (end > begin && IsAsciiSpace(text[end - 1]))
        --end;

    bool negative = false;
    if (begin < end && (text[begin] == u'-' || text[begin] == u'+')) {
        negative = text[begin] == u'-';
        ++begin;
    }
    if (begin == end)
        return 0;

    // The magnitude may reach 2^31 only for a negative number. Checking after every digit keeps
    // the sum far from overflowing however many digits are typed.
    const std::int64_t limit = negative ? -Int32Min : Int32Max;
    std::int64_t magnitude = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char16_t c = text[i];
        // Only ASCII digits: other scripts' digits are no number here.
        if (c < u'0' || c > u'9')
            return 0;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit)
            return 0;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t StepSpinValue(std::int32_t value, int steps)
{
    std::int64_t next = static_cast<std::int64_t>(value) + steps;
    if (next < Int32Min)
        next = Int32Min;
    if (next > Int32Max)
        next = Int32Max;
    return static_cast<std::int32_t>(next);
}
