#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace PelmCore {

// An exact base-10 number for money and hours: up to 38 significant digits and a power-of-ten
// exponent, so 0.1 + 0.2 is 0.3 and a split of 10.01 stays in cents. A result that cannot be held
// exactly (too many digits, exponent out of range) is NaN rather than a silently rounded value;
// NaN carries through every operation and is unordered, like a floating-point NaN.
class Decimal final {
public:
    static constexpr int maxDigits = 38;
    static constexpr int minExponent = -128;
    static constexpr int maxExponent = 127;

    constexpr Decimal() = default;
    explicit Decimal(qint64 value);

    static Decimal nan();
    // A JSON number text ("12.5", "-0.05", "1e3"); absent for any other text or a value that
    // cannot be held exactly. Nothing is trimmed.
    static std::optional<Decimal> fromText(QStringView text);

    bool isNaN() const { return m_nan; }
    // Shortest plain text without an exponent ("12.5", "0.05", "1000"), a valid JSON number;
    // "NaN" for NaN.
    QString toString() const;
    // The value when it is a whole number within 64 bits.
    std::optional<qint64> toInt64() const;

    // Rounded to `places` decimal places, ties away from zero (2.345 → 2.35, -2.345 → -2.35).
    Decimal rounded(int places) const;
    Decimal dividedByHundred() const;

    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    Decimal operator-() const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }

    // Numeric comparison: 1.50 and 1.5 are equal; NaN equals nothing, itself included.
    friend bool operator==(const Decimal &a, const Decimal &b);
    friend std::partial_ordering operator<=>(const Decimal &a, const Decimal &b);

private:
    __extension__ using Mantissa = __int128;

    // Brings the value to its one stored form (no trailing zeros in the mantissa, zero with
    // exponent 0), or NaN when it does not fit.
    static Decimal normalized(Mantissa mantissa, int exponent);

    // Value = m_mantissa × 10^m_exponent.
    Mantissa m_mantissa = 0;
    int m_exponent = 0;
    bool m_nan = false;
};

} // namespace PelmCore
