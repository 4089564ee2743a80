/*
 * Turns a helper's answer into a JSON object or an error, and checks the form of Notion ids.
 */
#include "NotionJson.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace PelmCore::NotionJson {

Result<QJsonObject, PelmDataError> jsonObject(const QByteArray &answer)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return PelmDataError::invalidResponse(parseError.errorString());
    const QJsonObject object = document.object();
    const QJsonValue kind = object.value(QLatin1String("object"));
    // object() yields an empty object for a JSON array, so the document itself has to be tested
    // too. Notion marks its errors with "object": "error".
    if (!document.isObject() || (kind.isString() && kind.toString() == QLatin1String("error")))
        return PelmDataError::invalidResponse(QStringLiteral("Notion returned an unreadable response."));
    return object;
}

bool validID(QStringView text)
{
    qsizetype digits = 0;
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        // Hyphens are skipped wherever they stand: the usual 36-character form has 4 of them and
        // leaves 32 digits. Empty text counts 0 and fails.
        if (code == u'-')
            continue;
        const bool hex = (code >= u'0' && code <= u'9') || (code >= u'a' && code <= u'f') ||
                         (code >= u'A' && code <= u'F');
        if (!hex)
            return false;
        ++digits;
    }
    return digits == 32;
}

} // namespace PelmCore::NotionJson
