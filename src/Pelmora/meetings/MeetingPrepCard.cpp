/*
 * Shows a brief worked out from the model's lists in two columns and hands clicks back to the
 * model. `sync` takes the brief, keeps the first records of each column and turns them into rows
 * in the same order. A clicked row's index then finds its record in the kept list, so the rows and
 * the kept lists must change together. The record button follows separate state, the open capture
 * and the write gate, and has its own lighter update.
 */
#include "Pelmora/meetings/MeetingPrepCard.h"

#include "PelmCore/meetings/MeetingPrep.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/meetings/MeetingPrepGroup.h"
#include "Pelmora/meetings/MeetingPrepLines.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/PageFollower.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

MeetingPrepCard::MeetingPrepCard(WorkspaceModel &model, PageClock clock, QWidget *parent)
    : PelmCard(parent)
    , m_model(model)
    , m_clock(std::move(clock))
    , m_record(new PelmButton(PelmButtonStyle::quiet, u"Record meeting"_s))
    , m_followUps(new MeetingPrepGroup(u"Open follow-ups"_s, u"No open follow-ups"_s, rowsPerColumn, true))
    , m_decisions(
          new MeetingPrepGroup(u"Decisions to review"_s, u"No decisions waiting"_s, rowsPerColumn, true))
{
    setObjectName(u"meeting-prep-card"_s);
    setAccessibleName(u"Before the next meeting"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto *top = new QHBoxLayout;
    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(
        new PelmLabel(u"Before the next meeting"_s, PelmFont::sans(13, QFont::DemiBold), &BrandColors::ink));
    auto *caption =
        new PelmLabel(u"Follow-ups still open from earlier meetings, and decisions waiting for review."_s,
                      PelmFont::sans(10.5, QFont::Normal), &BrandColors::muted);
    caption->setWordWrap(true);
    heading->addWidget(caption);
    top->addLayout(heading, 1);
    top->addSpacing(8);
    m_record->setObjectName(u"meeting-prep-record"_s);
    top->addWidget(m_record, 0, Qt::AlignTop);
    column->addLayout(top);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(24);
    columns->addWidget(m_followUps, 1, Qt::AlignTop);
    columns->addWidget(m_decisions, 1, Qt::AlignTop);
    column->addLayout(columns);

    // No meeting request is passed, so the capture starts without anything preset from here.
    connect(m_record, &PelmButton::clicked, this, [this] { m_model.startMeeting(std::nullopt); });
    // The index is looked up at click time in the list kept by the latest `sync`. `value` returns
    // a default record instead of failing if the index is past the end.
    connect(m_followUps, &MeetingPrepGroup::rowClicked, this,
            [this](qsizetype index) { m_model.setSelected(m_shownFollowUps.value(index)); });
    connect(m_decisions, &MeetingPrepGroup::rowClicked, this,
            [this](qsizetype index) { m_model.setSelected(m_shownDecisions.value(index)); });
    new PageFollower(
        model, FieldGroup::pageFigures, [this] { sync(); }, [this] { sync(); }, this);
    // An opened or closed capture affects only the button, so the brief isn't worked out again for
    // it.
    connect(&model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::meetingCapture)
            syncButton();
    });
    connect(&model.writes(), &WriteGate::savingChanged, this, &MeetingPrepCard::syncButton);
    // Fills the card at once, without waiting for the first change in the model.
    sync();
}

// Recording is offered only while no capture is open and no write is being saved.
void MeetingPrepCard::syncButton()
{
    m_record->setEnabled(!m_model.meetingCapture() && !m_model.writes().saving());
}

void MeetingPrepCard::sync()
{
    // Read once per pass, so overdue marks in both columns are judged against the same moment.
    const QDateTime now = m_clock.now();
    const MeetingPrep prep = m_model.lists().meetingPrep({}, {});
    // `mid` returns fewer records when the list is shorter than the limit. Row n and kept record n
    // stay the same record because the rows below are built from these cut lists.
    m_shownFollowUps = prep.openFollowUps.mid(0, rowsPerColumn);
    m_shownDecisions = prep.decisionsToReview.mid(0, rowsPerColumn);

    QList<MeetingPrepGroup::Row> followUps;
    for (const WorkRecord &record : std::as_const(m_shownFollowUps))
        followUps.append({record.title, MeetingPrepLines::followUpInCard(record),
                          record.collection == PelmCollection::tasks &&
                              MeetingPrepLines::isOverdue(record, now, m_clock.zone)});
    // The header and the "more" line get the full count, not the cut one: with 8 open follow-ups,
    // five rows are shown while both texts are worked out from 8.
    m_followUps->setTitle(MeetingPrepLines::columnHeader(u"Open follow-ups"_s, prep.openFollowUps.size()));
    m_followUps->setRows(followUps, MeetingPrepLines::moreLine(prep.openFollowUps.size(), rowsPerColumn));

    // Only records of the tasks collection can be marked overdue; a decision from another
    // collection never is, whatever its dates.
    QList<MeetingPrepGroup::Row> decisions;
    for (const WorkRecord &record : std::as_const(m_shownDecisions))
        decisions.append({record.title, MeetingPrepLines::decision(record),
                          record.collection == PelmCollection::tasks &&
                              MeetingPrepLines::isOverdue(record, now, m_clock.zone)});
    m_decisions->setTitle(
        MeetingPrepLines::columnHeader(u"Decisions to review"_s, prep.decisionsToReview.size()));
    m_decisions->setRows(decisions, MeetingPrepLines::moreLine(prep.decisionsToReview.size(), rowsPerColumn));
    // Keeps the button right after a full pass too, including the first one from the constructor.
    syncButton();
}

} // namespace Pelmora
