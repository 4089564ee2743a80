#pragma once

#include "PelmCore/assistant/AIToolCall.h"

#include <QList>
#include <QString>

namespace PelmCore {

// The model's answer to one request: its text (possibly empty) and the tools it asks for.
struct AICompletion {
    QString text;
    QList<AIToolCall> toolCalls;

    friend bool operator==(const AICompletion &, const AICompletion &) = default;
};

} // namespace PelmCore
