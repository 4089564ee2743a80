/*
 * Builds the texts shown to the user, each call returning a fresh string and keeping no state, so
 * calls need no order. Most are fixed; a few insert the company name, asked of the current brand
 * on each call, and one comes from the platform wording. The meeting text is the only one
 * assembled from counts.
 */
#include "Pelmora/model/ModelMessages.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/platform/PlatformWording.h"

namespace Pelmora::ModelMessages {

using namespace PelmCore;
using namespace Qt::StringLiterals;

QString connectPrompt()
{
    return u"Connect your Notion account to the shared "_s + Brand::current().companyName + u" workspace."_s;
}

QString previewMode()
{
    // The escape is a middle dot, spelled by code point so the text does not depend on the source
    // file's encoding.
    return u"Preview mode \u00B7 synthetic company records \u00B7 shared writes are disabled"_s;
}

QString connected()
{
    return u"Connected to "_s + Brand::current().companyName + u" \u00B7 your Notion permissions apply"_s;
}

QString attention()
{
    return u"Some sources need attention. Open their status below for details."_s;
}

QString accountChanged()
{
    // The page loader sets this only after adopting the new account has finished, so it follows
    // any message set during the adoption.
    return u"Notion account changed. Refresh to load this account's shared records."_s;
}

QString finishSignInInBrowser()
{
    return u"Finish sign-in in your browser. This window will refresh when you finish."_s;
}

QString sharedDataNotCached()
{
    return PlatformWording::text(PlatformText::offlineCopyFailed);
}

QString contentNotCached()
{
    // The page loader files this as a page error while the fetched text stays shown and current:
    // only the offline copy is missing.
    return u"Content loaded, but its offline copy could not be saved."_s;
}

QString previewDoesNotConnect()
{
    return u"Preview mode does not connect accounts."_s;
}

QString installHelper()
{
    return u"Install the official Notion connection helper, then connect your own account."_s;
}

QString signInFailed()
{
    return u"Could not complete Notion sign-in. Try connecting again in Settings."_s;
}

QString previewRefusal()
{
    return u"Preview mode never changes shared records."_s;
}

QString noIdentity()
{
    return u"Connect your own Notion account and refresh before saving."_s;
}

QString accountChangedBeforeWrite()
{
    return u"Notion account changed. Review this account's records before saving."_s;
}

QString identityUnchecked()
{
    return u"Notion identity could not be checked. Reconnect and refresh before saving."_s;
}

QString signInUnverified()
{
    return u"Notion sign-in could not be verified. Refresh before saving."_s;
}

QString noChanges()
{
    return u"No changes to save."_s;
}

QString saveIdentityUnverified()
{
    return u"Save identity could not be verified. Check the shared source before continuing."_s;
}

QString accountChangedAfterSave()
{
    return u"Notion account changed or became unavailable. Check the shared source before continuing."_s;
}

QString accountChangedAfterMeeting()
{
    return u"Notion account changed or became unavailable. Check Pelm Meetings in Notion before continuing."_s;
}

QString saved(const QString &title)
{
    // The title goes last and unaltered, with no full stop after it that could be read as part of
    // it.
    return u"Saved to the shared "_s + Brand::current().companyName + u" workspace: "_s + title;
}

QString savedButListStale()
{
    // Adjacent literals join before the suffix applies, so one suffix covers both; the space
    // ending the first keeps the words apart.
    return u"Saved and verified in the shared workspace, but this list could not refresh. Refresh before "
           u"making another change."_s;
}

QString listNotRefreshedAfterSave()
{
    return u"Could not refresh this list after saving."_s;
}

QString sharedRecordChanged()
{
    // Set after a write only when a text of that page is already held; that older text stays shown
    // beside this message.
    return u"Shared record changed. Refresh to check the latest page text."_s;
}

QString recordedMeeting(const MeetingCapture &capture, const MeetingCaptureResult &result)
{
    // The declared return type forces a finished QString; a deduced one could be a QStringBuilder
    // expression referring to temporaries. Only a count of 1 is singular, so zero gives "0
    // decisions", and the word must take a plain "s".
    const auto counted = [](qsizetype count, const QString &word) -> QString {
        return QString::number(count) + u' ' + word + (count == 1 ? QString() : u"s"_s);
    };
    // The title in the result wins over the one entered; the latter serves when the result holds
    // no meeting.
    const QString title = result.meeting ? result.meeting->title : capture.title;
    // Title "Kickoff" with one decision and no actions gives "Recorded Kickoff with 1 decision and
    // 0 follow-ups."
    return u"Recorded "_s + title + u" with "_s + counted(result.decisions.size(), u"decision"_s) +
           u" and "_s + counted(result.actions.size(), u"follow-up"_s) + u"."_s;
}

QString linkedProject()
{
    return u"Linked project"_s;
}

QString linkedClient()
{
    return u"Linked client"_s;
}

QString notionMember()
{
    return u"Notion member"_s;
}

QString myWorkspace()
{
    return u"My workspace"_s;
}

QString relevantToMe()
{
    return u"Relevant to me"_s;
}

QString teamWorkspace()
{
    return u"Team workspace"_s;
}

} // namespace Pelmora::ModelMessages
