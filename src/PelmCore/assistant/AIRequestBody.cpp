/*
 * Recognises the headers that hold a key and parses tool JSON for the request body.
 */
#include "PelmCore/assistant/AIRequestBody.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace PelmCore {

bool AIRequestBody::carriesKey(const QByteArray &header)
{
    // HTTP header names ignore case, so "X-Api-Key" must match as well.
    const QByteArray name = header.toLower();
    return name == "authorization" || name == "x-api-key";
}

QJsonValue AIRequestBody::parsedOr(const QString &json, const QJsonValue &fallback)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return fallback;
}

} // namespace PelmCore
