#pragma once

#include "Pelmora/design/AppearanceColor.h"

#include <QString>

namespace Pelmora {

// The tone of a record's status (or a status group's name), compared exactly, case and spaces
// included; any other text gets the subtle pair at opacity 0.8.
AppearanceColor statusColor(const QString &status);
// The symbol name shown beside a status; "circle.dashed" for any text outside the table.
QString statusIcon(const QString &status);

} // namespace Pelmora
