#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

namespace PelmCore::RecordJson {

// Readers of the stored record forms. A required key must be present, not null and of its JSON
// type; an optional key that is missing or null reads as absent, and any other type breaks the
// form. Each returns false when the key breaks the form, and then leaves `out` unchanged.
bool readText(const QJsonObject &object, QLatin1String key, QString &out);
bool readOptionalText(const QJsonObject &object, QLatin1String key, std::optional<QString> &out);
bool readBool(const QJsonObject &object, QLatin1String key, bool &out);
bool readTextList(const QJsonObject &object, QLatin1String key, QStringList &out);
bool readOptionalTextList(const QJsonObject &object, QLatin1String key, std::optional<QStringList> &out);
// A link is stored as its absolute text; a relative or malformed text breaks the form.
bool readOptionalLink(const QJsonObject &object, QLatin1String key, std::optional<QUrl> &out);

QJsonArray textArray(const QStringList &texts);
QString linkText(const QUrl &url);

// An array of records that each read with `Record::fromJson`; one unreadable element fails it all.
template <typename Record>
bool readRecords(const QJsonObject &object, QLatin1String key, QList<Record> &out)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    QList<Record> records;
    records.reserve(array.size());
    for (const QJsonValue &element : array) {
        std::optional<Record> record = Record::fromJson(element);
        if (!record)
            return false;
        records.append(std::move(*record));
    }
    out = std::move(records);
    return true;
}

template <typename Record>
QJsonArray recordArray(const QList<Record> &records)
{
    QJsonArray array;
    for (const Record &record : records)
        array.append(record.toJson());
    return array;
}

} // namespace PelmCore::RecordJson
