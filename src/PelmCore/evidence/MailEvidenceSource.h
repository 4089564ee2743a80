#pragma once

#include "PelmCore/evidence/EvidenceSourceConfiguration.h"
#include "PelmCore/evidence/EvidenceSourceResult.h"

#include <QDateTime>

namespace PelmCore {

struct EvidenceSettings;

// The messages the partner sent from his or her own company mailbox in the last 30 days, read as
// metadata (send time and subject) through `spark`. The whole answer is refused when the tool does
// not name that mailbox or lists fewer readable messages than it announces.
class MailEvidenceSource final {
public:
    explicit MailEvidenceSource(EvidenceSourceConfiguration configuration);

    // The partner's company mailbox: the first partner's for "Meris", the second's otherwise.
    QString account(const EvidenceSettings &settings) const;

    // Blocks while `spark` runs. `now` is not read: the tool applies the 30-day window itself.
    EvidenceSourceResult collect(const EvidenceSettings &settings, const QDateTime &now) const;
    // The rows of one page of the tool's output, in line order; none unless `account` is a company
    // mailbox and the page confirms it.
    QList<ContributionEvidence> rows(const QString &page, const QString &account,
                                     const QString &contributor) const;

private:
    EvidenceSourceConfiguration m_configuration;
};

} // namespace PelmCore
