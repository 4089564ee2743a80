#pragma once

#include "Pelmora/contributions/LedgerFilters.h"
#include "Pelmora/contributions/LedgerView.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>

namespace Pelmora {

// The ledger's review snapshot: the filters, whether the shared source was whole, and the rows on
// screen with their states and full records.
namespace LedgerReview {

QString notice();
// "Pelm-contributions-2026-03-10.json" for the day of `now` in `zone`.
QString fileName(const QDateTime &now, const QTimeZone &zone);
QJsonObject document(const LedgerView &view, const LedgerView::Selection &selection,
                     const LedgerFilters &filters, bool sourceComplete, const QDateTime &exportedAt);

} // namespace LedgerReview

} // namespace Pelmora
