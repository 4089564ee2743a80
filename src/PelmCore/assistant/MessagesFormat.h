#pragma once

#include "PelmCore/assistant/AICompletion.h"
#include "PelmCore/assistant/AIError.h"
#include "PelmCore/assistant/AIRequestBody.h"
#include "PelmCore/foundation/Result.h"

#include <optional>

// Anthropic's messages format: each turn a message of content blocks, tool results as user
// messages, the key in "x-api-key".
namespace PelmCore::MessagesFormat {

AIRequestBody request(const AIConfiguration &config, const std::optional<QString> &apiKey,
                      const QString &system, const QList<AITurn> &turns,
                      const QList<AIToolDefinition> &tools);
// The text blocks joined and the tool_use blocks as calls, from a 2xx body.
Result<AICompletion, AIError> read(const QByteArray &body);

} // namespace PelmCore::MessagesFormat
