/*
 * Holds the editor form's values and the rules for saving them, without any widgets. The expected
 * order is fill() for starting values, setOptions() for the choices, then takeSnapshot() for the
 * baseline that hasUnsavedChanges() compares with. A support request keeps its notes as structured
 * details and other work as plain summary text; setWorkType() converts between them and
 * encodedSummary() yields the text to store. draft() gathers the result for writing.
 */
#include "Pelmora/editor/EditorState.h"

#include "PelmCore/foundation/DayString.h"
#include "PelmCore/foundation/Graphemes.h"
#include "PelmCore/support/WorkSupport.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

bool isBlank(const QString &text)
{
    // Empty text counts as blank too, since all_of is true for an empty range.
    return std::all_of(text.cbegin(), text.cend(), [](QChar character) { return character.isSpace(); });
}

std::optional<QString> chosen(const QString &value)
{
    return value.isEmpty() ? std::nullopt : std::optional(value);
}

// The order of the ids is unspecified, because they come from a hash set.
QStringList listOf(const QSet<NotionID> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (const NotionID &id : ids)
        texts.append(id.text());
    return texts;
}

} // namespace

EditorState::EditorState(EditorRequest request, QDate today)
    : due(today)
    , m_request(std::move(request))
{}

QString EditorState::sheetTitle(const EditorRequest &request)
{
    if (request.record)
        return u"Edit shared record"_s;
    if (request.support)
        return u"New support request"_s;
    return request.collection == PelmCollection::projects ? u"New project"_s : u"New work item"_s;
}

// Converts the notes only when support is entered or left. Entering parses the summary, with the
// legacy reading as fallback; leaving writes the details back as text. A change from Task to
// Internal touches neither.
void EditorState::setWorkType(const QString &workType)
{
    if (workType == m_workType)
        return;
    const QString old = std::exchange(m_workType, workType);
    if (workType == supportType())
        supportDetails = SupportDetails::parse(summary).value_or(SupportDetails::fromLegacy(summary));
    else if (old == supportType())
        summary = supportDetails.summary();
}

void EditorState::fill()
{
    // Runs once, so a later call cannot overwrite what has been typed.
    if (m_filled)
        return;
    m_filled = true;
    if (!m_request.record) {
        m_workType = m_request.support ? supportType() : u"Task"_s;
        status = m_request.collection == PelmCollection::projects ? u"Discovery"_s : u"Inbox"_s;
        projectIDs = NotionID::setOf(m_request.projectIDs);
        clientIDs = NotionID::setOf(m_request.clientIDs);
    } else {
        const WorkRecord &record = *m_request.record;
        title = record.title;
        status = record.status.value_or(QString());
        priority = record.priority.value_or(QString());
        summary = record.summary.value_or(QString());
        m_workType = record.workType.value_or(QString());
        ownerIDs = NotionID::setOf(record.ownerIDs);
        projectIDs = NotionID::setOf(record.projectIDs);
        clientIDs = NotionID::setOf(record.clientIDs);
        if (record.dueDate) {
            // If the stored text gives no valid day, the field keeps today's date and hasDue is
            // not set here.
            if (const std::optional<QDate> day = DayString::toDate(DayString::dayPart(*record.dueDate))) {
                due = *day;
                hasDue = true;
            }
        }
    }
    // Needed because m_workType was assigned directly above, bypassing the conversion in
    // setWorkType().
    supportDetails = SupportDetails::parse(summary).value_or(SupportDetails::fromLegacy(summary));
}

QHash<QString, QStringList> EditorState::previewOptions(PelmCollection collection)
{
    const QStringList priorities{u"P0"_s, u"P1"_s, u"P2"_s, u"P3"_s};
    const QStringList workTypes{u"Task"_s, u"Support"_s, u"Internal"_s};
    if (collection == PelmCollection::projects) {
        return {{statusKey(), {u"Discovery"_s, u"Active"_s, u"Waiting"_s, u"Complete"_s}},
                {priorityKey(), priorities},
                {workTypeKey(), workTypes}};
    }
    return {{statusKey(),
             {u"Inbox"_s, u"Next"_s, u"Doing"_s, u"Waiting"_s, u"Blocked"_s, u"Done"_s, u"Archived"_s}},
            {priorityKey(), priorities},
            {workTypeKey(), workTypes}};
}

QHash<QString, QStringList> EditorState::schemaOptions(const CollectionSchema &schema)
{
    QHash<QString, QStringList> options;
    for (auto option = schema.options.cbegin(); option != schema.options.cend(); ++option)
        options.insert(option.key(), option.value());
    return options;
}

