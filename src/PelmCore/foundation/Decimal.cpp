/*
 * Does exact decimal arithmetic on a 128-bit integer mantissa and a power of ten, with a NaN state
 * for results that do not fit. Sums, products and rounded values pass through normalized, which
 * strips trailing zeros so that a value has one stored form; equality and toInt64 rely on that
 * form. Arithmetic hands NaN on, while fromText and toInt64 answer with an absent value when there
 * is nothing they can represent.
 */
#include "PelmCore/foundation/Decimal.h"

#include <algorithm>
#include <limits>

namespace PelmCore {

namespace {

__extension__ using Int128 = __int128;

// n must stay at or below 38, as 10^39 no longer fits in 128 bits.
constexpr Int128 powerOfTen(int n)
{
    Int128 result = 1;
    for (int i = 0; i < n; ++i)
        result *= 10;
    return result;
}

constexpr Int128 largestMantissa = powerOfTen(Decimal::maxDigits) - 1;

Int128 magnitude(Int128 value)
{
    return value < 0 ? -value : value;
}

// Zero counts as one digit.
int digitCount(Int128 value)
{
    value = magnitude(value);
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

// value × 10^n when that stays within the digits a decimal holds.
std::optional<Int128> scaledUp(Int128 value, qint64 n)
{
    if (value == 0)
        return Int128(0);
    // n must not be negative. The result has digitCount + n digits, so its size is known before
    // multiplying: 125 × 10^3 has six.
    if (n > Decimal::maxDigits - 1 || digitCount(value) + n > Decimal::maxDigits)
        return std::nullopt;
    return value * powerOfTen(int(n));
}

} // namespace

Decimal::Decimal(qint64 value)
{
    *this = normalized(value, 0);
}

Decimal Decimal::nan()
{
    Decimal value;
    value.m_nan = true;
    return value;
}

Decimal Decimal::normalized(Mantissa mantissa, int exponent)
{
    // Zero has to leave here, as the loop below would never end on it.
    if (mantissa == 0)
        return Decimal();
    while (mantissa % 10 == 0) {
        mantissa /= 10;
        ++exponent;
    }
    // Checked after stripping, so that trailing zeros do not count against the digit limit: 1200
    // with exponent -2 is judged as 12 with exponent 0.
    if (magnitude(mantissa) > largestMantissa || exponent < minExponent || exponent > maxExponent)
        return nan();
    Decimal value;
    value.m_mantissa = mantissa;
    value.m_exponent = exponent;
    return value;
}

// Takes an optional minus, an integer part, then an optional fraction and exponent, and must use
// up the whole text. "-0.50" and "1e3" pass; "+1", ".5", "1." and "01" do not.
std::optional<Decimal> Decimal::fromText(QStringView text)
{
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0;
    const bool negative = i < text.size() && text[i] == u'-';
    if (negative)
        ++i;

    // Integer part: 0 or digits without a leading zero.
    const qsizetype integerStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    const QStringView integerDigits = text.sliced(integerStart, i - integerStart);
    if (integerDigits.isEmpty() || (integerDigits.size() > 1 && integerDigits.front() == u'0'))
        return std::nullopt;

    QStringView fractionDigits;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype fractionStart = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        fractionDigits = text.sliced(fractionStart, i - fractionStart);
        if (fractionDigits.isEmpty())
            return std::nullopt;
    }

    qint64 exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == u'-';
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            ++i;
        const qsizetype exponentStart = i;
        while (i < text.size() && isDigit(text[i])) {
            // Past any exponent a decimal can hold; saturate rather than overflow.
            exponent = std::min<qint64>(exponent * 10 + (text[i].unicode() - u'0'), 1'000'000);
            ++i;
        }
        if (i == exponentStart)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;

    // Significant digits only: leading zeros add nothing, trailing zeros move the exponent.
    QString digits = integerDigits % fractionDigits;
    // Each fraction digit lowers the exponent by one: "12.50" gives the digits 1250 with exponent
    // -2, which the trimming below turns into 125 and -1.
    exponent -= fractionDigits.size();
    qsizetype firstSignificant = 0;
    while (firstSignificant < digits.size() && digits[firstSignificant] == u'0')
        ++firstSignificant;
    // "0.000" and "-0" both end as plain zero, whatever exponent was written. Past this point a
    // nonzero digit exists, which is what stops the next loop.
    if (firstSignificant == digits.size())
        return Decimal();
    qsizetype end = digits.size();
    while (digits[end - 1] == u'0') {
        --end;
        ++exponent;
    }
    digits = digits.sliced(firstSignificant, end - firstSignificant);
    // Must come before the digits are accumulated, as it keeps the mantissa from overflowing.
    if (digits.size() > maxDigits || exponent < minExponent || exponent > maxExponent)
        return std::nullopt;

