#pragma once

#include <QLoggingCategory>

namespace PelmCore {

// "pelmora.assistant": the assistant's history file. Warnings show; debug and info lines only
// once switched on (QT_LOGGING_RULES="pelmora.assistant.debug=true"). No line carries a secret, a
// path or the user's text.
Q_DECLARE_LOGGING_CATEGORY(assistantLog)

} // namespace PelmCore
