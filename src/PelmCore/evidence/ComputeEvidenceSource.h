#pragma once

#include "PelmCore/evidence/EvidenceSourceResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

namespace PelmCore {

struct EvidenceSettings;

// The language-model tokens the partner used in Codex sessions working inside the company's
// project folders: one row per session log and local day of the last 30 days, read from the
// session logs' token counters. Prompts, responses and file contents are never read into a row.
class ComputeEvidenceSource final {
public:
    ComputeEvidenceSource(QString sessions, QStringList projectFolders,
                          QTimeZone zone = QTimeZone::systemTimeZone());

    // Blocks while it reads.
    EvidenceSourceResult collect(const EvidenceSettings &settings, const QDateTime &now) const;
    // The rows of one log's text, in no particular order.
    QList<ContributionEvidence> rows(const QByteArray &log, const QString &contributor,
                                     const QDateTime &cutoff) const;

private:
    bool inProject(const QString &folder) const;

    QString m_sessions;
    QStringList m_projectFolders;
    QTimeZone m_zone;
};

} // namespace PelmCore
