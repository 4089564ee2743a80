#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace PelmTest {

// One HTTP answer of the Notion emulator: a status and the exact body bytes.
// A field name of Notion's JSON, written as a C string.
inline QString key(const char *text)
{
    return QLatin1String(text);
}

struct NotionReply {
    int status = 200;
    QByteArray body;
    // Sent as Retry-After when set.
    int retryAfterSeconds = 0;

    static NotionReply json(const QJsonObject &object, int status = 200)
    {
        return {status, QJsonDocument(object).toJson(QJsonDocument::Compact)};
    }

    // Notion's error object, as the public API sends it with a non-2xx status.
    static NotionReply error(int status, const QString &code, const QString &message)
    {
        return json({{QStringLiteral("object"), QStringLiteral("error")},
                     {QStringLiteral("status"), status},
                     {QStringLiteral("code"), code},
                     {QStringLiteral("message"), message}},
                    status);
    }

    // What Notion answers a request it cannot accept.
    static NotionReply validationError(const QString &message)
    {
        return error(400, QStringLiteral("validation_error"), message);
    }
};

} // namespace PelmTest
