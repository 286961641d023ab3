#pragma once

// What the module hands the page as JSON is written by hand: the answers are small and flat.

#include <string>
#include <string_view>

// The text as a JSON string. The text is UTF-8 already; only what JSON forbids is escaped.
std::string JsonString(std::string_view text);
