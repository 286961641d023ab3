#pragma once

// The page's address as a way to give the scene's inputs: ?example=fountain&value1=30 gives
// what funkenreigen-snapshot --example fountain --value1 30 gives, read by the same table
// (scene/SceneInputs.h), refused for the same faults, in the page's German.

#include <optional>
#include <string>
#include <string_view>

#include "scene/SceneInputs.h"

// Reads the address's query (the part after '?', as the address bar has it, percent-encoded):
// name=value pairs joined by '&', each name an input's name without the dashes. Decoded as a
// browser decodes a form (URLSearchParams): '+' is a space, %XX a byte, the bytes UTF-8.
// Unlike the tool's --example, the address names one example at most: a page shows one.
// Without one, nothing bounds the presses' ticks. Names and the words among the values are
// taken in any case (?example=FOUNTAIN), since no two differ only by it; a refusal names the
// parameter and quotes its value as the address spells them.
std::optional<TInputRefusal> ReadAddressInputs(std::string_view query, TSceneInputs& inputs);

// The page's answer for an address: {"inputs": {...}} or {"refusal": "..."}; see web/Main.cpp.
std::string AddressAnswer(std::string_view query);

// The words the address's values are written in, for the page that writes its address:
// {"projection": ["perspective", "parallel"], ...}, each list by the index the answer gives.
std::string AddressWords();
