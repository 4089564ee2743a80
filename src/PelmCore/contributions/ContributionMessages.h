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
// Why the evidence settings at `path` cannot be used, as the headless run says it.
QString settingsLinked(const QString &path);
QString settingsNotRegular(const QString &path);
QString settingsTooLarge(const QString &path, qint64 largest);
QString settingsUnreadable(const QString &path, const QString &reason);
QString settingsEmpty(const QString &path);
QString settingsTruncated(const QString &path);
// `reason` and `offset` as the JSON parser gives them; an empty reason when it gave none.
QString settingsNotJSON(const QString &path, const QString &reason, qsizetype offset);
// `reason` names the field that is missing or of the wrong type.
QString settingsNotSettings(const QString &path, const QString &reason);
// What a settings file holds when it is JSON but not an object.
QString notAnObject();

} // namespace PelmCore::ContributionMessages
