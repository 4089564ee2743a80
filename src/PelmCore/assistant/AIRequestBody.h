#pragma once

#include "PelmCore/assistant/AIConfiguration.h"
#include "PelmCore/assistant/AIToolDefinition.h"
#include "PelmCore/assistant/AITurn.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <algorithm>

namespace PelmCore {

// One request in a provider's wire format: the compact JSON body and the headers besides
// Content-Type, the API key's header among them.
struct AIRequestBody {
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    // The headers that carry an API key, in lower case; they never follow a redirect to another
    // origin.
    static bool carriesKey(const QByteArray &header);
    // A tool's parameters or a call's arguments as JSON: the parsed text (object or array), or
    // `fallback` when it does not parse.
    static QJsonValue parsedOr(const QString &json, const QJsonValue &fallback);
    // The configured answer length, at least 64.
    static qint64 maxTokens(const AIConfiguration &config) { return std::max<qint64>(64, config.maxTokens); }
};

} // namespace PelmCore
