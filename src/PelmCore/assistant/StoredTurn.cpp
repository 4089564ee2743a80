/*
 * Converts turns to the stored record and its JSON, and back. Going out, a turn fills only the
 * fields of its kind and only filled fields are written; coming back, the JSON is checked first
 * and the record then rebuilds the turn, with gaps read as empty.
 */
#include "PelmCore/assistant/StoredTurn.h"

#include "PelmCore/json/JsonFieldReader.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// Both directions use this table. A kind without an entry would be written as an empty string,
// which kindOf then refuses.
constexpr std::pair<StoredTurn::Kind, QLatin1StringView> kinds[] = {
    {StoredTurn::Kind::user, "user"_L1},
    {StoredTurn::Kind::assistant, "assistant"_L1},
    {StoredTurn::Kind::tool, "tool"_L1}};

QString rawValue(StoredTurn::Kind kind)
{
    for (const auto &[candidate, raw] : kinds) {
        if (candidate == kind)
            return raw;
    }
    return {};
}

std::optional<StoredTurn::Kind> kindOf(const QString &raw)
{
    for (const auto &[kind, candidate] : kinds) {
        if (raw == candidate)
            return kind;
    }
    return std::nullopt;
}

} // namespace

StoredTurn StoredTurn::from(const AITurn &turn)
{
    switch (turn.kind) {
    case AITurn::Kind::user:
        // Each empty brace leaves an optional absent, so its key stays out of the file.
        return {Kind::user, turn.text, {}, {}, {}, {}};
    case AITurn::Kind::assistant:
        return {Kind::assistant, turn.text, turn.toolCalls, {}, {}, {}};
    case AITurn::Kind::tool:
        // A tool's result is stored under content, not text, and toTurn takes it back from there.
        return {Kind::tool, {}, {}, turn.toolCallID, turn.toolName, turn.text};
    }
    return {};
}

AITurn StoredTurn::toTurn() const
{
    switch (kind) {
    case Kind::user:
        return AITurn::user(text.value_or(QString()));
    case Kind::assistant:
        return AITurn::assistant(text.value_or(QString()), calls.value_or(QList<AIToolCall>()));
    case Kind::tool:
        return AITurn::tool(id.value_or(QString()), name.value_or(QString()), content.value_or(QString()));
    }
    return {};
}

QJsonObject StoredTurn::toJson() const
{
    QJsonObject object{{u"kind"_s, rawValue(kind)}};
    const auto put = [&object](const QString &key, const std::optional<QString> &value) {
        if (value)
            object.insert(key, *value);
    };
    put(u"text"_s, text);
    // Tests whether the list is present, not whether it holds anything: an assistant turn without
    // calls writes an empty array, a user turn no key.
    if (calls) {
        QJsonArray array;
        for (const AIToolCall &call : *calls)
            array.append(call.toJson());
        object.insert(u"calls"_s, array);
    }
    put(u"id"_s, id);
    put(u"name"_s, name);
    put(u"content"_s, content);
    return object;
}

std::optional<StoredTurn> StoredTurn::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    JsonFieldReader reader(value.toObject());
    const std::optional<Kind> kind = kindOf(reader.string("kind"));
    // The user kind only fills the record for now; an unknown kind is refused below before the
    // record can be returned.
    StoredTurn turn{kind.value_or(Kind::user),
                    reader.optionalString("text"),
                    reader.optionalRecords<AIToolCall>("calls"),
                    reader.optionalString("id"),
                    reader.optionalString("name"),
                    reader.optionalString("content")};
    // Fields foreign to the kind are not refused: a user record with an id keeps it, though toTurn
    // ignores it.
    if (reader.failed() || !kind)
        return std::nullopt;
    // An assistant turn is always written with its calls, an empty list when it asked for none.
    if (turn.kind == Kind::assistant && !turn.calls)
        turn.calls = QList<AIToolCall>();
    return turn;
}

} // namespace PelmCore
