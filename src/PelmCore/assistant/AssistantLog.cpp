/*
 * Defines the assistant's logging category, with warnings as its default threshold.
 */
#include "PelmCore/assistant/AssistantLog.h"

namespace PelmCore {

Q_LOGGING_CATEGORY(assistantLog, "pelmora.assistant", QtWarningMsg)

} // namespace PelmCore
