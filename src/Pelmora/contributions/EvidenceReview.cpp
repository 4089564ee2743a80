/*
 * Builds the JSON object and file name for exporting collected evidence. Control starts in
 * toJson(), which turns each list into an array through evidenceJson(), coverageJson() and
 * reportJson(). Those helpers take the stored form from the value's own toJson() and overwrite its
 * date keys with ReviewFile::date, so the export's dates go through one formatter. Nothing here
 * writes a file.
 */
#include "Pelmora/contributions/EvidenceReview.h"

#include "PelmCore/foundation/DayString.h"
#include "Pelmora/contributions/ReviewFile.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

QString EvidenceReview::notice()
{
    return u"Source observations for the last 30 days. Coverage may be partial. Not a payout "
           u"authorization, signed agreement or tamper-proof record."_s;
}

QString EvidenceReview::fileName(const QDateTime &now, const QTimeZone &zone)
{
    return u"Pelm-automatic-evidence-"_s + DayString::of(now, zone) + u".json"_s;
}

QJsonObject EvidenceReview::evidenceJson(const ContributionEvidence &row)
{
    QJsonObject object = row.toJson();
    object.insert(u"occurredAt"_s, ReviewFile::date(row.occurredAt));
    // start and end are optional: when one is unset, no review date is made and the key stays as
    // row.toJson() left it.
    if (row.start)
        object.insert(u"start"_s, ReviewFile::date(*row.start));
    if (row.end)
        object.insert(u"end"_s, ReviewFile::date(*row.end));
    return object;
}

QJsonObject EvidenceReview::coverageJson(const EvidenceCoverage &coverage)
{
    QJsonObject object = coverage.toJson();
    object.insert(u"checkedAt"_s, ReviewFile::date(coverage.checkedAt));
    return object;
}

QJsonObject EvidenceReview::reportJson(const SharedEvidenceReport &report)
{
    QJsonObject object = report.toJson();
    object.insert(u"checkedAt"_s, ReviewFile::date(report.checkedAt));
    // insert() replaces a key that is already there, so the source list is rebuilt whole;
    // otherwise the nested checkedAt dates would keep their stored form.
    QJsonArray sources;
    for (const EvidenceCoverage &coverage : report.sources)
        sources.append(coverageJson(coverage));
    object.insert(u"sources"_s, sources);
    return object;
}

QJsonObject EvidenceReview::toJson() const
{
    QJsonArray rows;
    for (const ContributionEvidence &row : evidence)
        rows.append(evidenceJson(row));
    QJsonArray local;
    for (const EvidenceCoverage &coverage : localCoverage)
        local.append(coverageJson(coverage));
    QJsonArray shared;
    for (const SharedEvidenceReport &report : sharedCoverage)
        shared.append(reportJson(report));
    // Empty lists still give empty arrays, so all six keys are present in every export.
    return {
        {u"notice"_s, notice()},
        {u"exportedAt"_s, ReviewFile::date(exportedAt)},
        {u"sharedSourceComplete"_s, sharedSourceComplete},
        {u"evidence"_s, rows},
        {u"localCoverage"_s, local},
        {u"sharedCoverage"_s, shared},
    };
}

} // namespace Pelmora
