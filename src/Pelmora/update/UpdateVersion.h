#pragma once

#include <QList>
#include <QString>

#include <compare>
#include <optional>

namespace Pelmora {

// A release's version as dot-separated numbers ("1.10.2"), compared number by number with missing
// numbers counting as 0, so "1.10" is newer than "1.9" and "1.2" equals "1.2.0".
class UpdateVersion final {
public:
    // The version written in `text` (surrounding white space ignored), or nothing when a part is
    // empty or not all ASCII digits ("2.0b1", "1..2", "").
    static std::optional<UpdateVersion> parse(const QString &text);

    // The version as written, without the surrounding white space.
    const QString &text() const { return m_text; }

    friend std::strong_ordering operator<=>(const UpdateVersion &left, const UpdateVersion &right);
    friend bool operator==(const UpdateVersion &left, const UpdateVersion &right)
    {
        return (left <=> right) == 0;
    }

private:
    UpdateVersion(QString text, QList<quint64> numbers);

    QString m_text;
    QList<quint64> m_numbers;
};

} // namespace Pelmora
