#pragma once

#include <QString>

namespace Pelmora {

// The ledger screen's three filters, as the texts the pickers store.
struct LedgerFilters {
    static QString allDates() { return QStringLiteral("All dates"); }
    static QString last30Days() { return QStringLiteral("Last 30 days"); }
    static QString allContributions() { return QStringLiteral("All contributions"); }

    QString period = allDates();
    // A project record's id; empty for the whole company.
    QString project;
    // "All contributions" or a kind's title.
    QString category = allContributions();

    friend bool operator==(const LedgerFilters &, const LedgerFilters &) = default;
};

} // namespace Pelmora
