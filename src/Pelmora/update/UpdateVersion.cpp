/*
 * Turns dotted version text into numbers and orders versions by them. The text is kept beside the
 * numbers for display and takes no part in comparing.
 */
#include "Pelmora/update/UpdateVersion.h"

#include <algorithm>

namespace Pelmora {

UpdateVersion::UpdateVersion(QString text, QList<quint64> numbers)
    : m_text(std::move(text))
    , m_numbers(std::move(numbers))
{}

std::optional<UpdateVersion> UpdateVersion::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    QList<quint64> numbers;
    for (const QStringView part : QStringView(trimmed).split(u'.')) {
        // toULongLong alone would also take a sign or white space inside the text.
        const bool digitsOnly = !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        if (!digitsOnly)
            return std::nullopt;
        bool ok = false;
        // Digits alone can still exceed 64 bits. The conversion then fails and the whole version
        // is rejected instead of wrapping around to a small number.
        const quint64 number = part.toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        numbers << number;
    }
    return UpdateVersion(trimmed, std::move(numbers));
}

std::strong_ordering operator<=>(const UpdateVersion &left, const UpdateVersion &right)
{
    const qsizetype count = std::max(left.m_numbers.size(), right.m_numbers.size());
    // The first difference decides. For "1.2" and "1.2.1" the parts at index 0 and 1 match, and at
    // index 2 the missing part reads as 0, so the first is older.
    for (qsizetype index = 0; index < count; ++index) {
        const quint64 a = left.m_numbers.value(index, 0);
        const quint64 b = right.m_numbers.value(index, 0);
        if (a != b)
            return a <=> b;
    }
    return std::strong_ordering::equal;
}

} // namespace Pelmora
