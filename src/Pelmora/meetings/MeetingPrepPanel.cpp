/*
 * Lays out the column of meeting preparation once and refills it in place. The constructor builds
 * the labels and the two groups, then sync works out the brief for the stored project and client
 * ids and writes it into those same widgets. setScope replaces the ids and runs sync at once. The
 * class connects to no signal of the model, so a change there shows only after another call to
 * sync.
 */
#include "Pelmora/meetings/MeetingPrepPanel.h"

#include "PelmCore/meetings/MeetingPrep.h"
#include "PelmCore/records/SourceFreshness.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/design/WorkspaceLayout.h"
#include "Pelmora/meetings/MeetingPrepGroup.h"
#include "Pelmora/meetings/MeetingPrepLines.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {} // namespace

MeetingPrepPanel::MeetingPrepPanel(const WorkspaceModel &model, PageClock clock, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(std::move(clock))
{
    setObjectName(u"meeting-prep"_s);
    setAccessibleName(u"Bring to this meeting"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(16);

    QFont kickerFont = PelmFont::mono(10, QFont::DemiBold);
    kickerFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    column->addWidget(new PelmLabel(u"BRING TO THIS MEETING"_s, kickerFont, &WorkspaceLayout::accent));

    m_scopeLine = new PelmLabel(QString(), PelmFont::sans(10.5, QFont::Normal), &BrandColors::muted);
    m_scopeLine->setWordWrap(true);
    column->addWidget(m_scopeLine);

    // A container of its own, so that sync shows or hides the icon and the text together; adding
    // it to the column gives it its parent.
    m_staleWarning = new QWidget;
    auto *warning = new QHBoxLayout(m_staleWarning);
    warning->setContentsMargins(0, 0, 0, 0);
    warning->setSpacing(6);
    warning->addWidget(new PelmSymbolView(u"exclamationmark.circle"_s, 10.5, &PelmColor::warn), 0,
                       Qt::AlignTop);
    auto *warningText =
        new PelmLabel(u"Meetings or decisions have not been refreshed. This list may be incomplete."_s,
                      PelmFont::sans(10.5, QFont::Normal), &PelmColor::warn);
    warningText->setWordWrap(true);
    warning->addWidget(warningText, 1);
    column->addWidget(m_staleWarning);

    // Heading, title and detail share this container, so one call hides the whole section when
    // there is no last meeting.
    m_lastMeeting = new QWidget;
    auto *last = new QVBoxLayout(m_lastMeeting);
    last->setContentsMargins(0, 0, 0, 0);
    last->setSpacing(8);
    QFont groupFont = PelmFont::sans(10, QFont::DemiBold);
    groupFont.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    last->addWidget(new PelmLabel(u"LAST MEETING"_s, groupFont, &BrandColors::muted));
    m_lastMeetingTitle = new PelmLabel(QString(), PelmFont::sans(12, QFont::Medium), &BrandColors::ink);
    m_lastMeetingTitle->setWordWrap(true);
    last->addWidget(m_lastMeetingTitle);
    m_lastMeetingDetail = new PelmLabel(QString(), PelmFont::sans(10.5, QFont::Normal), &BrandColors::muted);
    m_lastMeetingDetail->setWordWrap(true);
    last->addWidget(m_lastMeetingDetail);
    column->addWidget(m_lastMeeting);

    // The group holds a fixed number of rows, the same rowsPerList by which sync cuts its lists,
    // so the two must stay equal.
    m_followUps = new MeetingPrepGroup(u"Open follow-ups"_s, u"None open"_s, rowsPerList, false);
    column->addWidget(m_followUps);
    m_decisions = new MeetingPrepGroup(u"Decisions to review"_s, u"Nothing waiting"_s, rowsPerList, false);
    column->addWidget(m_decisions);
    column->addStretch(1);
    // Comes last because sync uses the widget pointers set above, which have no initial value.
    // Both id lists are still empty here, so the first brief is the unscoped one.
    sync();
}

void MeetingPrepPanel::setScope(const QStringList &projectIDs, const QStringList &clientIDs)
{
    m_projectIDs = projectIDs;
    m_clientIDs = clientIDs;
    sync();
}

void MeetingPrepPanel::sync()
{
    // One reading of the clock serves the freshness tests and the overdue tests, so they cannot
    // disagree within one pass.
    const QDateTime now = m_clock.now();
    const MeetingPrep prep = m_model.lists().meetingPrep(m_projectIDs, m_clientIDs);

    m_scopeLine->setText(m_projectIDs.isEmpty() && m_clientIDs.isEmpty()
                             ? u"Everything open across Pelm. Choose a project or client to narrow it."_s
                             : u"Open items for this project or client."_s);
    // One collection that is not current is enough for the warning: with meetings current and
    // decisions not, the inner test is false and its negation shows the widget.
    m_staleWarning->setVisible(
        !(SourceFreshness::isCurrent(m_model.snapshot(PelmCollection::meetings), now) &&
          SourceFreshness::isCurrent(m_model.snapshot(PelmCollection::decisions), now)));

    // Without a last meeting the labels keep their former text; hiding the container is what takes
    // it off the panel.
    m_lastMeeting->setVisible(prep.lastMeeting.has_value());
    if (prep.lastMeeting) {
        m_lastMeetingTitle->setText(prep.lastMeeting->title);
        // At most three lines of it.
        const QString detail = MeetingPrepLines::lastMeeting(*prep.lastMeeting);
        m_lastMeetingDetail->setText(detail);
        // Worked out from the label's own font on each pass: a line spacing of 14 pixels caps the
        // label at 42, and wrapped text beyond that is cut off.
        m_lastMeetingDetail->setMaximumHeight(3 * m_lastMeetingDetail->fontMetrics().lineSpacing());
        m_lastMeetingDetail->setVisible(!detail.isEmpty());
    }

    // mid stops at the end of a shorter list, so 3 records give 3 rows and 20 give 8.
    QList<MeetingPrepGroup::Row> followUps;
    for (const WorkRecord &record : prep.openFollowUps.mid(0, rowsPerList))
        followUps.append({record.title, MeetingPrepLines::followUpInPanel(record),
                          MeetingPrepLines::isOverdue(record, now, m_clock.zone)});
    m_followUps->setRows(followUps);
    // Decisions pass false for overdue, so one whose review day has gone by looks like the others.
    QList<MeetingPrepGroup::Row> decisions;
    for (const WorkRecord &record : prep.decisionsToReview.mid(0, rowsPerList))
        decisions.append({record.title, MeetingPrepLines::decision(record), false});
    m_decisions->setRows(decisions);
}

} // namespace Pelmora
