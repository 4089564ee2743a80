#pragma once

#include "PelmCore/evidence/EvidenceSourceConfiguration.h"
#include "PelmCore/evidence/EvidenceSourceResult.h"

#include <QDateTime>
#include <QJsonArray>

namespace PelmCore {

struct EvidenceSettings;

// The issues and pull requests the partner authored in the company's repositories and that were
// updated in the last 30 days, read through `gh`. The partner's token travels only in the page
// requests' environment.
class GitHubEvidenceSource final {
public:
    explicit GitHubEvidenceSource(EvidenceSourceConfiguration configuration);

    // Blocks while `gh` runs.
    EvidenceSourceResult collect(const EvidenceSettings &settings, const QDateTime &now) const;
    // The rows of one page of items read from `repository`, in page order.
    QList<ContributionEvidence> rows(const QJsonArray &items, const QString &repository,
                                     const EvidenceSettings &settings) const;

private:
    EvidenceSourceConfiguration m_configuration;
};

} // namespace PelmCore
