/*
 * Holds the fixed English texts for Notion records and their properties: failures, rules for input
 * and display labels. Nothing is checked here; callers pass in the names to insert. Two of the
 * texts read the company name from the current brand when called, so they follow a change of
 * brand.
 */
#include "PelmCore/codec/CodecMessages.h"

#include "PelmCore/brand/Brand.h"

using namespace Qt::StringLiterals;

namespace PelmCore::CodecMessages {

QString unreadableResponse()
{
    return u"Notion returned an unreadable response."_s;
}

QString recordWithoutIDOrTitle()
{
    return u"Notion returned a record without an ID or title."_s;
}

QString recordOutsideSource(const QString &collection)
{
    return u"Notion returned a record outside the Pelm "_s + collection + u" source."_s;
}

QString unnamedPerson()
{
    return u"Team member"_s;
}

QString yes()
{
    return u"Yes"_s;
}

QString no()
{
    return u"No"_s;
}

QString buttonProperty()
{
    return u"Button in Notion"_s;
}

QString unsupportedProperty()
{
    return u"Unsupported Notion property"_s;
}

QString textLength(const QString &field)
{
    return field + u" must be 1 to 2,000 characters."_s;
}

QString invalidDate()
{
    return u"Use a date in YYYY-MM-DD format."_s;
}

QString duplicateIDs(const QString &kind)
{
    // The verb is plural, so `kind` has to be a plural that can open a sentence.
    return kind + u" must contain unique Notion IDs."_s;
}

QString notAnOption(const QString &value, const QString &property)
{
    // For "Blocked" and "Status" this starts "Blocked is not a current Status option in", followed
    // by the company name.
    return value + u" is not a current "_s + property + u" option in "_s + Brand::current().companyName +
           u"."_s;
}

QString workTypeOnProject()
{
    return u"Work Type is available only on "_s + Brand::current().companyName + u" work items."_s;
}

QString dueDateConflict()
{
    return u"Choose a due date or clear it, not both."_s;
}

QString projectAsTaskChild()
{
    return u"Projects cannot be linked as task children."_s;
}

} // namespace PelmCore::CodecMessages
