#pragma once

#include "PelmCore/contributions/ContributionEvidence.h"
#include "PelmCore/foundation/Result.h"
#include "PelmCore/records/PelmDataError.h"

#include <QList>
#include <QString>

namespace PelmCore {

// What one evidence source found: its rows and one line of coverage for people. A detail that
// begins with "Partial" says the window could not be read whole.
struct EvidenceRows {
    QList<ContributionEvidence> rows;
    QString detail;
};

// A source's failure carries a full sentence for the user, shown unchanged as its coverage.
using EvidenceSourceResult = Result<EvidenceRows, PelmDataError>;

} // namespace PelmCore
