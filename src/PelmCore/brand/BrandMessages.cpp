/*
 * Builds the English texts for a brand file that is refused, with no state and no checks of its
 * own. The loader picks a reason, and invalidConfiguration wraps it into the finished line.
 */
#include "PelmCore/brand/BrandMessages.h"

using namespace Qt::StringLiterals;

namespace PelmCore::BrandMessages {

QString unreadable(const QString &reason)
{
    return u"The brand file could not be read: "_s + reason + u"."_s;
}

QString notARegularFile()
{
    return u"The brand file is not a regular file."_s;
}

QString tooLarge()
{
    // Repeats the loader's cap of 1,048,576 bytes in words, so the two must change together.
    return u"The brand file is larger than 1 MB."_s;
}

QString notJSON(const QString &reason, qsizetype offset)
{
    // The full stop is added here, after the offset: an offset of 12 ends the text with "at offset
    // 12."
    return u"The brand file is not valid JSON: "_s + reason + u" at offset "_s + QString::number(offset) +
           u"."_s;
}

QString notAnObject()
{
    return u"The brand file does not hold a JSON object."_s;
}

QString invalidConfiguration(const QString &reason)
{
    // The reason must be a whole sentence with its own full stop, as nothing but the line break
    // follows it.
    return u"This build has an invalid brand configuration. "_s + reason + u"\n"_s;
}

QString unsupportedSchemaVersion(int version)
{
    return u"Unsupported schema version "_s + QString::number(version) + u"."_s;
}

QString identityMissing()
{
    return u"Brand identity fields cannot be empty."_s;
}

QString coreCollectionsMissing()
{
    return u"Projects, tasks, clients, and people must be configured."_s;
}

QString bundleIdentifierMismatch(const QString &running)
{
    return u"Bundle identifier "_s + running + u" does not match the brand configuration."_s;
}

QString collectionWithoutID(const QString &collection)
{
    return u"Collection "_s + collection + u" is missing a Notion ID."_s;
}

QString featureNotConfigured(const QString &feature)
{
    return feature + u" is enabled but not configured."_s;
}

QString automationWithoutContributions()
{
    return u"Automation requires contributions."_s;
}

QString meetingsWithoutDecisions()
{
    return u"Meetings require decisions."_s;
}

} // namespace PelmCore::BrandMessages
