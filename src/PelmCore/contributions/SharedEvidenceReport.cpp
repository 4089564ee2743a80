/*
 * Turns one Mac's settings and a snapshot into a short report, writes it as marked text for a task
 * summary and recovers it from such a record. Data goes out through the constructor, toJson and
 * summary, and comes back through isReport, parse and fromJson. The marker at the front tells a
 * report from an ordinary summary.
 */
#include "PelmCore/contributions/SharedEvidenceReport.h"

#include "PelmCore/contributions/EvidenceSettings.h"
#include "PelmCore/contributions/EvidenceSnapshot.h"
#include "PelmCore/foundation/Graphemes.h"
#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/json/JsonFieldReader.h"
#include "PelmCore/json/JsonReader.h"
#include "PelmCore/json/JsonWriter.h"
#include "PelmCore/records/RecordJson.h"
#include "PelmCore/records/WorkRecord.h"

#include <utility>

namespace PelmCore {

namespace {
// Applies to each source separately, so ten sources can carry up to 1,400 characters of detail
// between them.
constexpr qsizetype sourceDetailLimit = 140;
constexpr qsizetype syncLimit = 180;
} // namespace

SharedEvidenceReport::SharedEvidenceReport(const EvidenceSettings &settings, const EvidenceSnapshot &snapshot)
    : contributor(settings.contributor)
    , deviceID(settings.deviceID)
    , checkedAt(snapshot.checkedAt)
    , sync(Graphemes::prefix(snapshot.sharedStatus, syncLimit))
{
    sources.reserve(snapshot.coverage.size());
    for (EvidenceCoverage source : snapshot.coverage) {
        source.detail = Graphemes::prefix(source.detail, sourceDetailLimit);
        sources.append(std::move(source));
    }
}

QString SharedEvidenceReport::summary() const
{
    return marker + QString::fromUtf8(JsonWriter::write(toJson()));
}

bool SharedEvidenceReport::isReport(const WorkRecord &record)
{
    return record.summary && record.summary->startsWith(marker);
}

std::optional<SharedEvidenceReport> SharedEvidenceReport::parse(const WorkRecord &record)
{
    // Guarantees that the summary exists and starts with the marker, which the dereference and the
    // cut by marker length below rely on.
    if (!isReport(record))
        return std::nullopt;
    const std::optional<JsonReader::Result> json =
        JsonReader::read(record.summary->mid(marker.size()).toUtf8());
    if (!json)
        return std::nullopt;
    std::optional<SharedEvidenceReport> report = fromJson(json->value);
    // Checked here and not in fromJson, which accepts any contributor string.
    if (!report || (report->contributor != u"Meris" && report->contributor != u"Tavo"))
        return std::nullopt;
    return report;
}

QJsonObject SharedEvidenceReport::toJson() const
{
    // fromJson reads these same five keys, so a change on one side needs the other.
    return QJsonObject{
        {QStringLiteral("contributor"), contributor},
        {QStringLiteral("deviceID"), deviceID},
        {QStringLiteral("checkedAt"), StoredDate::toJson(checkedAt)},
        {QStringLiteral("sources"), RecordJson::recordArray(sources)},
        {QStringLiteral("sync"), sync},
    };
}

std::optional<SharedEvidenceReport> SharedEvidenceReport::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    JsonFieldReader reader(value.toObject());
    SharedEvidenceReport report;
    report.checkedAt = reader.date("checkedAt");
    report.contributor = reader.string("contributor");
    report.deviceID = reader.string("deviceID");
    report.sources = reader.records<EvidenceCoverage>("sources");
    report.sync = reader.string("sync");
    // One check after the reads covers all the fields, so a partly filled report never leaves this
    // function.
    if (reader.failed())
        return std::nullopt;
    return report;
}

} // namespace PelmCore
