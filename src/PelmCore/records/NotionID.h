#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace PelmCore {

// A Notion id (of a page, person, data source or database) as Notion, the brand or a link wrote it,
// with the one rule by which two ids name the same thing. Notion writes its ids as hyphenated
// lower-case UUIDs but takes them with or without hyphens in either case, and some of its answers
// and links give the bare or upper-case forms; so an id that is a UUID compares by its 32 digits. A
// text that is not one (a preview record's id, a hand-written one) compares by its trimmed,
// lower-cased text, and never matches an id that is.
class NotionID final {
public:
    NotionID() = default;
    explicit NotionID(QString text);
    // The distinct ids among `texts`: the same id in two forms counts once.
    static QSet<NotionID> setOf(const QStringList &texts);

    // The text as given: what is written back to Notion and shown.
    const QString &text() const { return m_text; }
    // Whether the text is a Notion id: 32 hexadecimal digits, in either case, once its hyphens are
    // removed. Nothing is trimmed first, so an id with white space around it is not one.
    bool isUUID() const { return m_isUUID; }
    // The 32 lower-case digits; absent for a text that is not a Notion id.
    std::optional<QString> uuidKey() const;
    // Whether the text is empty once trimmed.
    bool isBlank() const;
    // What two ids naming the same thing share: the 32 digits, or the trimmed, lower-cased text
    // marked apart so that it never meets them.
    const QString &key() const { return m_key; }

    // Whether both are written alike, character for character: stricter than naming the same
    // thing, for links that count only when written exactly as the record's id.
    bool writtenAs(const NotionID &other) const { return m_text == other.m_text; }

    friend bool operator==(const NotionID &left, const NotionID &right) { return left.m_key == right.m_key; }
    friend bool operator!=(const NotionID &left, const NotionID &right) { return !(left == right); }

private:
    QString m_text;
    QString m_key = QStringLiteral("~");
    bool m_isUUID = false;
};

inline size_t qHash(const NotionID &id, size_t seed = 0)
{
    return qHash(id.key(), seed);
}

} // namespace PelmCore
