/*
 * Builds the user-facing sentences of the Notion code, so that wording is kept apart from the
 * logic that picks a message. Most functions return a fixed text; the others join a collection,
 * property, title or count into one. Nothing is checked or escaped on the way, so an argument must
 * already read well at its place in the sentence. The functions keep no state, and their order of
 * calls is free.
 */
#include "PelmCore/notion/NotionMessages.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/platform/PlatformWording.h"

using namespace Qt::StringLiterals;

namespace PelmCore::NotionMessages {

QString notConnected()
{
    // The wording comes from the platform's own table, unlike the literals below.
    return PlatformWording::text(PlatformText::notionNotConnected);
}

QString helperNeedsToken()
{
    // Takes the place of notConnected when an identity run fails and the transport knows that the
    // helper's API calls need a token.
    return u"This Notion helper reads the workspace only with an integration token; its sign-in alone "
           u"is not enough. Paste a token in Workspace connection."_s;
}

QString unreadableIdentity()
{
    // For an answer that is no JSON object at all; one that parses but names no usable account
    // gets untiedIdentity.
    return u"Notion returned an unreadable account identity. Refresh the connection before viewing saved "
           u"records."_s;
}

QString untiedIdentity()
{
    return u"Notion sign-in could not be tied to a person account. Check your own Notion sign-in, then "
           u"refresh."_s;
}

QString workspaceIntegration()
{
    // A display name rather than a sentence: it stands in when the bot's answer carries no
    // workspace name as text.
    return u"Workspace integration"_s;
}

QString unreadableSearch()
{
    // For an answer that parses but whose results are not an array of objects; an answer that does
    // not parse keeps the parser's own error.
    return u"Notion returned an unreadable workspace search."_s;
}

QString untitledDatabase()
{
    // Also a name, used when a data source's title is not an array of objects. A title that is
    // merely empty stays empty.
    return u"Untitled database"_s;
}

QString notConfigured()
{
    // The company name is read from the current brand at each call.
    return u"This collection is not configured for "_s + Brand::current().companyName + u"."_s;
}

QString incompletePage(const QString &collection)
{
    // The collection's name lands in mid-sentence here and in the messages like it: "clients"
    // gives "Notion returned an incomplete clients page."
    return u"Notion returned an incomplete "_s + collection + u" page."_s;
}

QString paginationStopped(const QString &collection)
{
    return u"Notion pagination stopped before "_s + collection + u" was complete."_s;
}

QString tooManyPages(const QString &collection)
{
    return u"Notion returned too many "_s + collection + u" pages to verify."_s;
}

QString memberSourceIncomplete()
{
    return u"The Pelm member source is incomplete."_s;
}

QString memberSourceStopped()
{
    return u"The Pelm member source stopped before pagination completed."_s;
}

QString memberSourceTooLarge()
{
    return u"The Pelm member source exceeded its safety limit."_s;
}

QString repeatedRecord(const QString &collection)
{
    return u"Notion repeated a "_s + collection + u" record."_s;
}

QString foreignMember()
{
    return u"The Pelm member source returned a duplicate or foreign record."_s;
}

QString schemaMismatch(const QString &collection)
{
    return u"The "_s + collection + u" schema did not match the "_s + Brand::current().companyName +
           u" source."_s;
}

QString outsideSource(const QString &collection)
{
    return u"This record is outside the Pelm "_s + collection + u" source."_s;
}

QString invalidPageID()
{
    return u"Invalid Notion page ID."_s;
}

QString invalidPropertyID()
{
    return u"Invalid property ID."_s;
}

QString incompletePropertyPage()
{
    return u"Notion returned an incomplete property page."_s;
}

QString propertySafetyLimit()
{
    return u"Notion property exceeded the safety limit."_s;
}

QString propertyPaginationStopped()
{
    return u"Notion property pagination stopped early."_s;
}

QString propertyPageLimit()
{
    return u"Notion property exceeded the page limit."_s;
}

QString partlyAvailable(const QString &property)
{
    // The property's name opens the sentence, so its first letter appears as the caller passes it.
    return property + u" is only partly available."_s;
}

QString notFullyLoaded(const QString &property)
{
    return property + u" could not be fully loaded."_s;
}

QString partlyRepresented(const QString &property)
{
    return property + u" is only partly represented in this read."_s;
}

QString pageOutsideSource()
{
    return u"This page is outside the requested Pelm source."_s;
}

QString pageWithoutProperties()
{
    return u"Notion returned a page without readable properties."_s;
}

QString pageWithoutTitle()
{
    return u"Notion returned a collection page without a readable title."_s;
}

QString incompleteContentMetadata()
{
    return u"Notion returned incomplete page content metadata."_s;
}

QString textTruncated()
{
    return u"Page text was truncated by Notion or the app limit."_s;
}

QString blocksNotRepresented()
{
    return u"Some Notion blocks could not be represented."_s;
}

QString unsupportedBlocksInText()
{
    return u"Some unsupported or inaccessible Notion blocks appear in the page text."_s;
}

QString notEditable()
{
    return u"Only valid Pelm projects and work items can be edited here."_s;
}

QString notCreatable()
{
    // Differs from notEditable only in leaving out "valid".
    return u"Only Pelm projects and work items can be edited here."_s;
}

QString nothingToChange()
{
    return u"Select at least one field to change."_s;
}

QString saveResultUnknown()
{
    // Speaks of an unknown result rather than a failed save, because a second attempt could repeat
    // a write that did go through.
    return u"The save result is unknown. Check Notion before trying again."_s;
}

QString relationPartlyLoaded()
{
    return u"This relation is only partly loaded. Open it in Notion before replacing its links."_s;
}

QString supportLinksPartlyLoaded()
{
    return u"Support links are only partly loaded. Open them in Notion before changing client or project "
           u"links."_s;
}

QString projectClientsUnchecked()
{
    return u"The project's client links could not be checked. Refresh the project in Notion before linking "
           u"support."_s;
}

QString projectClientsPartlyLoaded()
{
    return u"A project's client links are only partly loaded. Check them in Notion before linking support."_s;
}

QString projectOfOtherClient()
{
    return u"A selected project belongs to a different client. Check the client and project links before "
           u"saving."_s;
}

QString meetingNotSaved()
{
    return u"The meeting may not have been saved. Check Pelm Meetings in Notion before trying again."_s;
}

QString decisionItem(const QString &title)
{
    // A fragment without capital or full stop, made to follow "then the" in partialFailure.
    return u"decision \u201C"_s + title + u"\u201D"_s;
}

QString followUpItem(const QString &title)
{
    return u"follow-up \u201C"_s + title + u"\u201D"_s;
}

QString partialFailure(qsizetype saved, qsizetype total, const QString &item)
{
    // With 2 saved of 5 and the decision "Ship", this reads: Saved 2 of 5 records, then the
    // decision “Ship” could not be confirmed. The item is the one that stopped the save, and is
    // not counted in the first number.
    return u"Saved "_s + QString::number(saved) + u" of "_s + QString::number(total) +
           u" records, then the "_s + item +
           u" could not be confirmed. Check the meeting in Notion before adding anything again."_s;
}

QString incompleteRun()
{
    return u"Notion could not complete this request. Check your connection and sign-in."_s;
}

QString oversizeOutput()
{
    return u"Notion returned more data than this app can safely read."_s;
}

} // namespace PelmCore::NotionMessages
