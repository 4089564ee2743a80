#pragma once

#include "PelmCore/contributions/Contribution.h"
#include "PelmCore/contributions/ContributionKind.h"
#include "PelmCore/foundation/Decimal.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/contributions/LedgerFilters.h"

#include <QList>
#include <QString>

#include <optional>

namespace Pelmora {

// The contribution ledger as the screen reads it: every contribution record with its parsed entry
// and review state, worked out once per tasks snapshot, so that a filter change only walks the
// rows.
class LedgerView final {
public:
    enum class State { active, excluded, superseded };
    struct Row {
        PelmCore::WorkRecord record;
        std::optional<PelmCore::Contribution> contribution;
        State state = State::excluded;
    };
    // The rows a filter keeps, in screen order, with the count of those that are active.
    struct Selection {
        QList<int> rows;
        int active = 0;
    };

    LedgerView() = default;
    explicit LedgerView(const QList<PelmCore::WorkRecord> &tasks);

    const QList<Row> &rows() const { return m_rows; }
    // Rows passing the filters, latest contribution date first; unreadable rows last. `today` and
    // `firstDay` bound the "Last 30 days" window as "yyyy-MM-dd".
    Selection select(const LedgerFilters &filters, const QString &today, const QString &firstDay) const;
    // One partner's sum of one kind over the selection's active rows; absent when none counts.
    std::optional<PelmCore::Decimal> total(const Selection &selection, PelmCore::ContributionKind kind,
                                           bool toMeris) const;
    // Whether the row offers "Add correction": active and not itself a correction.
    bool correctable(int row) const;

    static QString stateText(State state);

private:
    QList<Row> m_rows;
};

} // namespace Pelmora
