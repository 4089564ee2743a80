/*
 * Holds the outcome of checking one evidence kind and converts it to and from JSON. The short
 * constructor delegates to the full one, which fromJson uses so that a stored record keeps its
 * original check time. toJson and fromJson must agree on the four keys.
 */
#include "EvidenceCoverage.h"

#include "RecordJson.h"
#include "StoredDate.h"

#include <utility>

namespace PelmCore {

EvidenceCoverage::EvidenceCoverage(EvidenceKind kind, QString status, QString detail)
    : EvidenceCoverage(kind, QDateTime::currentDateTimeUtc(), std::move(status), std::move(detail))
{}

EvidenceCoverage::EvidenceCoverage(EvidenceKind kind, QDateTime checkedAt, QString status, QString detail)
    : kind(kind)
    , checkedAt(std::move(checkedAt))
    , status(std::move(status))
    , detail(std::move(detail))
{}

QJsonObject EvidenceCoverage::toJson() const
{
    return QJsonObject{
        {QStringLiteral("kind"), kind.rawValue()},
        {QStringLiteral("checkedAt"), StoredDate::toJson(checkedAt)},
        {QStringLiteral("status"), status},
        {QStringLiteral("detail"), detail},
    };
}

std::optional<EvidenceCoverage> EvidenceCoverage::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue kindValue = object.value(QLatin1String("kind"));
    // A kind that is not a string, or is a text EvidenceKind does not list, leaves this empty and
    // rejects the record below.
    const std::optional<EvidenceKind> kind =
        kindValue.isString() ? EvidenceKind::fromRawValue(kindValue.toString()) : std::nullopt;
    const std::optional<QDateTime> checkedAt = StoredDate::fromJson(object.value(QLatin1String("checkedAt")));
    QString status;
    QString detail;
    // One unreadable field rejects the whole record, so no half-filled coverage is handed back.
    if (!kind || !checkedAt || !RecordJson::readText(object, QLatin1String("status"), status) ||
        !RecordJson::readText(object, QLatin1String("detail"), detail))
        return std::nullopt;
    return EvidenceCoverage(*kind, *checkedAt, std::move(status), std::move(detail));
}

} // namespace PelmCore
