#pragma once

#include "PelmCore/assistant/AIToolCall.h"
#include "PelmCore/assistant/AITurn.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace PelmCore {

// A conversation turn as the history file keeps it: the three kinds share one record whose fields
// are filled by kind. Absent fields are left out of the file; a missing key and null read alike.
struct StoredTurn {
    enum class Kind { user, assistant, tool };

    Kind kind = Kind::user;
    // User and assistant turns.
    std::optional<QString> text;
    // Assistant turns, always written (an empty array when no tool was asked for).
    std::optional<QList<AIToolCall>> calls;
    // Tool turns: the call answered, the tool's name and the result handed to the model.
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> content;

    static StoredTurn from(const AITurn &turn);
    // Missing texts read as empty, missing calls as none.
    AITurn toTurn() const;

    QJsonObject toJson() const;
    // Absent for an unknown kind or a value of the wrong type.
    static std::optional<StoredTurn> fromJson(const QJsonValue &value);

    friend bool operator==(const StoredTurn &, const StoredTurn &) = default;
};

} // namespace PelmCore
