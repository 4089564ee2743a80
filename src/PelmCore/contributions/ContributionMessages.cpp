#include "PelmCore/contributions/ContributionMessages.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace PelmCore::ContributionMessages {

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

} // namespace PelmCore::ContributionMessages
