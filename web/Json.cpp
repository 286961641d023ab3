/*
 * Quotes a text byte by byte; bytes from 0x80 up pass unchanged, so UTF-8 sequences stay whole.
 */
#include "web/Json.h"

std::string JsonString(std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string json = "\"";
    for (const char c : text) {
        // Unsigned, since a negative char would count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            // A line feed, 0x0A, ends in 000a.
            json += "\\u00";
            json += Hex[byte >> 4];
            json += Hex[byte & 0xF];
        } else {
            json += c;
        }
    }
    return json + "\"";
}
