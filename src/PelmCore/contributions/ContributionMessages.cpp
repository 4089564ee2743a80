/*
 * Builds the texts shown when a contribution, the evidence folder or the settings file cannot be
 * used. The functions keep no state. Those about the settings file pass only the end of the
 * sentence to one helper, which puts the path in front, so that they all open alike.
 */
#include "PelmCore/contributions/ContributionMessages.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace PelmCore::ContributionMessages {

namespace {

// One line for whoever reads the background job's errors: which file, and what is wrong with it.
QString settingsFile(const QString &path, const QString &problem)
{
    // The path is filled in before the problem is appended, so a percent sign in a parser's or
    // system's reason is not taken for a placeholder.
    return u"Background collection skipped: the evidence settings file “%1” "_s.arg(
               QDir::toNativeSeparators(path)) +
           problem;
}

} // namespace

QString invalidDate()
{
    return u"Choose a valid contribution date."_s;
}

QString invalidAmount()
{
    return u"Enter a nonnegative amount below 1 billion."_s;
}

QString tooManyDecimals()
{
    return u"Use at most two decimal places."_s;
}

QString allocationOutOfRange()
{
    return u"Meris's allocation must be from 0 to 100%."_s;
}

QString evidenceLinkInvalid()
{
    return u"Add an HTTPS evidence link without credentials."_s;
}

QString explanationMissing()
{
    return u"Explain the work, revenue credit, or payer attribution."_s;
}

QString noteTooLong()
{
    return u"Shorten the note or evidence link."_s;
}

QString notSynced()
{
    return u"Not synced"_s;
}

QString folderNotCreated(const QString &folder)
{
    return u"The folder “%1” could not be created."_s.arg(QDir::toNativeSeparators(folder));
}

QString settingsLinked(const QString &path)
{
    return settingsFile(path, u"is a symbolic link or lies in a linked folder."_s);
}

QString settingsNotRegular(const QString &path)
{
    return settingsFile(path, u"is not a regular file."_s);
}

QString settingsTooLarge(const QString &path, qint64 largest)
{
    // Whole kilobytes, rounded down: a limit of 1536 bytes would read as 1 KB.
    return settingsFile(path, u"is larger than %1 KB."_s.arg(largest / 1024));
}

QString settingsUnreadable(const QString &path, const QString &reason)
{
    // The full stop is added here, so the reason should come without one.
    return settingsFile(path, u"could not be read: "_s + reason + u"."_s);
}

QString settingsEmpty(const QString &path)
{
    return settingsFile(path, u"is empty."_s);
}

QString settingsTruncated(const QString &path)
{
    return settingsFile(path, u"ends before its JSON is complete."_s);
}

QString settingsNotJSON(const QString &path, const QString &reason, qsizetype offset)
{
    // Without a reason the offset means nothing to the reader, so both are left out.
    if (reason.isEmpty())
        return settingsFile(path, u"is not valid JSON."_s);
    return settingsFile(path, u"is not valid JSON: "_s + reason + u" at offset "_s + QString::number(offset) +
                                  u"."_s);
}

QString settingsNotSettings(const QString &path, const QString &reason)
{
    // The reason stands as a sentence of its own, with its own full stop, as notAnObject() returns
    // it.
    return settingsFile(path, u"does not hold evidence settings. "_s + reason);
}

QString notAnObject()
{
    return u"It does not hold a JSON object."_s;
}

} // namespace PelmCore::ContributionMessages
