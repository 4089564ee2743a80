#pragma once

#include "PelmCore/meetings/ActionItemDraft.h"
#include "PelmCore/meetings/DecisionDraft.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace PelmCore {

// One meeting to record, with all its decision and follow-up rows as the form holds them, blank
// rows included.
struct MeetingCapture {
    QString title;
    // A day "yyyy-MM-dd".
    QString date;
    std::optional<QString> type;
    QStringList ownerIDs;
    QStringList projectIDs;
    QStringList clientIDs;
    // Empty when the meeting has no notes or recording link.
    QString notesURL;
    QString nextAction;
    QList<DecisionDraft> decisions;
    QList<ActionItemDraft> actions;

    // The decisions and follow-ups that are not blank, in form order: the ones a save writes.
    QList<DecisionDraft> filledDecisions() const;
    QList<ActionItemDraft> filledActions() const;
    // The records a save writes: the meeting and every filled row.
    qsizetype recordCount() const;
    // Every reason the capture may not be saved, in a fixed order; empty when it may.
    QStringList problems() const;

    friend bool operator==(const MeetingCapture &, const MeetingCapture &) = default;
};

} // namespace PelmCore
