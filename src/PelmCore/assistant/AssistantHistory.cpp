/*
 * Converts the assistant's conversation to and from the bytes of one JSON object. It holds two
 * lists, the messages and the model's turns; the turns pass through `StoredTurn`, by `of` on the
 * way in and `aiTurns` on the way out, with their order kept.
 */
#include "PelmCore/assistant/AssistantHistory.h"

#include "PelmCore/json/JsonFieldReader.h"
#include "PelmCore/json/JsonSyntax.h"
#include "PelmCore/json/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace PelmCore {

// `messages` is taken by value so a caller can move its list in; the turns are converted one by
// one.
AssistantHistory AssistantHistory::of(QList<AssistantMessage> messages, const QList<AITurn> &turns)
{
    AssistantHistory history{std::move(messages), {}};
    history.turns.reserve(turns.size());
    for (const AITurn &turn : turns)
        history.turns.append(StoredTurn::from(turn));
    return history;
}

QList<AITurn> AssistantHistory::aiTurns() const
{
    QList<AITurn> converted;
    converted.reserve(turns.size());
    for (const StoredTurn &turn : turns)
        converted.append(turn.toTurn());
    return converted;
}

QByteArray AssistantHistory::toJson() const
{
    QJsonArray messageArray;
    for (const AssistantMessage &message : messages)
        messageArray.append(message.toJson());
    QJsonArray turnArray;
    for (const StoredTurn &turn : turns)
        turnArray.append(turn.toJson());
    // `fromJson` reads these same two keys, so both must change together.
    return JsonWriter::write(QJsonObject{{u"messages"_s, messageArray}, {u"turns"_s, turnArray}});
}

std::optional<AssistantHistory> AssistantHistory::fromJson(const QByteArray &bytes)
{
    // Qt takes a raw control character inside a string as text; the file is written as strict JSON,
    // which never holds one, so a file that does is no history of ours.
    if (JsonSyntax::hasRawControlCharacter(bytes))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    JsonFieldReader reader(document.object());
    AssistantHistory history{reader.records<AssistantMessage>("messages"),
                             reader.records<StoredTurn>("turns")};
    // One failure in either list rejects the whole history, so a partly read conversation is never
    // returned.
    if (reader.failed())
        return std::nullopt;
    return history;
}

} // namespace PelmCore
