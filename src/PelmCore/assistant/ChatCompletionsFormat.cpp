/*
 * Builds a chat-completions request from the conversation and reads a completion out of the reply.
 * The request starts with the system text, then carries one message per turn in order, and
 * mentions tools only when there are some. Reading is strict about the first choice's message but
 * lenient about tool calls, where malformed entries are dropped and the text is kept.
 */
#include "PelmCore/assistant/ChatCompletionsFormat.h"

#include "PelmCore/assistant/AIAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PelmCore::ChatCompletionsFormat {

namespace {

QJsonObject message(const AITurn &turn)
{
    switch (turn.kind) {
    case AITurn::Kind::user:
        return {{u"role"_s, u"user"_s}, {u"content"_s, turn.text}};
    case AITurn::Kind::assistant: {
        QJsonObject message{{u"role"_s, u"assistant"_s}, {u"content"_s, turn.text}};
        // A turn without calls leaves the key out rather than sending an empty array.
        if (!turn.toolCalls.isEmpty()) {
            QJsonArray calls;
            for (const AIToolCall &call : turn.toolCalls) {
                // The arguments go out as the text they are held in, without being parsed.
                calls.append(QJsonObject{
                    {u"id"_s, call.id},
                    {u"type"_s, u"function"_s},
                    {u"function"_s, QJsonObject{{u"name"_s, call.name}, {u"arguments"_s, call.arguments}}}});
            }
            message.insert(u"tool_calls"_s, calls);
        }
        return message;
    }
    case AITurn::Kind::tool:
        // The id repeats that of the call being answered, so the model can pair results with calls
        // when one turn asked for several.
        return {{u"role"_s, u"tool"_s}, {u"tool_call_id"_s, turn.toolCallID}, {u"content"_s, turn.text}};
    }
    return {};
}

} // namespace

AIRequestBody request(const AIConfiguration &config, const std::optional<QString> &apiKey,
                      const QString &system, const QList<AITurn> &turns, const QList<AIToolDefinition> &tools)
{
    QJsonArray messages{QJsonObject{{u"role"_s, u"system"_s}, {u"content"_s, system}}};
    for (const AITurn &turn : turns)
        messages.append(message(turn));
    QJsonObject body{{u"model"_s, config.model},
                     {u"messages"_s, messages},
                     {u"max_tokens"_s, AIRequestBody::maxTokens(config)}};
    if (!tools.isEmpty()) {
        // The fallback handed to parsedOr for a tool's schema: an object that takes no properties.
        const QJsonObject emptySchema{{u"type"_s, u"object"_s}, {u"properties"_s, QJsonObject()}};
        QJsonArray definitions;
        for (const AIToolDefinition &tool : tools) {
            definitions.append(QJsonObject{
                {u"type"_s, u"function"_s},
                {u"function"_s,
                 QJsonObject{{u"name"_s, tool.name},
                             {u"description"_s, tool.description},
                             {u"parameters"_s, AIRequestBody::parsedOr(tool.parametersJSON, emptySchema)}}}});
        }
        body.insert(u"tools"_s, definitions);
        body.insert(u"tool_choice"_s, u"auto"_s);
    }

    AIRequestBody request{QJsonDocument(body).toJson(QJsonDocument::Compact), {}};
    // An empty key counts as none, so no header goes out with a bearer token that has nothing in
    // it.
    if (apiKey && !apiKey->isEmpty())
        request.headers.append({"Authorization", "Bearer " + apiKey->toUtf8()});
    return request;
}

Result<AICompletion, AIError> read(const QByteArray &body)
{
    const QJsonObject answer = AIAnswer::object(body);
    // Checked before the choices, so that the server's own error is returned rather than the
    // general one about a missing message.
    if (std::optional<AIError> error = AIAnswer::reportedError(answer))
        return *error;
    const QJsonArray choices = answer.value(u"choices"_s).toArray();
    const bool allObjects = std::all_of(choices.begin(), choices.end(),
                                        [](const QJsonValue &choice) { return choice.isObject(); });
    // all_of is true for an empty array, so emptiness needs its own test, and it must come before
    // first(), which requires an element.
    if (choices.isEmpty() || !allObjects || !choices.first().toObject().value(u"message"_s).isObject())
        return AIError::invalidResponse(u"The model returned no message."_s);

    const QJsonObject message = choices.first().toObject().value(u"message"_s).toObject();
    AICompletion completion;
    // A null or missing content gives an empty string, so a reply made only of tool calls still
    // reads well.
    completion.text = message.value(u"content"_s).toString();
    // Calls are read only from an array of objects; anything else means none.
    const QJsonArray calls = message.value(u"tool_calls"_s).toArray();
    // A single element that isn't an object discards all the calls, not just itself.
    if (!std::all_of(calls.begin(), calls.end(), [](const QJsonValue &call) { return call.isObject(); }))
        return completion;
    for (const QJsonValue &value : calls) {
        const QJsonObject call = value.toObject();
        const QJsonValue function = call.value(u"function"_s);
        // A call lacking a string id or name is skipped alone; the well-formed calls around it are
        // kept.
        if (!call.value(u"id"_s).isString() || !function.isObject() ||
            !function.toObject().value(u"name"_s).isString())
            continue;
        const QJsonValue arguments = function.toObject().value(u"arguments"_s);
        // Arguments that aren't a string become an empty object's text, so the call itself
        // survives: a number 5 is read as "{}".
        completion.toolCalls.append({call.value(u"id"_s).toString(),
                                     function.toObject().value(u"name"_s).toString(),
                                     arguments.isString() ? arguments.toString() : u"{}"_s});
    }
    return completion;
}

} // namespace PelmCore::ChatCompletionsFormat
