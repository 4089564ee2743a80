#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace Pelmora {

// The support desk's queues in the desk's order; the raw value is the queue's title.
class SupportQueue final {
public:
    enum Case : quint8 { open, followUp, unassigned, blocked, all, finished };

    constexpr SupportQueue(Case value)
        : m_case(value)
    {}

    static const std::array<SupportQueue, 6> &allCases();
    static std::optional<SupportQueue> fromRawValue(QStringView rawValue);

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }

    friend constexpr bool operator==(SupportQueue, SupportQueue) = default;

private:
    Case m_case;
};

inline size_t qHash(SupportQueue queue, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(queue.value()), seed);
}

} // namespace Pelmora
