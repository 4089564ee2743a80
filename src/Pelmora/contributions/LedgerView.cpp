/*
 * Reads a task snapshot once into rows and a date order, then answers each filter change from
 * those two lists. The constructor lets ContributionLedger judge the records, copies its verdicts
 * into the rows and sorts row indexes instead of the rows. select() walks that order and returns
 * indexes into the rows along with sums per kind, which total() reads back. Those indexes mean
 * something only for the view that produced them.
 */
#include "Pelmora/contributions/LedgerView.h"

#include "PelmCore/contributions/ContributionLedger.h"
#include "PelmCore/records/NotionID.h"

#include <QSet>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

LedgerView::LedgerView(const QList<WorkRecord> &tasks)
{
    const ContributionLedger ledger(tasks);
    QSet<QString> active;
    active.reserve(ledger.active().size());
    for (const WorkRecord &record : ledger.active())
        active.insert(record.id);
    m_rows.reserve(ledger.records().size());
    // Records and contributions run in parallel: the same index must name the same record in both
    // lists.
    for (qsizetype index = 0; index < ledger.records().size(); ++index) {
        const WorkRecord &record = ledger.records().at(index);
        Row row{.record = record,
                .contribution = ledger.contributions().at(index),
                .state = State::superseded,
                .merisShare = {},
                .tavoShare = {}};
        // Exclusion is tested first, so it wins over an active entry. A record found in neither
        // set keeps the superseded state given above.
        if (ledger.excludedIDs().contains(NotionID(record.id)))
            row.state = State::excluded;
        else if (active.contains(record.id))
            row.state = State::active;
        // Shares are worked out only for rows that count; the others keep the default Decimal.
        if (row.state == State::active && row.contribution) {
            row.merisShare = row.contribution->allocated(true);
            row.tavoShare = row.contribution->allocated(false);
        }
        m_rows.append(std::move(row));
    }

    m_order.resize(m_rows.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    // Rows without a contribution compare by this null string, which is less than any written
    // date, so the descending sort puts them last. It is a named local because the lambda returns
    // a reference.
    const QString none;
    const auto date = [this, &none](int index) -> const QString & {
        const std::optional<Contribution> &contribution = m_rows.at(index).contribution;
        return contribution ? contribution->date : none;
    };
    std::stable_sort(m_order.begin(), m_order.end(),
                     [&date](int left, int right) { return date(left) > date(right); });
}

LedgerView::Selection LedgerView::select(const LedgerFilters &filters, const QString &today,
                                         const QString &firstDay) const
{
    Selection selection;
    const bool allKinds = filters.category == LedgerFilters::allContributions();
    // A category that names no kind leaves this empty, and an empty optional differs from every
    // kind. Unless all kinds are asked for, each row with a contribution is then dropped.
    const std::optional<ContributionKind> kind = ContributionKind::fromRawValue(filters.category);
    const bool allDates = filters.period == LedgerFilters::allDates();
    for (int index : m_order) {
        const Row &row = m_rows.at(index);
        if (!filters.project.isEmpty() &&
            !NotionID::setOf(row.record.projectIDs).contains(NotionID(filters.project)))
            continue;
        // Only a parsed entry can be tested for kind and date, so an unreadable row passes both
        // filters.
        if (row.contribution) {
            if (!allKinds && row.contribution->kind != kind)
                continue;
            // "yyyy-MM-dd" text sorts like the dates themselves, and both ends count: with today
            // at 2026-03-10, that day is kept and 2026-03-11 is dropped.
            if (!allDates && (row.contribution->date < firstDay || row.contribution->date > today))
                continue;
        }
        selection.rows.append(index);
        if (row.state != State::active)
            continue;
        // Counted before the contribution is checked, so an active but unreadable row raises the
        // count without adding to a sum.
        ++selection.active;
        if (!row.contribution)
            continue;
        // Indexes arrays of four, so a kind's value must lie between 0 and 3; at() throws beyond
        // that.
        const int counted = row.contribution->kind.value();
        selection.meris.at(counted) = selection.meris.at(counted).value_or(Decimal()) + row.merisShare;
        selection.tavo.at(counted) = selection.tavo.at(counted).value_or(Decimal()) + row.tavoShare;
    }
    return selection;
}

std::optional<Decimal> LedgerView::total(const Selection &selection, ContributionKind kind, bool toMeris)
{
    return (toMeris ? selection.meris : selection.tavo).at(kind.value());
}

bool LedgerView::correctable(int row) const
{
    const Row &entry = m_rows.at(row);
    return entry.state == State::active && entry.contribution && !entry.contribution->supersedes;
}

QString LedgerView::stateText(State state)
{
    switch (state) {
    case State::excluded:
        return u"Needs review · excluded"_s;
    case State::active:
        return u"Reported · awaiting joint review"_s;
    case State::superseded:
        return u"Superseded · retained"_s;
    }
    Q_UNREACHABLE();
}

} // namespace Pelmora
