#pragma once

#include "PelmCore/assistant/AIToolCall.h"

#include <QList>
#include <QString>

namespace PelmCore {

// One turn of the conversation as the model sees it: the person's question, a model answer with
// the tools it asked for, or the result of one of those tools.
struct AITurn {
    enum class Kind { user, assistant, tool };

    Kind kind = Kind::user;
    // The question, the answer, or the tool's result.
    QString text;
    // Assistant turns: the tools asked for, in the order the model gave them.
    QList<AIToolCall> toolCalls;
    // Tool turns: the call answered and the tool's name.
    QString toolCallID;
    QString toolName;

    static AITurn user(QString text) { return {Kind::user, std::move(text), {}, {}, {}}; }
    static AITurn assistant(QString text, QList<AIToolCall> toolCalls)
    {
        return {Kind::assistant, std::move(text), std::move(toolCalls), {}, {}};
    }
    static AITurn tool(QString id, QString name, QString content)
    {
        return {Kind::tool, std::move(content), {}, std::move(id), std::move(name)};
    }

    friend bool operator==(const AITurn &, const AITurn &) = default;
};

} // namespace PelmCore
