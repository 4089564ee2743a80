#pragma once

#include <QString>

namespace PelmCore::ContributionMessages {

// The fixed messages of the contribution ledger and its evidence, in one place.

// What keeps a contribution from being recorded.
QString invalidDate();
QString invalidAmount();
QString tooManyDecimals();
QString allocationOutOfRange();
QString evidenceLinkInvalid();
QString explanationMissing();
QString noteTooLong();

// The evidence store.
QString notSynced();
QString folderNotCreated(const QString &folder);

} // namespace PelmCore::ContributionMessages
