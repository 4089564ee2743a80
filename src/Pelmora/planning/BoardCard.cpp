/*
 * Turns a work record into the plain values a card shows, so that painting needs no planning
 * rules. The due tone is judged against the current day in the given zone. The saving text is left
 * unset by make and is filled in by the delegate.
 */
#include "Pelmora/planning/BoardCard.h"

#include "PelmCore/foundation/DayString.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/records/WorkRecord.h"
#include "PelmCore/support/WorkSupport.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/DateTexts.h"

using namespace Qt::StringLiterals;

namespace Pelmora {

BoardCard BoardCard::make(const WorkspaceModel &model, const PelmCore::WorkRecord &record,
                          const QDateTime &now, const QTimeZone &zone)
{
    BoardCard card;
    card.id = record.id;
    card.title = record.title;
    card.context = model.lists().contextNames(record);
    card.priority = record.priority;
    card.support = PelmCore::WorkSupport::isSupport(record);
    // Only two owners fit as avatars; the help text still names them all.
    card.avatars = record.owners.mid(0, 2);
    card.ownersHelp = record.owners.isEmpty() ? u"Unassigned"_s : record.owners.join(u", "_s);
    // Without a due date the text stays absent and the tone keeps its subtle default.
    if (record.dueDate) {
        card.dueText = DateTexts::shortDue(*record.dueDate);
        card.dueTone = toneOf(record, PelmCore::DayString::of(now, zone));
    }
    return card;
}

BoardCard::DueTone BoardCard::toneOf(const PelmCore::WorkRecord &record, const QString &today)
{
    // Finished work is never marked late, however old its due date.
    if (!record.dueDate || PelmCore::Planning::isFinished(record))
        return DueTone::subtle;
    const QString day = PelmCore::DayString::dayPart(*record.dueDate).toString();
    if (day == today)
        return DueTone::warn;
    // Zero-padded days sort as text in calendar order: with today "2025-03-10", "2025-03-07" is
    // smaller and gives danger, while "2025-03-11" gives subtle.
    return day < today ? DueTone::danger : DueTone::subtle;
}

QString BoardCard::identifier(const QString &recordID)
{
    return u"board-card-"_s + recordID;
}

QString BoardCard::help(bool preview)
{
    return preview ? u"Preview mode · status changes are disabled"_s : u"Drag to change status"_s;
}

QString BoardCard::saving(const std::optional<QString> &status)
{
    return status ? u"Saving to "_s + *status + u"…"_s : u"Saving…"_s;
}

} // namespace Pelmora
