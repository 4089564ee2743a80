#pragma once

#include "PelmCore/assistant/AITurn.h"
#include "PelmCore/assistant/AssistantMessage.h"
#include "PelmCore/assistant/StoredTurn.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace PelmCore {

// The history file's content: the lines shown and the turns sent, each oldest first. The two lists
// grow side by side but are not matched one to one.
struct AssistantHistory {
    QList<AssistantMessage> messages;
    QList<StoredTurn> turns;

    static AssistantHistory of(QList<AssistantMessage> messages, const QList<AITurn> &turns);
    QList<AITurn> aiTurns() const;

    // Compact JSON with "messages" and "turns".
    QByteArray toJson() const;
    // Taken whole or not at all: any unreadable part gives nothing.
    static std::optional<AssistantHistory> fromJson(const QByteArray &bytes);

    friend bool operator==(const AssistantHistory &, const AssistantHistory &) = default;
};

} // namespace PelmCore
