#pragma once

// The program's texts are Latin-1, as its fonts are (the registry's words, its refusals); what
// reads them outside C++ (the page, the inputs' refusals in the picture tool's words) reads
// UTF-8.

#include <string>
#include <string_view>

std::string Latin1ToUtf8(std::string_view latin1);
