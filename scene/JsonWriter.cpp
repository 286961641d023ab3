/*
 * Builds JSON in one string, with a single flag deciding where separators go. Values, keys and
 * opening brackets first pass through BeforeValue, which adds a separator only if a value has just
 * ended. Finished values and closing brackets set the flag, while a key or an opening bracket
 * leaves it clear, so what follows them gets no comma.
 */
#include "scene/JsonWriter.h"

#include <cmath>
#include <cstdio>

std::string JsonString(std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string json = "\"";
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte from 0x80 up is negative and would pass for a control
        // character below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            // The high half comes first: a newline, 0x0A, ends in 0a.
            json += Hex[byte >> 4];
            json += Hex[byte & 0xF];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

TJsonWriter::TJsonWriter(TSpacing spacing)
    : ItemSeparator(spacing == TSpacing::Spaced ? ", " : ",")
    , KeySeparator(spacing == TSpacing::Spaced ? ": " : ":")
{
}

void TJsonWriter::BeforeValue()
{
    if (ValueEnds)
        Json += ItemSeparator;
    ValueEnds = false;
}

TJsonWriter& TJsonWriter::AfterValue(std::string_view text)
{
    BeforeValue();
    Json += text;
    ValueEnds = true;
    return *this;
}

TJsonWriter& TJsonWriter::Open(char bracket)
{
    BeforeValue();
    Json += bracket;
    return *this;
}

TJsonWriter& TJsonWriter::Close(char bracket)
{
    // No BeforeValue here, so no separator can stand before a closing bracket.
    Json += bracket;
    ValueEnds = true;
    return *this;
}

TJsonWriter& TJsonWriter::BeginObject() { return Open('{'); }

TJsonWriter& TJsonWriter::EndObject() { return Close('}'); }

TJsonWriter& TJsonWriter::BeginArray() { return Open('['); }

TJsonWriter& TJsonWriter::EndArray() { return Close(']'); }

TJsonWriter& TJsonWriter::Key(std::string_view name)
{
    BeforeValue();
    Json += JsonString(name);
    Json += KeySeparator;
    return *this;
}

TJsonWriter& TJsonWriter::String(std::string_view utf8) { return AfterValue(JsonString(utf8)); }

TJsonWriter& TJsonWriter::Number(double value)
{
    if (!std::isfinite(value))
        return Null();
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.9g", value);
    return AfterValue(digits);
}

TJsonWriter& TJsonWriter::Integer(std::int64_t value) { return AfterValue(std::to_string(value)); }

TJsonWriter& TJsonWriter::Bool(bool value) { return AfterValue(value ? "true" : "false"); }

TJsonWriter& TJsonWriter::Null() { return AfterValue("null"); }
