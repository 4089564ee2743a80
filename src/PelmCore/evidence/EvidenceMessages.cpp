/*
 * Builds the texts that evidence collection shows as coverage status, coverage detail, row text or
 * run outcome. Some come wholly or partly from PlatformWording; the others are literals with
 * counts and names spliced in. The wording is partly a contract: the collector takes a detail that
 * starts with "Partial" as incomplete coverage, so such details must open with that word and the
 * detail of a full read must not. Counts are printed without digit grouping, so 1200 appears as
 * 1200.
 */
#include "PelmCore/evidence/EvidenceMessages.h"

#include "PelmCore/platform/PlatformWording.h"

using namespace Qt::StringLiterals;

namespace PelmCore::EvidenceMessages {

QString toolMissing(const QString &name)
{
    // Nothing is put between the name and the platform's text, so that text has to bring its own
    // leading space.
    return u"Install and sign into "_s + name + PlatformWording::text(PlatformText::evidenceToolMissing);
}

QString readLimit()
{
    // Reported when a tool's output passes the cap; the output is then dropped as a whole, not cut
    // short.
    return u"Source exceeded the safe read limit; coverage is incomplete."_s;
}

QString toolFailed()
{
    // Serves both a tool that was not started and one that ended unsuccessfully; the error's
    // detail tells them apart in the log.
    return PlatformWording::text(PlatformText::evidenceToolFailed);
}

QString chooseContributor()
{
    // Status of the empty snapshot that `collect` returns when the settings are off or not valid.
    return PlatformWording::text(PlatformText::evidenceChooseContributor);
}

QString collectedLocally()
{
    return u"Collected locally; shared sync pending."_s;
}

QString paused()
{
    return u"Paused"_s;
}

QString partial()
{
    // A status only. The collector chooses it by looking at the source's detail, not at this text.
    return u"Partial"_s;
}

QString checked()
{
    // Status of a source that succeeded with a detail not starting with "Partial", even when it
    // found no rows.
    return u"Checked"_s;
}

QString needsAttention()
{
    // Pairs with the failing source's own message, which becomes the detail of the coverage entry.
    return u"Needs attention"_s;
}

QString notConnected()
{
    return u"Not connected"_s;
}

QString collectionDisabled()
{
    return PlatformWording::text(PlatformText::evidenceCollectionDisabled);
}

QString invoicingNotConfigured()
{
    // The collector adds this on each full pass, as it has no invoice source to ask.
    return u"Pelm invoicing provider and company account have not been configured. No revenue is inferred "
           u"from email or ticket activity."_s;
}

QString githubLoginMissing()
{
    return u"Set your own GitHub login in contribution settings. Shared or bot accounts should remain "
           u"unattributed."_s;
}

QString githubNoToken()
{
    // Also used when the tool's output is not valid UTF-8, since no token can be taken from it
    // then.
    return u"GitHub CLI returned no token for this login. Sign into gh with your own login."_s;
}

QString githubUnreadable()
{
    // For output that does not parse as JSON. Output that parses but is not an array of objects
    // gets `githubUnrecognized` instead.
    return u"The data couldn\u2019t be read because it isn\u2019t in the correct format."_s;
}

QString githubUnrecognized()
{
    return u"GitHub returned an unrecognized issue list."_s;
}

QString githubPageLimit()
{
    // Takes the place of `githubDetail`, so the row count is not shown, though the rows read so
    // far are kept.
    return u"Partial: GitHub page limit reached. No claim of full history."_s;
}

QString githubDetail(qsizetype rows)
{
    // Starts with the count, so it cannot be mistaken for a partial read.
    return QString::number(rows) +
           u" authored issues/PRs updated in the last 30 days across the two Pelm repositories. Author "
           u"identity is evidence, not delivery credit; assignments and closed status do not prove who "
           u"did the work."_s;
}

QString sparkUnconfirmed()
{
    return u"Spark did not confirm the exact Pelm sent mailbox."_s;
}

QString sparkFormatChanged()
{
    return u"Spark metadata format changed; email coverage is incomplete. No new mail evidence was accepted."_s;
}

QString sparkDetail(qsizetype rows, const QString &account)
{
    return QString::number(rows) + u" sent-message metadata records from "_s + account +
           u", last 30 days. No message bodies collected. Shared contact mail remains unattributed and is "
           u"not counted."_s;
}

QString sparkNoMail()
{
    return u"No sent email evidence in the exact Pelm mailbox for the last 30 days."_s;
}

QString sparkPartial()
{
    // The opening word marks the coverage as partial when this is returned as a source's detail.
    return u"Partial: Spark pagination could not establish full coverage."_s;
}

QString mailRowDetail(const QString &account)
{
    return u"Sent from "_s + account +
           u". Metadata only; Spark may truncate the subject. Email count is supporting activity, not "
           u"effort or sales credit. Inspect the sent mailbox at this date."_s;
}

QString timingUnavailable()
{
    return PlatformWording::text(PlatformText::timingUnavailable);
}

QString timingProjectSchema()
{
    return u"Timing project schema is unavailable."_s;
}

QString timingNoProject()
{
    return u"No explicit Pelmora project exists in Timing. Assign Pelm work to that project to connect "
           u"observed time; no unrelated activity is imported."_s;
}

QString timingSchemaUnsupported()
{
    return u"Timing schema is not supported. No activity was imported."_s;
}

QString timingIncomplete()
{
    // The retention holds when this is returned as a failure, because the collector then leaves
    // the stored rows untouched.
    return u"Timing read was incomplete; previous evidence is retained."_s;
}

QString timingLimit()
{
    // Needs its opening word for the same reason as `githubPageLimit`.
    return u"Partial: Timing interval limit reached."_s;
}

QString timingDetail(qsizetype rows)
{
    return QString::number(rows) +
           u" explicit Pelm intervals in the last 30 days. If empty, assign Pelm work to a Timing project "
           u"named Pelmora. Unmapped time is not zero effort."_s;
}

QString timingRowTitle()
{
    return u"Pelm-assigned foreground interval"_s;
}

QString timingRowDetail()
{
    return u"Timing explicitly assigned this interval to Pelmora or a child project. Overlapping intervals "
           u"are counted once. No window title, document contents, or unrelated activity is shared."_s;
}

QString codexUnavailable()
{
    return PlatformWording::text(PlatformText::computeUnavailable);
}

QString codexDetail(qsizetype rows, bool partial)
{
    // With 12 rows this begins "Partial: 12 Pelm-scoped" for a partial read and "12 Pelm-scoped"
    // otherwise; the prefix is what sets the coverage status.
    return (partial ? u"Partial: "_s : QString()) + QString::number(rows) +
           u" Pelm-scoped Codex usage observations. Tokens are compute evidence, not billed cost or human "
           u"hours. Other AI providers are not connected."_s;
}

QString codexRowTitle(const QString &day)
{
    return u"Pelm Codex session \u00b7 "_s + day;
}

QString codexRowDetail()
{
    return u"Daily incremental usage for one Pelm-scoped Codex session. Updated automatically as the "
           u"session continues. Prompts and responses are not shared. Other providers, subscription cost "
           u"and payer are unknown."_s;
}

QString collectionOff()
{
    // Outcome of a sharing run that stops at the settings gate, before the lock is taken.
    return u"Background collection is disabled or needs setup."_s;
}

QString sharedSourceUnavailable()
{
    return PlatformWording::text(PlatformText::evidenceSharingUnavailable);
}

QString settingsChanged()
{
    return u"Stopped because source settings changed."_s;
}

QString saveNotConfirmed(int saved)
{
    return u"Shared save not confirmed; stopped this batch. Next run will read the shared source before any "
           u"further write. "_s +
           QString::number(saved) + u" records verified."_s;
}

QString batchOutcome(int saved, int queued, int conflicts)
{
    // Counts of 5, 2 and 0 read "5 shared records saved and verified this run; 2 queued for later
    // batches; 0 source conflicts need review."
    return QString::number(saved) + u" shared records saved and verified this run; "_s +
           QString::number(queued) + u" queued for later batches; "_s + QString::number(conflicts) +
           u" source conflicts need review. No payout or billing records changed."_s;
}

QString coverageRefused()
{
    // The leading space lets this follow a finished sentence; `coverageFailed` has it too.
    return u" Source coverage could not be shared (record conflict or size limit)."_s;
}

QString coverageFailed()
{
    return u" Source coverage could not be shared."_s;
}

QString coverageTitle(const QString &contributor)
{
    return contributor + u" \u00b7 automatic source coverage"_s;
}

QString previewJob()
{
    return u"Preview mode does not change background collection."_s;
}

QString installedAppOnly()
{
    return u"Enable background collection from your installed signed app after updating."_s;
}

} // namespace PelmCore::EvidenceMessages
