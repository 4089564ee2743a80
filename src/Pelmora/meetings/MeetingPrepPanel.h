#pragma once

#include "Pelmora/pages/PageClock.h"

#include <QStringList>
#include <QWidget>

namespace Pelmora {

class MeetingPrepGroup;
class PelmLabel;
class WorkspaceModel;

// "Bring to this meeting", beside the capture form: the last meeting, the open follow-ups and the
// decisions to review for the project and client chosen in the form (everything open when none
// is), at most eight rows a list and nothing said of the rest. Read-only plain text.
class MeetingPrepPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr qsizetype rowsPerList = 8;

    explicit MeetingPrepPanel(const WorkspaceModel &model, PageClock clock = {}, QWidget *parent = nullptr);

    // The form's project and client ids; the brief is worked out again at once.
    void setScope(const QStringList &projectIDs, const QStringList &clientIDs);
    // Works the brief out again from the model's current records.
    void sync();

    PelmLabel *scopeLine() const { return m_scopeLine; }
    QWidget *staleWarning() const { return m_staleWarning; }
    QWidget *lastMeeting() const { return m_lastMeeting; }
    PelmLabel *lastMeetingTitle() const { return m_lastMeetingTitle; }
    PelmLabel *lastMeetingDetail() const { return m_lastMeetingDetail; }
    MeetingPrepGroup *followUps() const { return m_followUps; }
    MeetingPrepGroup *decisions() const { return m_decisions; }

private:
    const WorkspaceModel &m_model;
    const PageClock m_clock;
    QStringList m_projectIDs;
    QStringList m_clientIDs;
    PelmLabel *m_scopeLine;
    QWidget *m_staleWarning;
    QWidget *m_lastMeeting;
    PelmLabel *m_lastMeetingTitle;
    PelmLabel *m_lastMeetingDetail;
    MeetingPrepGroup *m_followUps;
    MeetingPrepGroup *m_decisions;
};

} // namespace Pelmora
