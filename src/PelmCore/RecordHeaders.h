#pragma once

#include <QStringView>

namespace PelmCore::RecordHeaders {

// Machine-readable records are ordinary tasks whose summary starts with one of these lines.
inline constexpr QStringView support = u"Pelm Support v1\n";
inline constexpr QStringView contribution = u"Pelm contribution v1\n";
inline constexpr QStringView evidence = u"Pelm evidence v1\n";
inline constexpr QStringView coverage = u"Pelm evidence coverage v1\n";

// Contribution, evidence and coverage records: kept out of work lists, scopes and search.
inline bool isLedgerSummary(QStringView summary)
{
    return summary.startsWith(contribution) || summary.startsWith(evidence) || summary.startsWith(coverage);
}

} // namespace PelmCore::RecordHeaders
