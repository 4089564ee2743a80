/*
 * Works out an id's comparison key once, at construction; equality, hashing and the blank test
 * then use only that key.
 */
#include "PelmCore/records/NotionID.h"

#include "PelmCore/foundation/TextFolding.h"

namespace PelmCore {

namespace {

constexpr QChar textMark = u'~';

bool isLowerHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

} // namespace

NotionID::NotionID(QString text)
    : m_text(std::move(text))
{
    QString digits = m_text;
    digits.remove(u'-');
    digits = std::move(digits).toLower();
    m_isUUID = digits.size() == 32 && std::all_of(digits.cbegin(), digits.cend(), isLowerHexDigit);
    // The mark is no hexadecimal digit, so the two kinds of key cannot meet: "Task-1" becomes
    // "~task-1", keeping its hyphen.
    m_key = m_isUUID ? std::move(digits) : textMark + TextFolding::trimmed(m_text).toLower();
}

QSet<NotionID> NotionID::setOf(const QStringList &texts)
{
    QSet<NotionID> ids;
    ids.reserve(texts.size());
    for (const QString &text : texts)
        ids.insert(NotionID(text));
    return ids;
}

std::optional<QString> NotionID::uuidKey() const
{
    return m_isUUID ? std::optional(m_key) : std::nullopt;
}

bool NotionID::isBlank() const
{
    // Also true of a default-constructed id, whose key starts as the bare mark.
    return m_key.size() == 1 && m_key.front() == textMark;
}

} // namespace PelmCore
