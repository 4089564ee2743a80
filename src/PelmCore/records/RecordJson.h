#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace PelmCore::RecordJson {

// Writers of the stored record forms; JsonFieldReader reads them back.
inline QJsonArray textArray(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

inline QString linkText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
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
