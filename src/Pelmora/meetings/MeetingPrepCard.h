#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/pages/PageClock.h"

#include <QList>

namespace Pelmora {

class MeetingPrepGroup;
class PelmButton;
class WorkspaceModel;

// "Before the next meeting" at the top of the Meetings page: the follow-ups still open and the
// decisions waiting for review across the whole workspace, five of each with a count of the rest,
// each opening its record's detail; and "Record meeting", which opens the capture sheet.
class MeetingPrepCard final : public PelmCard {
    Q_OBJECT

public:
    static constexpr qsizetype rowsPerColumn = 5;

    explicit MeetingPrepCard(WorkspaceModel &model, PageClock clock = {}, QWidget *parent = nullptr);

    // Works the brief out again from the model's current records.
    void sync();

    PelmButton *recordButton() const { return m_record; }
    MeetingPrepGroup *followUps() const { return m_followUps; }
    MeetingPrepGroup *decisions() const { return m_decisions; }

private:
    void syncButton();

    WorkspaceModel &m_model;
    const PageClock m_clock;
    PelmButton *m_record;
    MeetingPrepGroup *m_followUps;
    MeetingPrepGroup *m_decisions;
    // The records behind the rows shown, so a click opens the one it shows.
    QList<PelmCore::WorkRecord> m_shownFollowUps;
    QList<PelmCore::WorkRecord> m_shownDecisions;
};

} // namespace Pelmora
