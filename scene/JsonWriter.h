#pragma once

// The JSON the program hands outside C++ (the page's answers, the records the browser tests hold
// the page against), written by one small writer of our own: the answers are small, flat and
// written once, and a library would cost the page more bytes than the writer is long.

#include <cstdint>
#include <string>
#include <string_view>

// The text as a JSON string. The text is UTF-8 already; only what JSON forbids is escaped.
std::string JsonString(std::string_view text);

// Writes one JSON value, member by member and item by item, with the separators between them:
// Compact ("a":1,"b":[1,2]) or Spaced ("a": 1, "b": [1, 2]). Nesting is the caller's to keep
// balanced; a key is written before each member's value.
class TJsonWriter {
public:
    enum class TSpacing { Compact, Spaced };

    explicit TJsonWriter(TSpacing spacing = TSpacing::Compact);

    TJsonWriter& BeginObject();
    TJsonWriter& EndObject();
    TJsonWriter& BeginArray();
    TJsonWriter& EndArray();
    TJsonWriter& Key(std::string_view name);

    TJsonWriter& String(std::string_view utf8);
    // With 9 significant digits, so that a float reads back as the very float it was; a number
    // that is not finite, which JSON cannot hold, as null.
    TJsonWriter& Number(double value);
    TJsonWriter& Integer(std::int64_t value);
    TJsonWriter& Bool(bool value);
    TJsonWriter& Null();

    const std::string& Text() const { return Json; }

private:
    void BeforeValue();
    TJsonWriter& Open(char bracket);
    TJsonWriter& Close(char bracket);
    TJsonWriter& AfterValue(std::string_view text);

    std::string Json;
    const char* ItemSeparator;
    const char* KeySeparator;
    // A value ends what is written so far: the next one is an item or member of its own.
    bool ValueEnds = false;
};
