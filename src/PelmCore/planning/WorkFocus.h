#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <array>
#include <optional>

namespace PelmCore {

struct WorkRecord;

// The focus chips of the planning page; the raw value is the chip's title.
class WorkFocus final {
public:
    enum Case : quint8 { all, attention, today, nextSevenDays, unassigned };

    constexpr WorkFocus(Case value)
        : m_case(value)
    {}

    static const std::array<WorkFocus, 5> &allCases();
    // Exactly one of the five titles, case-sensitive.
    static std::optional<WorkFocus> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }

    // Every focus but `all` leaves finished records out.
    bool matches(const WorkRecord &record, const QDateTime &now, const QTimeZone &zone) const;

    friend constexpr bool operator==(WorkFocus, WorkFocus) = default;

private:
    Case m_case;
};

inline size_t qHash(WorkFocus focus, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(focus.value()), seed);
}

} // namespace PelmCore
