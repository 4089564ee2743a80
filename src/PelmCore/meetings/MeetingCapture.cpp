#include "PelmCore/meetings/MeetingCapture.h"

#include "PelmCore/foundation/DayString.h"
#include "PelmCore/foundation/Graphemes.h"
#include "PelmCore/foundation/TextFolding.h"

#include <QUrl>

namespace PelmCore {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype maximumTextLength = 2000;

// A day as typed, not trimmed: exactly "yyyy-MM-dd" and a real calendar day.
bool isDay(const QString &text)
{
    return DayString::toDate(text).has_value();
}

bool isTooLong(const QString &text)
{
    return Graphemes::count(TextFolding::trimmed(text)) > maximumTextLength;
}

// An empty link is no link; any other must be an https address with a host.
bool isAcceptableNotesLink(const QString &notesURL)
{
    const QString link = TextFolding::trimmed(notesURL);
    if (link.isEmpty())
        return true;
    const QUrl url(link, QUrl::StrictMode);
    return url.isValid() && url.scheme().compare("https"_L1, Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}

} // namespace

QList<DecisionDraft> MeetingCapture::filledDecisions() const
{
    QList<DecisionDraft> filled;
    for (const DecisionDraft &decision : decisions) {
        if (!decision.isBlank())
            filled.append(decision);
    }
    return filled;
}

QList<ActionItemDraft> MeetingCapture::filledActions() const
{
    QList<ActionItemDraft> filled;
    for (const ActionItemDraft &action : actions) {
        if (!action.isBlank())
            filled.append(action);
    }
    return filled;
}

qsizetype MeetingCapture::recordCount() const
{
    return 1 + filledDecisions().size() + filledActions().size();
}

QStringList MeetingCapture::problems() const
{
    QStringList found;
    if (TextFolding::trimmed(title).isEmpty())
        found << u"Give the meeting a name."_s;
    if (isTooLong(title))
        found << u"Shorten the meeting name."_s;
    if (!isDay(date))
        found << u"Choose the meeting date."_s;
    if (!isAcceptableNotesLink(notesURL))
        found << u"The notes or recording link must start with https://."_s;
    if (isTooLong(nextAction))
        found << u"Shorten the meeting's next action to 2,000 characters."_s;

    // Rows are numbered among the filled ones only, as the form shows them.
    const QList<DecisionDraft> filledDecisionRows = filledDecisions();
    for (qsizetype index = 0; index < filledDecisionRows.size(); ++index) {
        const DecisionDraft &decision = filledDecisionRows.at(index);
        const QString number = QString::number(index + 1);
        if (TextFolding::trimmed(decision.title).isEmpty())
            found << u"Decision "_s + number + u" needs a short statement of what was decided."_s;
        if (isTooLong(decision.rationale))
            found << u"Shorten the reason for decision "_s + number + u"."_s;
        if (decision.reviewDate && !isDay(*decision.reviewDate))
            found << u"Decision "_s + number + u" has an invalid review date."_s;
    }
    const QList<ActionItemDraft> filledActionRows = filledActions();
    for (qsizetype index = 0; index < filledActionRows.size(); ++index) {
        const ActionItemDraft &action = filledActionRows.at(index);
        const QString number = QString::number(index + 1);
        if (action.ownerIDs.isEmpty())
            found << u"Follow-up "_s + number + u" needs an owner."_s;
        if (action.dueDate && !isDay(*action.dueDate))
            found << u"Follow-up "_s + number + u" has an invalid due date."_s;
    }
    return found;
}

} // namespace PelmCore
