#pragma once

#include "PelmCore/contributions/EvidenceCoverage.h"
#include "PelmCore/records/RecordHeaders.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace PelmCore {

struct EvidenceSettings;
struct EvidenceSnapshot;
struct WorkRecord;

// One Mac's collection coverage as shared with the other partner: a task whose summary is
// `marker` followed by the report's JSON, shortened to fit the shared record.
struct SharedEvidenceReport {
    // This Mac's report: its identity and the coverage of its last snapshot, with each source's
    // detail cut to 140 characters and the sharing status to 180.
    SharedEvidenceReport(const EvidenceSettings &settings, const EvidenceSnapshot &snapshot);

    QString contributor;
    QString deviceID;
    QDateTime checkedAt;
    QList<EvidenceCoverage> sources;
    QString sync;

    static constexpr QStringView marker = RecordHeaders::coverage;

    // `marker` followed by the report as compact JSON with sorted keys.
    QString summary() const;

    static bool isReport(const WorkRecord &record);
    // The report stored in the record's summary when it names one of the two partners, else absent.
    static std::optional<SharedEvidenceReport> parse(const WorkRecord &record);

    QJsonObject toJson() const;
    static std::optional<SharedEvidenceReport> fromJson(const QJsonValue &value);

    friend bool operator==(const SharedEvidenceReport &, const SharedEvidenceReport &) = default;

private:
    SharedEvidenceReport() = default;
};

} // namespace PelmCore
