#include "Pelmora/contributions/LedgerView.h"

#include "PelmCore/contributions/ContributionLedger.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

LedgerView::LedgerView(const QList<WorkRecord> &tasks)
{
    const ContributionLedger ledger(tasks);
    QSet<QString> active;
    for (const WorkRecord &record : ledger.active())
        active.insert(record.id);
    m_rows.reserve(ledger.records().size());
    for (const WorkRecord &record : ledger.records()) {
        Row row{.record = record, .contribution = Contribution::parse(record), .state = State::superseded};
        if (ledger.excludedIDs().contains(record.id))
            row.state = State::excluded;
        else if (active.contains(record.id))
            row.state = State::active;
        m_rows.append(std::move(row));
    }
}

LedgerView::Selection LedgerView::select(const LedgerFilters &filters, const QString &today,
                                         const QString &firstDay) const
{
    Selection selection;
    const bool allKinds = filters.category == LedgerFilters::allContributions();
    const bool allDates = filters.period == LedgerFilters::allDates();
    for (int index = 0; index < m_rows.size(); ++index) {
        const Row &row = m_rows.at(index);
        if (!filters.project.isEmpty() && !row.record.projectIDs.contains(filters.project))
            continue;
        if (row.contribution) {
            if (!allKinds && row.contribution->kind.rawValue() != filters.category)
                continue;
            if (!allDates && (row.contribution->date < firstDay || row.contribution->date > today))
                continue;
        }
        selection.rows.append(index);
    }
    const auto date = [this](int index) {
        const std::optional<Contribution> &contribution = m_rows.at(index).contribution;
        return contribution ? contribution->date : QString();
    };
    std::stable_sort(selection.rows.begin(), selection.rows.end(),
                     [&date](int left, int right) { return date(left) > date(right); });
    selection.active = int(std::count_if(selection.rows.cbegin(), selection.rows.cend(), [this](int index) {
        return m_rows.at(index).state == State::active;
    }));
    return selection;
}

std::optional<Decimal> LedgerView::total(const Selection &selection, ContributionKind kind,
                                         bool toMeris) const
{
    std::optional<Decimal> sum;
    for (int index : selection.rows) {
        const Row &row = m_rows.at(index);
        if (row.state != State::active || !row.contribution || row.contribution->kind != kind)
            continue;
        sum = sum.value_or(Decimal()) + row.contribution->allocated(toMeris);
    }
    return sum;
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
