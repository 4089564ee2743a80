/*
 * Turns page ids and property objects into the helper's command lines and compact JSON bodies.
 * Arguments and body are built separately and must be paired by the caller: patchArguments with
 * updateBody, createArguments with createBody. Ids are joined into the path as given, so they must
 * be checked beforehand.
 */
#include "PelmCore/notion/NotionRequests.h"

#include "PelmCore/records/NotionID.h"

#include <QJsonDocument>
#include <QSet>

using namespace Qt::StringLiterals;

namespace PelmCore::NotionRequests {

QStringList pageArguments(const QString &pageID)
{
    return {u"api"_s, u"v1/pages/"_s + pageID};
}

QStringList patchArguments(const QString &pageID)
{
    return {u"api"_s, u"-X"_s, u"PATCH"_s, u"v1/pages/"_s + pageID};
}

QByteArray updateBody(const QJsonObject &properties)
{
    return QJsonDocument(QJsonObject{{u"properties"_s, properties}}).toJson(QJsonDocument::Compact);
}

QStringList createArguments()
{
    return {u"api"_s, u"-X"_s, u"POST"_s, u"v1/pages"_s};
}

QByteArray createBody(PelmCollection collection, const QJsonObject &properties)
{
    // The parent is a data source, not a database, as the pinned API version expects for new
    // pages.
    const QJsonObject parent{{u"data_source_id"_s, collection.dataSourceID()}};
    return QJsonDocument(QJsonObject{{u"parent"_s, parent}, {u"properties"_s, properties}})
        .toJson(QJsonDocument::Compact);
}

bool sameIDs(const QStringList &left, const QStringList &right)
{
    // Compared as sets of NotionID: the lists a, b, a and b, a are equal.
    return NotionID::setOf(left) == NotionID::setOf(right);
}

} // namespace PelmCore::NotionRequests
