#pragma once

#include <QByteArrayView>

class QByteArray;

// The lexical rules of strict JSON text (RFC 8259) that every hand-written reader here shares.
namespace PelmCore::JsonSyntax {

// Deeper nesting than any record of ours needs is refused rather than recursed into, so hostile
// input cannot exhaust the stack.
inline constexpr int maximumDepth = 512;

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit, or -1.
inline int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of the well-formed UTF-8 sequence of one character at `at` (RFC 3629: shortest form,
// no surrogates, at most U+10FFFF), or 0.
inline int utf8Length(const unsigned char *at, const unsigned char *end)
{
    const auto continues = [&](int count) {
        if (end - at <= count)
            return false;
        for (int i = 1; i <= count; ++i) {
            if ((at[i] & 0xC0) != 0x80)
                return false;
        }
        return true;
    };
    const unsigned char lead = at[0];
    if (lead >= 0xC2 && lead <= 0xDF)
        return continues(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continues(2) || (lead == 0xE0 && at[1] < 0xA0) || (lead == 0xED && at[1] >= 0xA0))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continues(3) || (lead == 0xF0 && at[1] < 0x90) || (lead == 0xF4 && at[1] >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

// The end of the number that starts at `at`, -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, or
// nullptr when none does.
inline const char *numberEnd(const char *at, const char *end)
{
    const auto digits = [&] {
        const char *start = at;
        while (at != end && isDigit(*at))
            ++at;
        return at != start;
    };
    if (at != end && *at == '-')
        ++at;
    if (at != end && *at == '0')
        ++at;
    else if (!digits())
        return nullptr;
    if (at != end && *at == '.') {
        ++at;
        if (!digits())
            return nullptr;
    }
    if (at != end && (*at == 'e' || *at == 'E')) {
        ++at;
        if (at != end && (*at == '+' || *at == '-'))
            ++at;
        if (!digits())
            return nullptr;
    }
    return at;
}

// The double a number text (as numberEnd() delimits it) stands for: one too small to hold reads as
// zero, one too large to hold is refused (false).
bool toDouble(const char *start, const char *end, double &value);

// Appends the UTF-8 form of one Unicode scalar value.
void appendUtf8(QByteArray &out, char32_t character);

// Whether `text` holds a control character (below U+0020) where strict JSON allows none: anywhere
// in a string, and outside strings anything but tab, line feed and carriage return. Qt's lenient
// parser takes a raw NUL inside a string as text.
inline bool hasRawControlCharacter(const char *at, const char *end)
{
    bool inString = false;
    for (; at != end; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        if (c < 0x20) {
            if (inString || (c != '\t' && c != '\n' && c != '\r'))
                return true;
        } else if (c == '"') {
            inString = !inString;
        } else if (c == '\\' && inString) {
            // The escaped character is no delimiter, but it may still not be raw control.
            if (++at == end)
                return false;
            if (static_cast<unsigned char>(*at) < 0x20)
                return true;
        }
    }
    return false;
}

inline bool hasRawControlCharacter(QByteArrayView text)
{
    return hasRawControlCharacter(text.data(), text.data() + text.size());
}

} // namespace PelmCore::JsonSyntax
