#pragma once

#include "PelmCore/contributions/ContributionEvidence.h"
#include "PelmCore/foundation/Result.h"
#include "PelmCore/records/PelmDataError.h"

#include <QList>
#include <QString>

namespace PelmCore {

// Every source reads the 30 days before the collection pass.
inline constexpr qint64 evidenceWindowSeconds = 2'592'000;

// What one evidence source found: its rows and one line of coverage for people. A detail that
// begins with "Partial" says the window could not be read whole.
struct EvidenceRows {
    QList<ContributionEvidence> rows;
    QString detail;
};

// A source's failure carries a full sentence for the user, shown unchanged as its coverage.
using EvidenceSourceResult = Result<EvidenceRows, PelmDataError>;

} // namespace PelmCore
