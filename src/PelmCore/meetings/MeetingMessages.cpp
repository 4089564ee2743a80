/*
 * Builds the user-facing sentences that MeetingCapture::problems() collects, plus one field name
 * used when the meeting's properties are encoded. The functions keep no state, and row numbers are
 * printed exactly as passed, so callers must already count from 1.
 */
#include "PelmCore/meetings/MeetingMessages.h"

using namespace Qt::StringLiterals;

namespace PelmCore::MeetingMessages {

QString nameMissing()
{
    return u"Give the meeting a name."_s;
}

QString nameTooLong()
{
    return u"Shorten the meeting name."_s;
}

QString dateMissing()
{
    return u"Choose the meeting date."_s;
}

QString notesLinkNotHTTPS()
{
    return u"The notes or recording link must start with https://."_s;
}

QString nextActionTooLong()
{
    // The figure is plain text, not taken from the limit that MeetingCapture::problems() applies,
    // so the two must be changed together.
    return u"Shorten the meeting's next action to 2,000 characters."_s;
}

QString decisionStatementMissing(qsizetype row)
{
    return u"Decision "_s + QString::number(row) + u" needs a short statement of what was decided."_s;
}

QString decisionReasonTooLong(qsizetype row)
{
    return u"Shorten the reason for decision "_s + QString::number(row) + u"."_s;
}

QString decisionReviewDateInvalid(qsizetype row)
{
    return u"Decision "_s + QString::number(row) + u" has an invalid review date."_s;
}

QString followUpOwnerMissing(qsizetype row)
{
    return u"Follow-up "_s + QString::number(row) + u" needs an owner."_s;
}

QString followUpDueDateInvalid(qsizetype row)
{
    return u"Follow-up "_s + QString::number(row) + u" has an invalid due date."_s;
}

QString meetingNameField()
{
    // A noun phrase, not a sentence, because it is handed over as the field's name when the title
    // is validated.
    return u"Meeting name"_s;
}

} // namespace PelmCore::MeetingMessages
