#pragma once

#include <cstdint>
#include <string_view>

// What a spin edit's text is worth, in both editions: the 32-bit integer it spells (ASCII
// digits, an optional sign, spaces around), otherwise 0.
std::int32_t ParseSpinText(std::u16string_view text);

// The value an arrow gives: value + steps, held at the limits of a 32-bit integer.
std::int32_t StepSpinValue(std::int32_t value, int steps);
