#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

namespace PelmCore {

// Reads typed fields out of one JSON object the way a strict decoder does: a required key that is
// missing or null, or any value of the wrong JSON type, fails the whole read; an optional key that
// is missing or null is absent; unknown keys are ignored. A nested object is read with a reader of
// its own that shares the failure, so the first failure anywhere in the document is kept, as a
// description naming the dotted key path ("theme.fonts.sansFamily"); after it, the values handed
// back are placeholders the caller throws away.
class JsonFieldReader final {
public:
    explicit JsonFieldReader(QJsonObject object, QString *error = nullptr);

    bool failed() const { return m_state->failed; }

    QString string(const char *key);
    std::optional<QString> optionalString(const char *key);
    bool boolean(const char *key);
    // A whole number that fits an int; 1.5 or "1" fail.
    int integer(const char *key);
    // A whole number that fits 64 bits; 1.5, "1" or 2^63 fail.
    std::optional<qint64> optionalInteger(const char *key);
    QStringList stringList(const char *key);
    std::optional<QStringList> optionalStringList(const char *key);
    // A link is stored as its absolute text; a relative or malformed text fails.
    std::optional<QUrl> optionalLink(const char *key);
    // A stored date: seconds since 2001-01-01 UTC within the range of representable dates.
    QDateTime date(const char *key);
    std::optional<QDateTime> optionalDate(const char *key);

    JsonFieldReader object(const char *key);
    std::optional<JsonFieldReader> optionalObject(const char *key);

    // A required object whose keys are free and whose values are objects read by `readEntry`,
    // called with a reader of the entry.
    template <typename Entry, typename ReadEntry>
    QMap<QString, Entry> map(const char *key, ReadEntry readEntry)
    {
        QMap<QString, Entry> entries;
        const JsonFieldReader mapReader = object(key);
        for (auto it = mapReader.m_object.begin(); !failed() && it != mapReader.m_object.end(); ++it) {
            if (std::optional<JsonFieldReader> entry = mapReader.entry(it.key(), it.value()))
                entries.insert(it.key(), readEntry(*entry));
        }
        return entries;
    }

    // An array of records that each read with `Record::fromJson`; one unreadable element fails it all.
    template <typename Record>
    QList<Record> records(const char *key)
    {
        const QJsonValue value = required(key);
        return failed() ? QList<Record>() : recordList<Record>(key, value);
    }

    template <typename Record>
    std::optional<QList<Record>> optionalRecords(const char *key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        QList<Record> list = recordList<Record>(key, value);
        if (failed())
            return std::nullopt;
        return list;
    }

private:
    struct State {
        QString *error;
        bool failed = false;
    };

    JsonFieldReader(QJsonObject object, QString path, std::shared_ptr<State> state);

    QJsonValue required(const char *key);
    std::optional<JsonFieldReader> entry(const QString &key, const QJsonValue &value) const;
    void fail(const QString &key, const char *problem) const;
    void fail(const char *key, const char *problem) const { fail(QString::fromLatin1(key), problem); }

    template <typename Record>
    QList<Record> recordList(const char *key, const QJsonValue &value)
    {
        if (!value.isArray()) {
            fail(key, "is not an array");
            return {};
        }
        const QJsonArray array = value.toArray();
        QList<Record> list;
        list.reserve(array.size());
        for (const QJsonValue &element : array) {
            std::optional<Record> record = Record::fromJson(element);
            if (!record) {
                fail(key, "holds an unreadable element");
                return {};
            }
            list.append(std::move(*record));
        }
        return list;
    }

    QJsonObject m_object;
    QString m_path;
    std::shared_ptr<State> m_state;
};

} // namespace PelmCore
