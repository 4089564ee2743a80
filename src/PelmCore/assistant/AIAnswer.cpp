#include "PelmCore/assistant/AIAnswer.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace PelmCore::AIAnswer {

QJsonObject object(const QByteArray &body)
{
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
