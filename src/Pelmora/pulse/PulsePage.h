#pragma once

#include "Pelmora/pages/PageClock.h"

#include <QUrl>
#include <QWidget>

namespace Pelmora {

class MetricTile;
class OwnerCommitmentModel;
class PageFollower;
class PelmButton;
class PelmLabel;
class PulseCard;
class RecordListModel;
class RecordListView;
class WorkspaceModel;

// The Company pulse: three signals over the scope's open work that each open team planning with
// their one filter, who holds how many open items, the items that need a conversation, and the
// finance link where the brand has one. Like Today it keeps nothing of its own: a publish or the
// minute's tick works the figures out again and hands them to the list models, which update their
// rows in place.
class PulsePage final : public QWidget {
    Q_OBJECT

public:
    explicit PulsePage(WorkspaceModel &model, PageClock clock = {}, QWidget *parent = nullptr);

    // Once a minute, and for tests: the figures again at the clock's moment.
    void tick();

    MetricTile *blocked() const { return m_blocked; }
    MetricTile *overdue() const { return m_overdue; }
    MetricTile *unassigned() const { return m_unassigned; }
    PulseCard *commitments() const { return m_commitments; }
    OwnerCommitmentModel *owners() const { return m_owners; }
    PulseCard *attention() const { return m_attention; }
    RecordListView *attentionList() const { return m_attentionList; }
    PelmButton *financeLink() const { return m_finance; }

private:
    QWidget *makeSignals();
    void sync();

    WorkspaceModel &m_model;
    const PageClock m_clock;
    PelmLabel *m_scopeLine;
    MetricTile *m_blocked = nullptr;
    MetricTile *m_overdue = nullptr;
    MetricTile *m_unassigned = nullptr;
    OwnerCommitmentModel *m_owners;
    PulseCard *m_commitments;
    RecordListModel *m_attentionRecords;
    RecordListView *m_attentionList;
    PulseCard *m_attention;
    PelmButton *m_finance;
    QUrl m_financeURL;
    PageFollower *m_follower;
};

} // namespace Pelmora
