#pragma once

#include <QLoggingCategory>

namespace Pelmora {

// "pelmora.model": the workspace model's account changes. Warnings show; debug lines only once
// switched on (QT_LOGGING_RULES="pelmora.model.debug=true"). No line carries a secret, a path or
// the user's text.
Q_DECLARE_LOGGING_CATEGORY(modelLog)

} // namespace Pelmora
