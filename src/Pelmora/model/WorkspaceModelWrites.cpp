/*
 * Writes drafts, status changes and meetings to Notion, then shows them from a fresh read.
 * beginWrite() claims m_saving and returns the identity the write is bound to; endWrite() releases
 * the flag with a notice. In between, save() and recordMeeting() write, re-read the affected
 * collections and confirm the identity again before they publish; a mismatch forgets the account
 * instead. Where a re-read is incomplete or lacks a meeting's records, the last published list is
 * merged with the written ones and marked stale. The model may be gone after a co_await, so self
 * is checked before members are used again.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/foundation/DayString.h"
#include "PelmCore/foundation/TextFolding.h"
#include "Pelmora/model/ModelValues.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QPointer>

#include <algorithm>

namespace Pelmora {

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// The notices are built outside the coroutines: GCC cannot take string literals' static data into
// a coroutine frame.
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

// Given when the record has already been written, so it points to the shared source and does not
// ask for another save.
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

QString recordedMeeting(const MeetingCapture &capture, const MeetingCaptureResult &result)
{
    // Adds an "s" for every count but 1: one decision and no actions read "1 decision and 0
    // follow-ups".
    const auto counted = [](qsizetype count, const QString &word) -> QString {
        return QString::number(count) + u' ' + word + (count == 1 ? QString() : u"s"_s);
    };
    // The written meeting's own title is preferred; the captured one stands in when the result
    // holds no meeting.
    const QString title = result.meeting ? result.meeting->title : capture.title;
    return u"Recorded "_s + title + u" with "_s + counted(result.decisions.size(), u"decision"_s) +
           u" and "_s + counted(result.actions.size(), u"follow-up"_s) + u"."_s;
}

// The collections a meeting writes to, in the order they are re-read.
QList<PelmCollection> meetingCollections()
{
    return {PelmCollection::meetings, PelmCollection::decisions, PelmCollection::tasks};
}

// A disconnected or unverified status counts as a mismatch just like another account, since in
// neither case can a read be tied to the expected one.
bool confirms(const NotionIdentityStatus &status, const NotionIdentity &expected)
{
    return status.kind() == NotionIdentityStatus::Kind::verified && status.identity() == expected;
}

// Makes the comparisons below ignore order and repeats: the lists a, b and b, a, a count as equal.
QSet<QString> idSet(const QStringList &ids)
{
    return QSet<QString>(ids.cbegin(), ids.cend());
}

// A record's date may carry a time after the day; a draft holds the day only.
std::optional<QString> dueDay(const WorkRecord &record)
{
    if (!record.dueDate)
        return std::nullopt;
    return DayString::dayPart(*record.dueDate).toString();
}

// Compares days only, so a record due at some hour of the draft's day counts as unchanged and its
// stored time is not overwritten. Two missing dates are equal as well.
bool sameDueDate(const WorkDraft &draft, const WorkRecord &record)
{
    return draft.dueDate == dueDay(record);
}

// An absent summary equals an empty one, so opening and saving a record without a summary is no
// change.
bool sameSummary(const WorkDraft &draft, const WorkRecord &record)
{
    return TextFolding::trimmed(draft.summary.value_or(QString())) ==
           TextFolding::trimmed(record.summary.value_or(QString()));
}

// Projects matter for tasks alone; in other collections a difference is ignored and changeOf()
// never sends project ids.
bool sameProjects(const WorkDraft &draft, const WorkRecord &record)
{
    return draft.collection != PelmCollection::tasks || idSet(draft.projectIDs) == idSet(record.projectIDs);
}

// Has to cover each field that changeOf() can send: save() stops when this holds, so an edit to a
// field left out here would be lost if it were the only one.
bool unchanged(const WorkDraft &draft, const WorkRecord &record)
{
    return TextFolding::trimmed(draft.title) == record.title && sameSummary(draft, record) &&
           idSet(draft.ownerIDs) == idSet(record.ownerIDs) && sameProjects(draft, record) &&
           idSet(draft.clientIDs) == idSet(record.clientIDs) && sameDueDate(draft, record) &&
           draft.status == record.status && draft.priority == record.priority &&
           draft.workType == record.workType;
}

// The draft's value when it is given and differs from the record's.
std::optional<QString> changedText(const std::optional<QString> &draft, const std::optional<QString> &record)
{
    // No value means "leave as it is" in the change. A draft "Done" over "Open" gives "Done"; a
    // draft without a value gives nothing and does not clear the record's.
    return draft && draft != record ? draft : std::nullopt;
}

// Only what differs from the record, so the service writes nothing else.
WorkChange changeOf(const WorkDraft &draft, const WorkRecord &record)
{
    const bool sameDate = sameDueDate(draft, record);
    // An absent date in the change cannot tell "unchanged" from "removed", so the last argument
    // says it. It is true only when the record has a date and the draft has none; with both
    // absent, sameDate is true and nothing is cleared.
    WorkChange change(draft.collection, record.id, !sameDate && !draft.dueDate);
    if (TextFolding::trimmed(draft.title) != record.title)
        change.title = draft.title;
    change.status = changedText(draft.status, record.status);
    change.priority = changedText(draft.priority, record.priority);
    if (idSet(draft.ownerIDs) != idSet(record.ownerIDs))
        change.ownerIDs = draft.ownerIDs;
    if (!sameDate)
        change.dueDate = draft.dueDate;
    if (!sameSummary(draft, record))
        change.summary = draft.summary;
    if (!sameProjects(draft, record))
        change.projectIDs = draft.projectIDs;
    if (idSet(draft.clientIDs) != idSet(record.clientIDs))
        change.clientIDs = draft.clientIDs;
    change.workType = changedText(draft.workType, record.workType);
    // Tells the service which version of the record these differences were worked out against.
    change.expectedLastEditedAt = record.lastEditedAt;
    return change;
}

// A list that could not be re-read after a save: the last published records with the saved one in
// place of its old version, kept as last-known.
CollectionSnapshot withSavedRecord(const std::optional<CollectionSnapshot> &published,
                                   PelmCollection collection, const WorkRecord &saved,
                                   const std::optional<QString> &error)
{
    CollectionSnapshot merged;
    merged.collection = collection;
    // With nothing published before, the merged list holds the saved record alone and has no
    // update time from an earlier read.
    if (published) {
        merged.records = published->records;
        merged.updatedAt = published->updatedAt;
    }
    const auto old = std::find_if(merged.records.begin(), merged.records.end(),
                                  [&saved](const WorkRecord &record) { return record.id == saved.id; });
    // An edited record keeps its place in the list; a newly created one goes to the end.
    if (old != merged.records.end())
        *old = saved;
    else
        merged.records.append(saved);
    merged.error = error.value_or(u"Could not refresh this list after saving."_s);
    merged.stale = true;
    return merged;
}

// A meeting's collection whose re-read cannot be trusted: the last published records, without any
// old copy of the written ones, then the written ones, kept as last-known.
CollectionSnapshot withMeetingRecords(const std::optional<CollectionSnapshot> &published,
                                      PelmCollection collection, const QList<WorkRecord> &saved,
                                      const std::optional<QString> &error)
{
    // Old copies are left out before the written records are appended, so no id appears twice. The
    // written ones therefore end up last, even those that stood elsewhere in the list.
    QSet<QString> savedIDs;
    for (const WorkRecord &record : saved)
        savedIDs.insert(record.id);
    CollectionSnapshot merged;
    merged.collection = collection;
    if (published) {
        merged.updatedAt = published->updatedAt;
        for (const WorkRecord &record : published->records) {
            if (!savedIDs.contains(record.id))
                merged.records.append(record);
        }
    }
    merged.records.append(saved);
    // The error can be absent, as when a complete re-read merely lacks a written record; the stale
    // mark alone then shows that the list is last-known.
    merged.error = error;
    merged.stale = true;
    return merged;
}

// Extra records in the snapshot do not matter, only that none of the saved ids is missing. Saving
// two tasks and finding one of them listed gives false.
bool listsAll(const CollectionSnapshot &snapshot, const QList<WorkRecord> &saved)
{
    QSet<QString> listed;
    for (const WorkRecord &record : snapshot.records)
        listed.insert(record.id);
    return std::all_of(saved.cbegin(), saved.cend(),
                       [&listed](const WorkRecord &record) { return listed.contains(record.id); });
}

} // namespace

// When an identity is returned, m_saving stays raised and the caller must reach endWrite() on each
// path while the model lives. When nothing is returned, the caller just leaves: the flag is
// already released or belongs to another write.
QCoro::Task<std::optional<NotionIdentity>> WorkspaceModel::beginWrite(NotionService service)
{
    if (m_isDemo) {
        setNotice(previewRefusal());
        co_return std::nullopt;
    }
    // The flag belongs to a write in progress. Calling endWrite() here would release it under that
    // write, so this leaves without a notice.
    if (m_saving)
        co_return std::nullopt;
    // Raised before the first co_await, so a second write asked for during the identity check is
    // turned away above.
    assign(m_saving, true, Field::saving);
    if (!m_verifiedIdentity) {
        endWrite(noIdentity());
        co_return std::nullopt;
    }
    // Every later check of this write compares with this identity, even if a refresh adopts
    // another account meanwhile.
    const NotionIdentity expected = *m_verifiedIdentity;
    QPointer<WorkspaceModel> self(this);

    const NotionIdentityStatus status = co_await service.identityStatus();
    if (!self)
        co_return std::nullopt;
    switch (status.kind()) {
    case NotionIdentityStatus::Kind::verified:
        if (*status.identity() == expected)
            co_return expected;
        // The model moves on to the account now signed in, but the write is dropped because it was
        // prepared against the other account's records.
        useAccount(*status.identity());
        endWrite(accountChangedBeforeWrite());
        break;
    // A lost connection keeps the shown account and its records; only an unverified sign-in,
    // below, makes the model forget them.
    case NotionIdentityStatus::Kind::disconnected:
        endWrite(identityUnchecked());
        break;
    case NotionIdentityStatus::Kind::unverified:
        forgetUnverifiedAccount();
        endWrite(signInUnverified());
        break;
    }
    co_return std::nullopt;
}

// Each write that raised m_saving has to end here, or beginWrite() would turn away all later ones.
void WorkspaceModel::endWrite(const QString &notice)
{
    setNotice(notice);
    assign(m_saving, false, Field::saving);
}

// Returns true when the save was confirmed or there was nothing to change. False does not prove
// that nothing was written: the checks after the write also return it, so repeating a create on
// false could add a second record.
QCoro::Task<bool> WorkspaceModel::save(WorkDraft draft, std::optional<WorkRecord> existing)
{
    // The whole write uses this copy, even if reloadConnection() replaces m_service meanwhile.
    const NotionService service = m_service;
    QPointer<WorkspaceModel> self(this);

    const std::optional<NotionIdentity> expected = co_await beginWrite(service);
    if (!self || !expected)
        co_return false;

    // Compared only after beginWrite(), so this exit must release the flag as well. A new draft
    // has nothing to compare with and is always sent.
    if (existing && unchanged(draft, *existing)) {
        endWrite(noChanges());
        co_return true;
    }

    std::optional<Result<WorkRecord, PelmDataError>> written;
    if (existing)
        written.emplace(co_await service.update(changeOf(draft, *existing), *expected));
    else
        written.emplace(co_await service.create(draft, *expected));
    if (!self)
        co_return false;
    if (!written->hasValue()) {
        endWrite(written->error().message());
        co_return false;
    }
    const WorkRecord saved = written->value();

    // The record is written from here on; a failed check only keeps it from being shown.
    const NotionIdentityStatus afterWrite = co_await service.identityStatus();
    if (!self)
        co_return false;
    if (!confirms(afterWrite, *expected)) {
        forgetUnverifiedAccount();
        endWrite(saveIdentityUnverified());
        co_return false;
    }

    // The identity is confirmed on both sides of this read, since the account could change while
    // it runs and the list would then belong to someone else.
    const CollectionSnapshot reread = co_await service.fetch(draft.collection);
    if (!self)
        co_return false;
    const NotionIdentityStatus afterReread = co_await service.identityStatus();
    if (!self)
        co_return false;
    if (!confirms(afterReread, *expected)) {
        forgetUnverifiedAccount();
        endWrite(accountChangedAfterSave());
        co_return false;
    }

    // publishSave() runs before endWrite() does, so the new list is in place by the time m_saving
    // drops.
    endWrite(publishSave(reread, saved, *expected));
    co_return true;
}

// Returns the notice and leaves showing it to endWrite(). Only a complete re-read goes to the
// cache; a merged list is shown but not stored.
QString WorkspaceModel::publishSave(const CollectionSnapshot &reread, const WorkRecord &saved,
                                    const NotionIdentity &expected)
{
    QString notice;
    if (reread.complete) {
        assign(m_snapshots, ModelValues::inserted(m_snapshots, reread.collection, reread), Field::snapshots);
        saveCache(reread, expected);
        notice = u"Saved to the shared "_s + Brand::current().companyName + u" workspace: "_s + saved.title;
    } else {
        const CollectionSnapshot merged = withSavedRecord(
            ModelValues::snapshotOf(m_snapshots, reread.collection), reread.collection, saved, reread.error);
        assign(m_snapshots, ModelValues::inserted(m_snapshots, reread.collection, merged), Field::snapshots);
        assign(m_connectionMessage, attentionMessage(), Field::connectionMessage);
        notice =
            u"Saved and verified in the shared workspace, but this list could not refresh. Refresh before "
            u"making another change."_s;
    }

    // The page text shown may be older than the saved record until the next refresh.
    stopContentLoading(true);
    // The text stays in m_contentByID and can still be shown, while contentIsCurrent() now answers
    // false for it.
    assign(m_currentContentIDs, ModelValues::removed(m_currentContentIDs, saved.id),
           Field::currentContentIDs);
    // The error is set only where a text is held: visibleNamedProperties() hides all fields of a
    // record that has an error but no text.
    if (m_contentByID.contains(saved.id)) {
        assign(m_contentErrors,
               ModelValues::inserted(m_contentErrors, saved.id,
                                     u"Shared record changed. Refresh to check the latest page text."_s),
               Field::contentErrors);
    }
    return notice;
}

QCoro::Task<> WorkspaceModel::changeStatus(QString id, QString status)
{
    const QList<WorkRecord> tasks = workspaceTasks();
    const auto found = std::find_if(tasks.cbegin(), tasks.cend(),
                                    [&id](const WorkRecord &record) { return record.id == id; });
    // An id that is not among the workspace tasks, or a status the task already has, ends the call
    // without a notice.
    if (found == tasks.cend())
        co_return;
    const WorkRecord record = *found;
    if (record.status == status)
        co_return;

    // The unchanged fields must be copied too: changeOf() would take missing owners, projects or
    // clients for removals and a missing due date for a request to clear it.
    WorkDraft draft{record.collection, record.title,   status,         record.priority,
                    record.ownerIDs,   dueDay(record), record.summary, record.projectIDs,
                    record.clientIDs,  record.workType};
    co_await save(std::move(draft), record);
}

// Once the service reports a result it is returned even if the model is gone or the account cannot
// be confirmed, because the records exist by then. Nothing is returned when the write was not
// started or failed as a whole.
QCoro::Task<std::optional<MeetingCaptureResult>> WorkspaceModel::recordMeeting(MeetingCapture capture)
{
    const NotionService service = m_service;
    QPointer<WorkspaceModel> self(this);

    const std::optional<NotionIdentity> expected = co_await beginWrite(service);
    if (!self || !expected)
        co_return std::nullopt;

    const Result<MeetingCaptureResult, PelmDataError> written =
        co_await service.recordMeeting(capture, *expected);
    if (!written.hasValue()) {
        if (self)
            endWrite(written.error().message());
        co_return std::nullopt;
    }
    const MeetingCaptureResult result = written.value();
    if (!self)
        co_return result;

    const QList<WorkRecord> saved = result.saved();
    for (const PelmCollection collection : meetingCollections()) {
        const QList<WorkRecord> savedHere = ModelValues::recordsOf(saved, collection);
        // Collections the meeting wrote nothing to are not read again; a meeting without decisions
        // costs no fetch of that list.
        if (savedHere.isEmpty())
            continue;
        const CollectionSnapshot reread = co_await service.fetch(collection);
        if (!self)
            co_return result;
        const NotionIdentityStatus status = co_await service.identityStatus();
        if (!self)
            co_return result;
        if (!confirms(status, *expected)) {
            // The records were written; with the account forgotten nothing of them stays shown.
            forgetUnverifiedAccount();
            endWrite(accountChangedAfterMeeting());
            co_return result;
        }
        publishMeetingReread(reread, savedHere, *expected);
    }

    // A result can hold written records and a failure together. The records were published above,
    // and the failure then replaces the success notice.
    endWrite(result.failure.value_or(recordedMeeting(capture, result)));
    co_return result;
}

void WorkspaceModel::publishMeetingReread(const CollectionSnapshot &reread, const QList<WorkRecord> &saved,
                                          const NotionIdentity &expected)
{
    // Completeness alone is not enough: a list without a record just written would make it vanish
    // from view, so the merged list is shown instead and the cache is left untouched.
    if (reread.complete && listsAll(reread, saved)) {
        assign(m_snapshots, ModelValues::inserted(m_snapshots, reread.collection, reread), Field::snapshots);
        saveCache(reread, expected);
        return;
    }
    const CollectionSnapshot merged = withMeetingRecords(
        ModelValues::snapshotOf(m_snapshots, reread.collection), reread.collection, saved, reread.error);
    assign(m_snapshots, ModelValues::inserted(m_snapshots, reread.collection, merged), Field::snapshots);
}

} // namespace Pelmora
