/*
 * Turns the loose JSON arguments of a model's tool call into a checked proposal, and that proposal
 * into the draft a save writes. A status is matched to the vocabulary of the proposal's kind, and
 * ids are matched to loaded records. Only a missing title rejects the whole, so an odd status or
 * date costs that field alone.
 */
#include "Pelmora/assistant/WorkItemProposal.h"

#include "PelmCore/foundation/Graphemes.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/records/NotionID.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Pelmora {

using namespace PelmCore;

namespace {

constexpr qsizetype summaryLimit = 4000;

std::optional<QString> stringMember(const QJsonObject &arguments, const QString &key)
{
    const QJsonValue value = arguments.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// The id of the one of `records` that `id` names, as that record holds it.
std::optional<QString> loadedID(const std::optional<QString> &id, const QList<WorkRecord> &records)
{
    if (!id)
        return std::nullopt;
    // Both sides go through NotionID, so its equality decides and not the raw text. What comes
    // back is the record's own spelling of the id.
    const NotionID asked(*id);
    const auto found = std::find_if(records.cbegin(), records.cend(), [&asked](const WorkRecord &record) {
        return NotionID(record.id) == asked;
    });
    return found == records.cend() ? std::nullopt : std::optional(found->id);
}

} // namespace

std::optional<WorkItemProposal> WorkItemProposal::fromArguments(const QJsonObject &arguments,
                                                                const QList<WorkRecord> &projects,
                                                                const QList<WorkRecord> &clients)
{
    // A title that is absent, not a string or blank comes out empty here and so ends the proposal.
    const QString title = TextFolding::trimmed(stringMember(arguments, u"title"_s).value_or(QString()));
    if (title.isEmpty())
        return std::nullopt;

    WorkItemProposal proposal;
    proposal.id = QUuid::createUuid();
    proposal.title = title;
    const std::optional<QString> kind = stringMember(arguments, u"kind"_s);
    // Anything but "project" in some letter case, a missing kind included, becomes a task. The
    // kind must be settled before the status, which is checked against it.
    proposal.kind =
        kind && kind->toLower() == "project"_L1 ? PelmCollection::projects : PelmCollection::tasks;
    proposal.status = normalizedStatus(stringMember(arguments, u"status"_s), proposal.kind);

    const QString priority = stringMember(arguments, u"priority"_s).value_or(QString()).toUpper();
    // Upper-cased above, so "p1" is kept as "P1", while "P4" or "high" leaves the priority absent.
    if (priority == "P0"_L1 || priority == "P1"_L1 || priority == "P2"_L1 || priority == "P3"_L1)
        proposal.priority = priority;

    static const QRegularExpression dayPattern(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    const std::optional<QString> due = stringMember(arguments, u"due_date"_s);
    // "2025-02-31" passes, as only the shape is tested; "2025-2-3" is dropped.
    if (due && dayPattern.match(*due).hasMatch())
        proposal.dueDate = due;

    const std::optional<QString> summary = stringMember(arguments, u"summary"_s);
    if (summary && !summary->isEmpty())
        proposal.summary = Graphemes::prefix(*summary, summaryLimit);
    proposal.projectID = loadedID(stringMember(arguments, u"project_id"_s), projects);
    proposal.clientID = loadedID(stringMember(arguments, u"client_id"_s), clients);
    return proposal;
}

std::optional<QString> WorkItemProposal::normalizedStatus(const std::optional<QString> &status,
                                                          PelmCollection kind)
{
    if (!status || status->isEmpty())
        return std::nullopt;
    static const QStringList projectStatuses{u"Discovery"_s, u"Active"_s, u"Waiting"_s, u"Complete"_s};
    static const QStringList taskStatuses{u"Inbox"_s,   u"Next"_s, u"Doing"_s,   u"Waiting"_s,
                                          u"Blocked"_s, u"Done"_s, u"Archived"_s};
    for (const QString &candidate : kind == PelmCollection::projects ? projectStatuses : taskStatuses) {
        // For a task "done" gives "Done"; for a project it gives nothing, since that list has
        // "Complete" instead.
        if (candidate.compare(*status, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return std::nullopt;
}

WorkDraft WorkItemProposal::draft() const
{
    // The values are given by position and must follow the field order of WorkDraft; the empty
    // braces in fifth place are the owners.
    return {kind,
            title,
            status,
            priority,
            {},
            dueDate,
            summary,
            projectID ? QStringList{*projectID} : QStringList(),
            clientID ? QStringList{*clientID} : QStringList(),
            kind == PelmCollection::tasks ? std::optional(u"Task"_s) : std::nullopt};
}

} // namespace Pelmora
