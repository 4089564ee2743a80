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

// The five due-date filters; the raw value is the title the filter is shown with.
class DueFilter final {
public:
    enum Case : quint8 { all, overdue, today, nextSevenDays, noDate };

    constexpr DueFilter(Case value)
        : m_case(value)
    {}

    static const std::array<DueFilter, 5> &allCases();
    // Exactly one of the five titles, case-sensitive.
    static std::optional<DueFilter> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }

    // The days the windows are judged against, worked out once for many records.
    struct Days {
        QString today;
        // The seventh day after today; absent when the calendar cannot reach it.
        std::optional<QString> lastOfNextSevenDays;

        static Days at(const QDateTime &now, const QTimeZone &zone);
    };

    // Due days are the first ten characters of the due date compared as plain text with today's
    // day in `zone`, never parsed: a time part or offset in the due date plays no part.
    bool matches(const WorkRecord &record, const QDateTime &now, const QTimeZone &zone) const;
    bool matches(const WorkRecord &record, const Days &days) const;

    friend constexpr bool operator==(DueFilter, DueFilter) = default;

private:
    Case m_case;
};

inline size_t qHash(DueFilter filter, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(filter.value()), seed);
}

} // namespace PelmCore
