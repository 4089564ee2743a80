#pragma once

#include "PelmCore/assistant/AICompletion.h"
#include "PelmCore/assistant/AIError.h"
#include "PelmCore/assistant/AIRequestBody.h"
#include "PelmCore/foundation/Result.h"

#include <optional>

// The chat-completions format of OpenAI and the servers that copy it: a system message first, tool
// calls with their arguments as JSON text, the key as a bearer token.
namespace PelmCore::ChatCompletionsFormat {

AIRequestBody request(const AIConfiguration &config, const std::optional<QString> &apiKey,
                      const QString &system, const QList<AITurn> &turns,
                      const QList<AIToolDefinition> &tools);
// The first choice's message text and tool calls, from a 2xx body.
Result<AICompletion, AIError> read(const QByteArray &body);

} // namespace PelmCore::ChatCompletionsFormat
