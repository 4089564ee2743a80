/*
 * Turns a request into the finished texts of its row, so that layout and painting need neither the
 * lists nor the clock.
 */
#include "Pelmora/support/SupportRow.h"

#include "PelmCore/planning/PersonalWorkspace.h"
#include "PelmCore/planning/WorkAttention.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/WorkspaceLists.h"
#include "Pelmora/support/SupportDeskTexts.h"

using namespace Qt::StringLiterals;

namespace Pelmora {

SupportRow SupportRow::make(const PelmCore::WorkRecord &record, const WorkspaceLists &lists,
                            const PelmCore::PersonalWorkspace &personal, const QDateTime &now,
                            const QTimeZone &zone)
{
    SupportRow row;
    row.id = record.id;
    row.status = record.status;
    row.priority = record.priority;
    row.title = record.title;
    row.relationship = personal.reason(record);
    row.attention = PelmCore::WorkAttention::reasons(record, now, zone).join(u" \u00B7 "_s);
    row.context = lists.contextNames(record);
    // The layout gives the context its lines in each row, so the text is filled in here instead of
    // being left empty.
    if (row.context.isEmpty())
        row.context = u"No client or project linked"_s;
    row.owner = SupportDeskTexts::ownerText(record);
    // Uses the same time and zone as the attention reasons above. Without a due date, due stays
    // absent and overdue false.
    if (const std::optional<SupportDeskTexts::Due> due = SupportDeskTexts::due(record, now, zone)) {
        row.due = due->text();
        row.overdue = due->overdue;
    }
    return row;
}

QString SupportRow::identifier(const QString &recordID)
{
    // The prefix must stay equal to the one SupportListView sets on its record model.
    return u"support-row-"_s + recordID;
}

} // namespace Pelmora
