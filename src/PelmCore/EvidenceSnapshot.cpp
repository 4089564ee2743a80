/*
 * Bundles evidence records, their coverage, a check time and a shared status, and converts the
 * bundle to and from JSON. The constructor without a time stamps the current UTC time and
 * delegates to the full one; fromJson calls the full one to keep the stored time. The nested
 * records are converted through RecordJson, and both directions must use the same four keys.
 */
#include "EvidenceSnapshot.h"

#include "RecordJson.h"
#include "StoredDate.h"

#include <utility>

namespace PelmCore {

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
    const QJsonObject object = value.toObject();
    QList<ContributionEvidence> evidence;
    QList<EvidenceCoverage> coverage;
    // Parsed ahead of the other fields but tested with them below, so a bad date rejects the
    // snapshot just as a bad list does.
    const std::optional<QDateTime> checkedAt = StoredDate::fromJson(object.value(QLatin1String("checkedAt")));
    QString sharedStatus;
    if (!RecordJson::readRecords(object, QLatin1String("evidence"), evidence) ||
        !RecordJson::readRecords(object, QLatin1String("coverage"), coverage) || !checkedAt ||
        !RecordJson::readText(object, QLatin1String("sharedStatus"), sharedStatus))
        return std::nullopt;
    // The lists are moved out because these locals are not used again.
    return EvidenceSnapshot(std::move(evidence), std::move(coverage), *checkedAt, std::move(sharedStatus));
}

} // namespace PelmCore
