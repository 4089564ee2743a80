/*
 * Defines the model's logging category, quiet below warnings unless logging rules change it.
 */
#include "Pelmora/model/ModelLog.h"

namespace Pelmora {

Q_LOGGING_CATEGORY(modelLog, "pelmora.model", QtWarningMsg)

} // namespace Pelmora
