#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace PelmTest {

// One request as the Notion emulator received it, kept for assertions.
struct NotionRequestRecord {
    QString method;
    QString path;  // as sent, percent-encoded, with the leading slash: "/v1/pages/<id>"
    QString query; // the raw query string without "?", possibly empty
    QByteArray body;
    QByteArray authorization;
    QByteArray notionVersion;
    // When it arrived, counted from the emulator's start.
    qint64 receivedAtMilliseconds = 0;
    // Refused with 429 for the rate limit, unanswered otherwise.
    bool rateLimited = false;

    QJsonObject jsonBody() const { return QJsonDocument::fromJson(body).object(); }
};

} // namespace PelmTest
