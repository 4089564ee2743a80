#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace PelmTest {

// One HTTP answer of the Notion emulator: a status and the exact body bytes.
struct NotionReply {
    int status = 200;
    QByteArray body;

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
};

} // namespace PelmTest
