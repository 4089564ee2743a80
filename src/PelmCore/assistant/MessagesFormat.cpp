/*
 * Builds a request in the messages format and gathers a reply's content blocks into text and tool
 * calls. The system text travels in its own field outside the messages. Tool arguments are text in
 * the turns but objects in this format, so they are parsed on the way out and turned back into
 * compact JSON text on the way in.
 */
#include "PelmCore/assistant/MessagesFormat.h"

#include "PelmCore/assistant/AIAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PelmCore::MessagesFormat {

namespace {

QJsonObject textBlock(const QString &text)
{
    return {{u"type"_s, u"text"_s}, {u"text"_s, text}};
}

QJsonObject message(const AITurn &turn)
{
    switch (turn.kind) {
    case AITurn::Kind::user:
        return {{u"role"_s, u"user"_s}, {u"content"_s, QJsonArray{textBlock(turn.text)}}};
    case AITurn::Kind::assistant: {
        QJsonArray blocks;
        // The API refuses empty text blocks, so a turn that only called tools holds just its
        // tool_use blocks.
        if (!turn.text.isEmpty())
            blocks.append(textBlock(turn.text));
        for (const AIToolCall &call : turn.toolCalls) {
            // The input must be an object here, so the argument text is parsed, with an empty
            // object as the fallback.
            blocks.append(QJsonObject{{u"type"_s, u"tool_use"_s},
                                      {u"id"_s, call.id},
                                      {u"name"_s, call.name},
                                      {u"input"_s, AIRequestBody::parsedOr(call.arguments, QJsonObject())}});
        }
        return {{u"role"_s, u"assistant"_s}, {u"content"_s, blocks}};
    }
    case AITurn::Kind::tool:
        // The tool_use_id repeats the id of the tool_use block being answered, which ties the
        // result to its call.
        return {{u"role"_s, u"user"_s},
                {u"content"_s, QJsonArray{QJsonObject{{u"type"_s, u"tool_result"_s},
                                                      {u"tool_use_id"_s, turn.toolCallID},
                                                      {u"content"_s, turn.text}}}}};
    }
    return {};
}

} // namespace

AIRequestBody request(const AIConfiguration &config, const std::optional<QString> &apiKey,
                      const QString &system, const QList<AITurn> &turns, const QList<AIToolDefinition> &tools)
{
    QJsonArray messages;
    for (const AITurn &turn : turns)
        messages.append(message(turn));
    QJsonObject body{{u"model"_s, config.model},
                     {u"max_tokens"_s, AIRequestBody::maxTokens(config)},
                     {u"system"_s, system},
                     {u"messages"_s, messages}};
    if (!tools.isEmpty()) {
        const QJsonObject emptySchema{{u"type"_s, u"object"_s}, {u"properties"_s, QJsonObject()}};
        QJsonArray definitions;
        for (const AIToolDefinition &tool : tools) {
            definitions.append(
                QJsonObject{{u"name"_s, tool.name},
                            {u"description"_s, tool.description},
                            {u"input_schema"_s, AIRequestBody::parsedOr(tool.parametersJSON, emptySchema)}});
        }
        body.insert(u"tools"_s, definitions);
    }

    // The API requires the version header on each request, so it is set whether or not there is a
    // key.
    AIRequestBody request{QJsonDocument(body).toJson(QJsonDocument::Compact),
                          {{"anthropic-version", "2023-06-01"}}};
    // An empty key is treated as an absent one and sends no header.
    if (apiKey && !apiKey->isEmpty())
        request.headers.append({"x-api-key", apiKey->toUtf8()});
    return request;
}

Result<AICompletion, AIError> read(const QByteArray &body)
{
    const QJsonObject answer = AIAnswer::object(body);
    // An error the server reported takes precedence over the general one about missing content.
    if (std::optional<AIError> error = AIAnswer::reportedError(answer))
        return *error;
    const QJsonValue content = answer.value(u"content"_s);
    const QJsonArray blocks = content.toArray();
    const bool allObjects =
        std::all_of(blocks.begin(), blocks.end(), [](const QJsonValue &block) { return block.isObject(); });
    // toArray turns a missing or wrongly typed value into an empty array, which would pass all_of,
    // hence the isArray test. An empty array that was really sent is accepted and gives a
    // completion with no text and no calls.
    if (!content.isArray() || !allObjects)
        return AIError::invalidResponse(u"The model returned no content."_s);

    AICompletion completion;
    for (const QJsonValue &value : blocks) {
        const QJsonObject block = value.toObject();
        const QString type = block.value(u"type"_s).toString();
        // A block of another type, or one lacking a string it needs, is passed over without
        // failing the reply.
        if (type == "text"_L1 && block.value(u"text"_s).isString()) {
            // Blocks are joined with nothing between them: "Look" and "ing" give "Looking".
            completion.text += block.value(u"text"_s).toString();
        } else if (type == "tool_use"_L1 && block.value(u"id"_s).isString() &&
                   block.value(u"name"_s).isString()) {
            const QJsonValue input = block.value(u"input"_s);
            // A missing or non-object input becomes an empty object, so the call is kept with "{}"
            // as its arguments.
            const QJsonObject arguments = input.isObject() ? input.toObject() : QJsonObject();
            completion.toolCalls.append(
                {block.value(u"id"_s).toString(), block.value(u"name"_s).toString(),
                 QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact))});
        }
    }
    return completion;
}

} // namespace PelmCore::MessagesFormat
