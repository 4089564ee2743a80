#pragma once

#include <QString>

namespace PelmCore::MeetingMessages {

// The fixed messages of meeting capture, in one place: what keeps a capture from being saved.
// Rows are named by their number among the filled ones, as the form shows them.
QString nameMissing();
QString nameTooLong();
QString dateMissing();
QString notesLinkNotHTTPS();
QString nextActionTooLong();
QString decisionStatementMissing(qsizetype row);
QString decisionReasonTooLong(qsizetype row);
QString decisionReviewDateInvalid(qsizetype row);
QString followUpOwnerMissing(qsizetype row);
QString followUpDueDateInvalid(qsizetype row);

// The meeting's title as a message about its length names it.
QString meetingNameField();

} // namespace PelmCore::MeetingMessages
