#pragma once

#include <QString>

namespace PelmCore::BrandMessages {

// The fixed messages of loading the brand file, in one place.

// Reading the file.
QString unreadable(const QString &reason);
QString notARegularFile();
QString tooLarge();
QString notJSON(const QString &reason, qsizetype offset);
QString notAnObject();
// The line written to standard error when the brand is refused.
QString invalidConfiguration(const QString &reason);

// The loader's rules, by the code of the rule each breaks.
QString unsupportedSchemaVersion(int version);
QString identityMissing();
QString coreCollectionsMissing();
QString bundleIdentifierMismatch(const QString &running);
QString collectionWithoutID(const QString &collection);
QString featureNotConfigured(const QString &feature);
QString automationWithoutContributions();
QString meetingsWithoutDecisions();

} // namespace PelmCore::BrandMessages
