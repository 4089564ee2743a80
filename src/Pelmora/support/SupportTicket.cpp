/*
 * Turns a request into the labelled values its detail shows, without touching any widget. The
 * summary is parsed once, and whether that succeeds decides between the structured form and the
 * legacy one. The facts are gathered for both forms before the legacy form returns early. Since
 * the result is a plain value with equality, a caller can compare two tickets to see whether the
 * display would differ.
 */
#include "Pelmora/support/SupportTicket.h"

#include "PelmCore/planning/PersonalWorkspace.h"
#include "PelmCore/records/WorkRecord.h"
#include "PelmCore/support/SupportDetails.h"
#include "Pelmora/model/WorkspaceLists.h"
#include "Pelmora/support/SupportDeskTexts.h"

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

SupportTicket SupportTicket::make(const WorkRecord &record, const WorkspaceLists &lists, const QDateTime &now,
                                  const QTimeZone &zone)
{
    SupportTicket ticket;
    const std::optional<SupportDetails> details = SupportDetails::parse(record.summary);
    ticket.structured = details.has_value();
    // A structured ticket has a next action in either case: an empty one is replaced by the hint,
    // while a legacy ticket leaves it absent.
    if (details)
        ticket.nextAction = details->nextAction.isEmpty()
                                ? u"Record the next useful step when editing this request."_s
                                : details->nextAction;

    ticket.facts.append({u"Owner"_s, SupportDeskTexts::ownerText(record)});
    if (const std::optional<QString> reason = lists.personalWorkspace().reason(record))
        ticket.facts.append({u"Relationship to you"_s, *reason});
    if (const std::optional<SupportDeskTexts::Due> due = SupportDeskTexts::due(record, now, zone))
        ticket.facts.append({due->label, due->day});
    if (const QString context = lists.contextNames(record); !context.isEmpty())
        ticket.facts.append({u"Client & project"_s, context});

    // The unparsed summary is shown whole, and kindAndImpact and fullReportLink keep their empty
    // defaults.
    if (!details) {
        ticket.request.append(
            {u"Report & existing notes"_s, record.summary.value_or(u"No report recorded"_s)});
        return ticket;
    }
    ticket.kindAndImpact = {{u"Request type"_s, details->kind.rawValue()},
                            {u"Impact"_s, details->impact.rawValue()}};
    if (details->intakeID)
        ticket.request.append({u"Client report reference"_s, *details->intakeID});
    // An unset flag counts as a complete report. The label chosen here also matters to
    // SupportTicketContent, which finds the place for the link by the text "Report excerpt".
    const bool continues = details->reportContinues.value_or(false);
    ticket.request.append({continues ? u"Report excerpt"_s : u"Original report"_s,
                           details->report.isEmpty() ? u"No report recorded"_s : details->report});
    ticket.fullReportLink = continues;
    if (!details->verification.isEmpty())
        ticket.request.append({u"Verification"_s, details->verification});
    if (!details->remedy.isEmpty())
        ticket.request.append({u"Remedy"_s, details->remedy});
    return ticket;
}

} // namespace Pelmora
