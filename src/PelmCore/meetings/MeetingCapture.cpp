/*
 * Turns the capture as typed into the rows worth saving and a list of reasons not to save it.
 * Blank decision and action rows are dropped by filledDecisions() and filledActions(), and
 * recordCount() and problems() both build on those two, so counting, numbering and checking agree
 * on which rows exist. Nothing is changed or cached: each call works from the current fields.
 */
#include "PelmCore/meetings/MeetingCapture.h"

#include "PelmCore/foundation/DayString.h"
#include "PelmCore/foundation/Graphemes.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/meetings/MeetingMessages.h"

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
    // Surrounding whitespace is free and a combined character counts once; exactly 2000 passes,
    // 2001 does not.
    return Graphemes::count(TextFolding::trimmed(text)) > maximumTextLength;
}

// An empty link is no link; any other must be an https address with a host.
bool isAcceptableNotesLink(const QString &notesURL)
{
    const QString link = TextFolding::trimmed(notesURL);
    if (link.isEmpty())
        return true;
    // Strict parsing refuses a malformed address where the default mode would try to repair it.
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
    // The 1 is the meeting itself: two filled decisions, one blank one and three filled actions
    // give 1 + 2 + 3 = 6.
    return 1 + filledDecisions().size() + filledActions().size();
}

QStringList MeetingCapture::problems() const
{
    QStringList found;
    if (TextFolding::trimmed(title).isEmpty())
        found << MeetingMessages::nameMissing();
    if (isTooLong(title))
        found << MeetingMessages::nameTooLong();
    if (!isDay(date))
        found << MeetingMessages::dateMissing();
    if (!isAcceptableNotesLink(notesURL))
        found << MeetingMessages::notesLinkNotHTTPS();
    if (isTooLong(nextAction))
        found << MeetingMessages::nextActionTooLong();

    // Rows are numbered among the filled ones only, as the form shows them.
    const QList<DecisionDraft> filledDecisionRows = filledDecisions();
    // If the form's first row is blank and its second filled, the second has index 0 here and is
    // reported as decision 1.
    for (qsizetype index = 0; index < filledDecisionRows.size(); ++index) {
        const DecisionDraft &decision = filledDecisionRows.at(index);
        // Reached when a row has only a rationale, since a row lacking both was already filtered
        // out.
        if (TextFolding::trimmed(decision.title).isEmpty())
            found << MeetingMessages::decisionStatementMissing(index + 1);
        if (isTooLong(decision.rationale))
            found << MeetingMessages::decisionReasonTooLong(index + 1);
        if (decision.reviewDate && !isDay(*decision.reviewDate))
            found << MeetingMessages::decisionReviewDateInvalid(index + 1);
    }
    const QList<ActionItemDraft> filledActionRows = filledActions();
    for (qsizetype index = 0; index < filledActionRows.size(); ++index) {
        const ActionItemDraft &action = filledActionRows.at(index);
        // An action does not fall back on the meeting's owners, as a decision does when its
        // properties are built.
        if (action.ownerIDs.isEmpty())
            found << MeetingMessages::followUpOwnerMissing(index + 1);
        if (action.dueDate && !isDay(*action.dueDate))
            found << MeetingMessages::followUpDueDateInvalid(index + 1);
    }
    return found;
}

} // namespace PelmCore