void EditorState::setOptions(QHash<QString, QStringList> loadedOptions, bool supportEnabled, bool fromSchema)
{
    options = std::move(loadedOptions);
    // "Support" is offered only where the brand runs a support desk, or to a record that already is
    // one.
    const bool editsSupport = m_request.record && m_request.record->workType == supportType();
    // The contains() test keeps operator[] from adding an empty work type entry.
    if (!supportEnabled && !editsSupport && options.contains(workTypeKey()))
        options[workTypeKey()].removeAll(supportType());
    // Fits a new record's default to the schema: "Inbox" against "To do" and "Done" becomes "To
    // do", and an empty list gives an empty status. This happens only before the snapshot, so the
    // swap does not count as an edit.
    if (fromSchema && !m_initialValues && isNew()) {
        const QStringList statuses = options.value(statusKey());
        if (!statuses.contains(status))
            status = statuses.value(0);
    }
    loaded = true;
}

void EditorState::takeSnapshot()
{
    // Only the first call counts; later ones keep the original baseline.
    if (!m_initialValues)
        m_initialValues = values();
}

bool EditorState::hasUnsavedChanges() const
{
    // False until a snapshot exists. Values are compared, so typing a change and undoing it by
    // hand counts as unchanged.
    return m_initialValues && *m_initialValues != values();
}

std::optional<QString> EditorState::dueDay() const
{
    if (!hasDue || !due.isValid())
        return std::nullopt;
    return DayString::fromDate(due);
}

EditorValues EditorState::values() const
{
    EditorValues values;
    values.title = title;
    values.status = status;
    values.priority = priority;
    // Only the form in use is recorded, so leftover text in the other one cannot look like an
    // edit.
    if (isSupport())
        values.supportDetails = supportDetails;
    else
        values.summary = summary;
    values.ownerIDs = ownerIDs;
    values.projectIDs = projectIDs;
    values.clientIDs = clientIDs;
    values.dueDate = dueDay();
    values.workType = m_workType;
    return values;
}

bool EditorState::isSupport() const
{
    return m_request.collection == PelmCollection::tasks && m_workType == supportType();
}

QString EditorState::encodedSummary() const
{
    if (!isSupport())
        return summary;
    std::optional<QString> old;
    // The stored text is passed along only if the record was already a support request; for one
    // just turned into support, it is not.
    if (m_request.record && WorkSupport::isSupport(*m_request.record))
        old = m_request.record->summary;
    return supportDetails.summary(old);
}

// Warns when a selected project has clients but none of them is selected. A project linked to
// client A warns if only B is selected, and passes with A and B. Projects without clients, or
// absent from the list, are skipped.
std::optional<QString> EditorState::relationshipWarning(const QList<WorkRecord> &projects) const
{
    if (!isSupport() || projectIDs.isEmpty() || clientIDs.isEmpty())
        return std::nullopt;
    for (const WorkRecord &project : projects) {
        if (!projectIDs.contains(NotionID(project.id)) || project.clientIDs.isEmpty())
            continue;
        const bool sharesClient =
            std::any_of(project.clientIDs.cbegin(), project.clientIDs.cend(),
                        [this](const QString &client) { return clientIDs.contains(NotionID(client)); });
        if (!sharesClient) {
            return u"A selected project belongs to a different client. Check the project and client links "
                   u"before saving."_s;
        }
    }
    return std::nullopt;
}

// The first reason that applies wins, so the order of the tests decides which message is shown; no
// value means saving is possible.
std::optional<QString> EditorState::saveBlockedReason(bool isDemo, const QList<WorkRecord> &projects) const
{
    if (isDemo)
        return u"Preview only · no company records will be changed."_s;
    if (!loaded)
        return u"Waiting for the shared form options."_s;
    if (isBlank(title))
        return u"Add a title before saving."_s;
    // Measures the encoded text, so what the support encoding adds counts as well. Exactly
    // notesLimit graphemes still passes.
    if (Graphemes::count(encodedSummary()) > notesLimit)
        return u"Shorten the shared notes to 2,000 characters before saving."_s;
    if (std::optional<QString> warning = relationshipWarning(projects))
        return warning;
    if (!isNew() && !hasUnsavedChanges())
        return u"No changes to save."_s;
    return std::nullopt;
}

std::optional<QString> EditorState::saveRefusal(const QList<WorkRecord> &projects) const
{
    if (isSupport()) {
        // The completion check is skipped while the status equals the stored one, so a request
        // already in that status can have its other fields edited.
        const bool keepsStoredStatus = m_request.record && m_request.record->status == status;
        if (!keepsStoredStatus) {
            if (std::optional<QString> error = WorkSupport::completionError(supportDetails, status))
                return error;
        }
    }
    return relationshipWarning(projects);
}

WorkDraft EditorState::draft() const
{
    // Empty choices become no value instead of empty strings, and the work type is sent for tasks
    // only.
    WorkDraft draft{m_request.collection, title, {}, {}, {}, {}, {}, {}, {}, {}};
    draft.status = chosen(status);
    draft.priority = chosen(priority);
    draft.ownerIDs = listOf(ownerIDs);
    draft.projectIDs = listOf(projectIDs);
    draft.clientIDs = listOf(clientIDs);
    draft.dueDate = dueDay();
    draft.summary = encodedSummary();
    if (m_request.collection == PelmCollection::tasks)
        draft.workType = chosen(m_workType);
    return draft;
}

} // namespace Pelmora