    Mantissa mantissa = 0;
    for (QChar digit : std::as_const(digits))
        mantissa = mantissa * 10 + (digit.unicode() - u'0');
    return normalized(negative ? -mantissa : mantissa, int(exponent));
}

QString Decimal::toString() const
{
    if (m_nan)
        return QStringLiteral("NaN");
    QString digits;
    // The empty test makes the loop run once for zero, giving "0".
    for (Mantissa rest = magnitude(m_mantissa); digits.isEmpty() || rest > 0; rest /= 10)
        digits.prepend(QChar(u'0' + int(rest % 10)));
    if (m_exponent >= 0) {
        if (m_mantissa != 0)
            digits.append(QString(m_exponent, u'0'));
    } else {
        const qsizetype fraction = -m_exponent;
        // Pads so that a digit stands before the point: 5 with exponent -3 becomes "0005", then
        // "0.005".
        if (digits.size() <= fraction)
            digits.prepend(QString(fraction - digits.size() + 1, u'0'));
        digits.insert(digits.size() - fraction, u'.');
    }
    return m_mantissa < 0 ? u'-' % digits : digits;
}

std::optional<qint64> Decimal::toInt64() const
{
    // Trailing zeros are already stripped, so a negative exponent means a real fraction remains.
    if (m_nan || m_exponent < 0)
        return std::nullopt;
    const std::optional<Int128> value = scaledUp(m_mantissa, m_exponent);
    if (!value || *value < std::numeric_limits<qint64>::min() || *value > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return qint64(*value);
}

Decimal Decimal::rounded(int places) const
{
    // The exponent of the last kept place: 2 places give -2, and -1 place would round to tens.
    const int target = -places;
    if (m_nan || m_exponent >= target)
        return *this;
    const int shift = target - m_exponent;
    // Fewer digits than the shift: the value is below half a unit of the last kept place.
    if (shift > maxDigits)
        return Decimal();
    const Int128 unit = powerOfTen(shift);
    Int128 quotient = m_mantissa / unit;
    const Int128 remainder = magnitude(m_mantissa % unit);
    // Halves go away from zero: 12.345 to 2 places has quotient 1234 and remainder 5 of 10, giving
    // 12.35. Comparing with unit - remainder avoids doubling the remainder, which could overflow.
    if (remainder >= unit - remainder)
        quotient += m_mantissa < 0 ? -1 : 1;
    return normalized(quotient, target);
}

Decimal Decimal::dividedByHundred() const
{
    if (m_nan)
        return *this;
    // Only the exponent moves, so no digit is lost; falling below minExponent gives NaN.
    return normalized(m_mantissa, m_exponent - 2);
}

Decimal Decimal::operator-() const
{
    Decimal value = *this;
    value.m_mantissa = -value.m_mantissa;
    return value;
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    if (a.m_nan || b.m_nan)
        return Decimal::nan();
    // Returned before aligning, as the exponent of a zero could otherwise force the other operand
    // past the digit limit and yield NaN.
    if (b.m_mantissa == 0)
        return a;
    if (a.m_mantissa == 0)
        return b;
    // Both sides are brought to the lower exponent: 1.5 + 0.25 becomes 150 + 25 with exponent -2,
    // or 1.75. Operands too far apart to align give NaN, not a rounded sum.
    const int exponent = std::min(a.m_exponent, b.m_exponent);
    const std::optional<Int128> left = scaledUp(a.m_mantissa, a.m_exponent - exponent);
    const std::optional<Int128> right = scaledUp(b.m_mantissa, b.m_exponent - exponent);
    if (!left || !right)
        return Decimal::nan();
    return Decimal::normalized(*left + *right, exponent);
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    return a + -b;
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    if (a.m_nan || b.m_nan)
        return Decimal::nan();
    Int128 product = 0;
    // Catches products beyond 128 bits; normalized then applies the tighter digit limit.
    if (__builtin_mul_overflow(a.m_mantissa, b.m_mantissa, &product))
        return Decimal::nan();
    return Decimal::normalized(product, a.m_exponent + b.m_exponent);
}

// NaN equals nothing, itself included.
bool operator==(const Decimal &a, const Decimal &b)
{
    // One stored form per value, so equal values have equal fields.
    return !a.m_nan && !b.m_nan && a.m_mantissa == b.m_mantissa && a.m_exponent == b.m_exponent;
}

std::partial_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    if (a.m_nan || b.m_nan)
        return std::partial_ordering::unordered;
    const int signA = (a.m_mantissa > 0) - (a.m_mantissa < 0);
    const int signB = (b.m_mantissa > 0) - (b.m_mantissa < 0);
    // Different signs settle the order, and so do two zeros.
    if (signA != signB || signA == 0)
        return signA <=> signB;
    // Same sign: the magnitude with the higher leading digit position is larger; at the same
    // position the mantissas align within the digits a decimal holds.
    const int leadA = digitCount(a.m_mantissa) + a.m_exponent;
    const int leadB = digitCount(b.m_mantissa) + b.m_exponent;
    // 250 is 25 with exponent 1, leading position 3, and 99.5 is 995 with exponent -1, position 2,
    // so 250 is larger. For negative values the order is reversed.
    if (leadA != leadB)
        return signA > 0 ? leadA <=> leadB : leadB <=> leadA;
    const int exponent = std::min(a.m_exponent, b.m_exponent);
    // Dereferenced without a test because equal leading positions bound the scaling: each aligned
    // mantissa has as many digits as the operand with the lower exponent. 12 against 12.5 compares
    // 120 with 125.
    const Int128 left = *scaledUp(a.m_mantissa, a.m_exponent - exponent);
    const Int128 right = *scaledUp(b.m_mantissa, b.m_exponent - exponent);
    return left < right   ? std::partial_ordering::less
           : left > right ? std::partial_ordering::greater
                          : std::partial_ordering::equivalent;
}

} // namespace PelmCore
