#include "PelmCore/json/JsonSyntax.h"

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

} // namespace PelmCore::JsonSyntax
