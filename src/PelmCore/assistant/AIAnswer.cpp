#include "PelmCore/assistant/AIAnswer.h"

#include "PelmCore/json/JsonSyntax.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace PelmCore::AIAnswer {

QJsonObject object(const QByteArray &body)
{
    // Qt takes a raw control character inside a string as text; strict JSON never holds one, and
    // an answer that does is read as no JSON at all, as Notion's answers are.
    if (JsonSyntax::hasRawControlCharacter(body))
        return {};
    return QJsonDocument::fromJson(body).object();
}

std::optional<AIError> reportedError(const QJsonObject &answer)
{
    const QJsonValue message = answer.value(u"error"_s).toObject().value(u"message"_s);
    if (!message.isString())
        return std::nullopt;
    return AIError::service(message.toString());
}

} // namespace PelmCore::AIAnswer
