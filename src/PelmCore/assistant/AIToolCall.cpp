/*
 * Converts a tool call to and from its JSON object; both directions must use the same three keys.
 */
#include "PelmCore/assistant/AIToolCall.h"

#include "PelmCore/json/JsonFieldReader.h"

using namespace Qt::StringLiterals;

namespace PelmCore {

QJsonObject AIToolCall::toJson() const
{
    return {{u"id"_s, id}, {u"name"_s, name}, {u"arguments"_s, arguments}};
}

std::optional<AIToolCall> AIToolCall::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    JsonFieldReader reader(value.toObject());
    AIToolCall call{reader.string("id"), reader.string("name"), reader.string("arguments")};
    // Checked once after all three reads; a single failed field rejects the whole call.
    if (reader.failed())
        return std::nullopt;
    return call;
}

} // namespace PelmCore
