#pragma once

#include <QLoggingCategory>

namespace PelmCore {

// "pelmora.evidence": evidence collection and its background job. Warnings show; debug and info lines only
// once switched on (QT_LOGGING_RULES="pelmora.evidence.debug=true"). No line carries a secret, a
// path or the user's text.
Q_DECLARE_LOGGING_CATEGORY(evidenceLog)

} // namespace PelmCore
