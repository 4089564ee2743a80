#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace Pelmora {

class WorkspaceModel;

// Keeps a page in step with the model and the clock. The model publishes several fields in one
// operation; the page works its figures out again once, on the next turn of the event loop, after
// any publish of the scope, snapshots, identity, current collections or records. Once a minute it
// asks the page for the texts that age.
class PageFollower final : public QObject {
    Q_OBJECT

public:
    PageFollower(WorkspaceModel &model, std::function<void()> sync, std::function<void()> tick,
                 QObject *parent);

    // Drops a pending follow-up, for a page that has just worked everything out itself.
    void cancelPending() { m_pending.stop(); }

private:
    QTimer m_pending;
    QTimer m_minute;
};

} // namespace Pelmora
