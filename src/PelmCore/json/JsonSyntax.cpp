#include "PelmCore/json/JsonSyntax.h"

#include <QByteArray>
#include <QtGlobal>

#include <charconv>

namespace PelmCore::JsonSyntax {

namespace {

// Whether a number text that does not fit a double is below its range rather than above it.
bool tooSmall(const char *start, const char *end)
{
    // Position of the first significant digit relative to the decimal point, plus the exponent.
    qint64 magnitude = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    const char *p = start;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            seenPoint = true;
        } else if (*p >= '0' && *p <= '9') {
            if (!seenDigit && *p != '0')
                seenDigit = true;
            if (seenDigit && !seenPoint)
                ++magnitude;
            else if (!seenDigit && seenPoint)
                --magnitude;
        }
    }
    if (p != end) {
        ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-')
            ++p;
        qint64 exponent = 0;
        for (; p != end && exponent < 100000; ++p)
            exponent = exponent * 10 + (*p - '0');
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude < 0;
}

} // namespace

bool toDouble(const char *start, const char *end, double &value)
{
    const auto [parsed, error] = std::from_chars(start, end, value);
    if (parsed != end)
        return false;
    if (error == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too large to hold is no number we can use.
        if (!tooSmall(start, end))
            return false;
        value = *start == '-' ? -0.0 : 0.0;
        return true;
    }
    return error == std::errc();
}

void appendUtf8(QByteArray &out, char32_t character)
{
    if (character < 0x80) {
        out.append(char(character));
    } else if (character < 0x800) {
        out.append(char(0xC0 | (character >> 6)));
        out.append(char(0x80 | (character & 0x3F)));
    } else if (character < 0x10000) {
        out.append(char(0xE0 | (character >> 12)));
        out.append(char(0x80 | ((character >> 6) & 0x3F)));
        out.append(char(0x80 | (character & 0x3F)));
    } else {
        out.append(char(0xF0 | (character >> 18)));
        out.append(char(0x80 | ((character >> 12) & 0x3F)));
        out.append(char(0x80 | ((character >> 6) & 0x3F)));
        out.append(char(0x80 | (character & 0x3F)));
    }
}

} // namespace PelmCore::JsonSyntax
