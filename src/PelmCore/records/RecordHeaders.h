#pragma once

#include <QStringView>

#include <algorithm>

namespace PelmCore::RecordHeaders {

// Machine-readable records are ordinary tasks whose summary starts with one of these lines.
inline constexpr QStringView support = u"Pelm Support v1\n";
inline constexpr QStringView contribution = u"Pelm contribution v1\n";
inline constexpr QStringView evidence = u"Pelm evidence v1\n";
inline constexpr QStringView coverage = u"Pelm evidence coverage v1\n";

// Contribution, evidence and coverage records: kept out of work lists, scopes and search.
inline bool isLedgerSummary(QStringView summary)
{
    // Compared in line: every list and search asks this of each record, and most summaries differ
    // from a header at their first character.
    const auto startsWith = [summary](QStringView header) {
        return summary.size() >= header.size() && std::equal(header.begin(), header.end(), summary.begin());
    };
    return startsWith(contribution) || startsWith(evidence) || startsWith(coverage);
}

} // namespace PelmCore::RecordHeaders
