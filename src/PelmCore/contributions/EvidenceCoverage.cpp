/*
 * Stores the result of checking one source as a JSON object and reads it back. Both constructors
 * end in the one that takes a time, and reading uses that one too, so a stored row keeps the
 * moment of its check instead of being stamped anew.
 */
#include "PelmCore/contributions/EvidenceCoverage.h"

#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/json/JsonFieldReader.h"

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
    JsonFieldReader reader(value.toObject());
    const std::optional<EvidenceKind> kind = EvidenceKind::fromRawValue(reader.string("kind"));
    const QDateTime checkedAt = reader.date("checkedAt");
    QString status = reader.string("status");
    QString detail = reader.string("detail");
    // A text that names no kind is a good string to the reader, so the kind needs its own test.
    // One look at failed() after the last read covers all four fields.
    if (!kind || reader.failed())
        return std::nullopt;
    return EvidenceCoverage(*kind, checkedAt, std::move(status), std::move(detail));
}

} // namespace PelmCore
