/*
 * Turns the outcome of a collection run into one JSON object and back. The rows and coverage
 * entries are written and read by their own types, and this code adds the time and the sharing
 * line around them. Reading is all or nothing, so a caller gets a complete snapshot or none.
 */
#include "PelmCore/contributions/EvidenceSnapshot.h"

#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/json/JsonFieldReader.h"
#include "PelmCore/records/RecordJson.h"

#include <utility>

namespace PelmCore {

// The time is taken at construction, in UTC, and not from the rows.
EvidenceSnapshot::EvidenceSnapshot(QList<ContributionEvidence> evidence, QList<EvidenceCoverage> coverage,
                                   QString sharedStatus)
    : EvidenceSnapshot(std::move(evidence), std::move(coverage), QDateTime::currentDateTimeUtc(),
                       std::move(sharedStatus))
{}

EvidenceSnapshot::EvidenceSnapshot(QList<ContributionEvidence> evidence, QList<EvidenceCoverage> coverage,
                                   QDateTime checkedAt, QString sharedStatus)
    : evidence(std::move(evidence))
    , coverage(std::move(coverage))
    , checkedAt(std::move(checkedAt))
    , sharedStatus(std::move(sharedStatus))
{}

QJsonObject EvidenceSnapshot::toJson() const
{
    return QJsonObject{
        {QStringLiteral("evidence"), RecordJson::recordArray(evidence)},
        {QStringLiteral("coverage"), RecordJson::recordArray(coverage)},
        {QStringLiteral("checkedAt"), StoredDate::toJson(checkedAt)},
        {QStringLiteral("sharedStatus"), sharedStatus},
    };
}

std::optional<EvidenceSnapshot> EvidenceSnapshot::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    JsonFieldReader reader(value.toObject());
    // The lists are read through the fromJson of their element types; one entry that does not read
    // fails the whole reader.
    QList<ContributionEvidence> evidence = reader.records<ContributionEvidence>("evidence");
    QList<EvidenceCoverage> coverage = reader.records<EvidenceCoverage>("coverage");
    const QDateTime checkedAt = reader.date("checkedAt");
    QString sharedStatus = reader.string("sharedStatus");
    if (reader.failed())
        return std::nullopt;
    // The stored time is passed on explicitly; the shorter constructor would make an old snapshot
    // look new.
    return EvidenceSnapshot(std::move(evidence), std::move(coverage), checkedAt, std::move(sharedStatus));
}

} // namespace PelmCore
