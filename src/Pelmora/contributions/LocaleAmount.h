#pragma once

#include "PelmCore/contributions/ContributionKind.h"
#include "PelmCore/foundation/Decimal.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace Pelmora {

// Amounts of the ledger written for the user's locale, from their exact decimal digits.
namespace LocaleAmount {

// The plain number in the locale's grouping and decimal point, with the fraction digits it has.
QString number(const PelmCore::Decimal &value, const QLocale &locale);
// A partner total: hours as a number followed by " h", money in the locale's currency form for US
// dollars; "—" when nothing counts.
QString total(const std::optional<PelmCore::Decimal> &value, PelmCore::ContributionKind kind,
              const QLocale &locale);

} // namespace LocaleAmount

} // namespace Pelmora
