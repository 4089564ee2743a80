#pragma once

#include "PelmCore/evidence/EvidenceSourceResult.h"

#include <QDateTime>
#include <QString>

namespace PelmCore {

struct EvidenceSettings;

// The foreground time Timing has explicitly assigned to the company's project or a project below
// it, one row per interval of the last 30 days, read from Timing's SQLite database opened
// read-only. Only the start and end of each interval leave the database.
class TimingEvidenceSource final {
public:
    explicit TimingEvidenceSource(QString database);

    // Blocks while it reads.
    EvidenceSourceResult collect(const EvidenceSettings &settings, const QDateTime &now) const;

    // The seconds of a source key: the shortest decimal that reads back as the same double, always
    // with a point and a digit after it ("1736937000.0", "1736937000.25").
    static QString keySeconds(double seconds);

private:
    QString m_database;
};

} // namespace PelmCore
