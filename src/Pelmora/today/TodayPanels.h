#pragma once

#include "Pelmora/pages/PageClock.h"
#include "Pelmora/today/TodayPanel.h"

namespace Pelmora {

class PelmLabel;
class ProjectPulseModel;
class RecordListModel;
class RecordListView;
class WorkspaceModel;
struct TodayFigures;

// The most urgent open work items, as compact record rows, with the count of all open work.
class NextActionsCard final : public TodayPanel {
    Q_OBJECT

public:
    NextActionsCard(WorkspaceModel &model, const PageClock &clock, QWidget *parent = nullptr);

    void show(const TodayFigures &figures);
    RecordListView *list() const { return m_list; }

private:
    RecordListModel *m_records;
    RecordListView *m_list;
};

// How the active projects are doing: a summary line and the first projects' lines.
class DeliveryPanel final : public TodayPanel {
    Q_OBJECT

public:
    explicit DeliveryPanel(WorkspaceModel &model, QWidget *parent = nullptr);

    void show(const TodayFigures &figures);
    RecordListView *list() const { return m_list; }

private:
    PelmLabel *m_activeCount;
    PelmLabel *m_attentionCount;
    ProjectPulseModel *m_pulses;
    RecordListView *m_list;
};

// The most urgent open support requests.
class SupportPanel final : public TodayPanel {
    Q_OBJECT

public:
    SupportPanel(WorkspaceModel &model, const PageClock &clock, QWidget *parent = nullptr);

    void show(const TodayFigures &figures);
    RecordListView *list() const { return m_list; }

private:
    RecordListModel *m_records;
    RecordListView *m_list;
};

// Shared context that concerns the scope: clients, meetings, decisions, documents, knowledge.
class ContextPanel final : public TodayPanel {
    Q_OBJECT

public:
    ContextPanel(WorkspaceModel &model, const PageClock &clock, QWidget *parent = nullptr);

    void show(const TodayFigures &figures);
    RecordListView *list() const { return m_list; }

private:
    WorkspaceModel &m_model;
    RecordListModel *m_records;
    RecordListView *m_list;
};

} // namespace Pelmora
