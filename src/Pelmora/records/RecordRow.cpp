/*
 * Works out the texts and marks of one record row from the record, the model's lists and the given
 * time. make() fills the parts both forms share and adds the rest for the full form, leaving what
 * does not apply at its default. No width is involved, so two equal rows can share one measured
 * height.
 */
#include "Pelmora/records/RecordRow.h"

#include "PelmCore/planning/WorkAttention.h"
#include "PelmCore/records/WorkRecord.h"
#include "PelmCore/support/WorkSupport.h"
#include "Pelmora/model/WorkspaceLists.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/DateTexts.h"
#include "Pelmora/records/RecordDates.h"

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

constexpr qsizetype badgeCount = 3;

} // namespace

RecordRow RecordRow::make(const WorkspaceModel &model, const WorkRecord &record, Form form,
                          const QDateTime &now, const QTimeZone &zone)
{
    const WorkspaceLists &lists = model.lists();
    RecordRow row;
    row.id = record.id;
    row.form = form;
    const bool full = form == Form::full;
    row.dotStatus = record.status.value_or(WorkspaceLists::unspecified());
    row.title = record.title;

    if (full && record.status)
        row.statusCaption = record.status->toUpper();
    if (record.collection != PelmCollection::tasks)
        row.collectionCaption = record.collection.displayName().toUpper();
    // The names of the context win, then the owners, then the unassigned caption. Only real
    // context names get hover help. The unassigned caption is for compact rows without owner ids;
    // a full row tells it through ownersUnassigned instead.
    const QString contextNames = lists.contextNames(record);
    if (!contextNames.isEmpty()) {
        row.context = contextNames;
        row.contextHelp = contextNames;
    } else if (!record.owners.isEmpty()) {
        row.context = record.owners.join(u", "_s);
    } else if (!full && record.ownerIDs.isEmpty()) {
        row.context = WorkspaceLists::unassigned();
    }
    row.support = WorkSupport::isSupport(record);
    if (full && contextNames.isEmpty())
        row.personalReason = lists.personalWorkspace().reason(record);

    if (full) {
        row.attention = WorkAttention::reasons(record, now, zone).join(u" · "_s);
        // mid() stops at the end of the list, so two owners give two badges and none gives an
        // empty list.
        row.badges = record.owners.mid(0, badgeCount);
        row.ownersUnassigned = record.owners.isEmpty();
        row.ownersHelp = u"Owners: "_s + record.owners.join(u", "_s);
        row.priority = record.priority;
    }
    // Without a due date the caption stays absent and the row is never marked overdue.
    if (record.dueDate) {
        row.dueCaption = DateTexts::shortDue(*record.dueDate);
        row.overdue = RecordDates::isOverdue(record, now, zone);
    }
    return row;
}

QString RecordRow::identifier(const QString &recordID)
{
    return u"record-row-"_s + recordID;
}

} // namespace Pelmora
