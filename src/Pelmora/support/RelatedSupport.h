#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/pages/PageClock.h"

#include <QTimer>
#include <QWidget>

#include <functional>

namespace Pelmora {

class PelmButton;
class PelmLabel;
class RelatedSupportList;
class WorkspaceModel;
class WorkspaceSourceStatus;

// The "Support requests" section of a project's or client's detail: the support requests of the
// current scope linked to it, in the workspace's order, with the freshness of the sources the
// answer depends on and "New request". Choosing a row or "New request" calls back into the
// embedding screen. It follows the model: a refresh, a save or another scope shows at once.
class RelatedSupport final : public QWidget {
    Q_OBJECT

public:
    using OpenRequest = std::function<void(const PelmCore::WorkRecord &)>;
    using CreateRequest = std::function<void()>;

    RelatedSupport(WorkspaceModel &model, const PelmCore::WorkRecord &record, OpenRequest openRequest,
                   CreateRequest createRequest, PageClock clock = {}, QWidget *parent = nullptr);

    // What a publish leads to, at once.
    void sync();

    // The requests listed now.
    QList<PelmCore::WorkRecord> linked() const;
    WorkspaceSourceStatus *tasksStatus() const { return m_tasksStatus; }
    // Clients only.
    WorkspaceSourceStatus *projectsStatus() const { return m_projectsStatus; }
    PelmLabel *emptyText() const { return m_empty; }
    RelatedSupportList *list() const { return m_list; }
    PelmButton *newButton() const { return m_new; }

private:
    WorkspaceModel &m_model;
    const PelmCore::WorkRecord m_record;
    const PageClock m_clock;
    WorkspaceSourceStatus *m_tasksStatus;
    WorkspaceSourceStatus *m_projectsStatus = nullptr;
    PelmLabel *m_empty;
    RelatedSupportList *m_list;
    PelmButton *m_new;
    QTimer m_pending;
};

} // namespace Pelmora
