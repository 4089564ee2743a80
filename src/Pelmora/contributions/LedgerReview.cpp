/*
 * Builds the JSON review document and file name for the contributions ledger. document() walks the
 * selected rows, turns each into a record and puts the filters, export date and source
 * completeness beside them, so a reader can tell what the selection covered.
 */
#include "Pelmora/contributions/LedgerReview.h"

#include "PelmCore/foundation/DayString.h"
#include "Pelmora/contributions/ReviewFile.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora::LedgerReview {

QString notice()
{
    return u"Reported evidence only. Not a payout authorization or signed agreement."_s;
}

QString fileName(const QDateTime &now, const QTimeZone &zone)
{
    return u"Pelm-contributions-"_s + DayString::of(now, zone) + u".json"_s;
}

QJsonObject document(const LedgerView &view, const LedgerView::Selection &selection,
                     const LedgerFilters &filters, bool sourceComplete, const QDateTime &exportedAt)
{
    QJsonArray records;
    // The selection holds indexes into view.rows(), so it must come from this same view; with
    // another view's selection an index could name the wrong row or run past the end.
    for (int index : selection.rows) {
        const LedgerView::Row &row = view.rows().at(index);
        // A missing summary or link becomes an empty string, so each record has the same six keys.
        records.append(QJsonObject{
            {u"id"_s, row.record.id},
            {u"title"_s, row.record.title},
            {u"state"_s, LedgerView::stateText(row.state)},
            {u"summary"_s, row.record.summary.value_or(QString())},
            {u"source"_s, row.record.url ? row.record.url->toString(QUrl::FullyEncoded) : QString()},
            {u"projectIDs"_s, QJsonArray::fromStringList(row.record.projectIDs)},
        });
    }
    return {
        {u"notice"_s, notice()},           {u"exportedAt"_s, ReviewFile::date(exportedAt)},
        {u"period"_s, filters.period},     {u"projectID"_s, filters.project},
        {u"category"_s, filters.category}, {u"sourceComplete"_s, sourceComplete},
        {u"records"_s, records},
    };
}

} // namespace Pelmora::LedgerReview
