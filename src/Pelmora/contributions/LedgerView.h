#pragma once

#include "PelmCore/contributions/Contribution.h"
#include "PelmCore/contributions/ContributionKind.h"
#include "PelmCore/foundation/Decimal.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/contributions/LedgerFilters.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace Pelmora {

// The contribution ledger as the screen reads it: every contribution record with its parsed entry,
// review state and partner shares, and the screen order, worked out once per tasks snapshot, so
// that a filter change only walks the rows and adds up the shares.
class LedgerView final {
public:
    enum class State { active, excluded, superseded };
    struct Row {
        PelmCore::WorkRecord record;
        std::optional<PelmCore::Contribution> contribution;
        State state = State::excluded;
        // Meris's and Tavo's parts of the amount when the row counts.
        PelmCore::Decimal merisShare;
        PelmCore::Decimal tavoShare;
    };
    // The rows a filter keeps, in screen order, with the count of those that are active and each
    // partner's sum of each kind over them.
    struct Selection {
        QList<int> rows;
        int active = 0;
        // Indexed by kind; absent where no active row of that kind is kept.
        std::array<std::optional<PelmCore::Decimal>, 4> meris;
        std::array<std::optional<PelmCore::Decimal>, 4> tavo;
    };

    LedgerView() = default;
    explicit LedgerView(const QList<PelmCore::WorkRecord> &tasks);

    const QList<Row> &rows() const { return m_rows; }
    // Rows passing the filters, latest contribution date first; unreadable rows last. `today` and
    // `firstDay` bound the "Last 30 days" window as "yyyy-MM-dd".
    Selection select(const LedgerFilters &filters, const QString &today, const QString &firstDay) const;
    // One partner's sum of one kind over the selection's active rows; absent when none counts.
    static std::optional<PelmCore::Decimal> total(const Selection &selection, PelmCore::ContributionKind kind,
                                                  bool toMeris);
    // Whether the row offers "Add correction": active and not itself a correction.
    bool correctable(int row) const;

    static QString stateText(State state);

private:
    QList<Row> m_rows;
    // Row indexes by contribution date, latest first, ties in record order, unreadable rows last.
    QList<int> m_order;
};

} // namespace Pelmora
