/*
 * Gives the logging category the single definition its header declares.
 */
#include "PelmCore/evidence/EvidenceLog.h"

namespace PelmCore {

Q_LOGGING_CATEGORY(evidenceLog, "pelmora.evidence", QtWarningMsg)

} // namespace PelmCore
