#pragma once

#include "Pelmora/model/FieldGroup.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace Pelmora {

// Keeps a page in step with the model and the clock. The model publishes several fields in one
// operation; the page works its figures out again once, on the next turn of the event loop, after
// any publish of a field in its group or of the records. Once a minute it asks the page for the
// texts that age.
class PageFollower final : public QObject {
    Q_OBJECT

public:
    PageFollower(WorkspaceModel &model, FieldGroup group, std::function<void()> sync,
                 std::function<void()> tick, QObject *parent);

    // Asks for the follow-up, for a page whose own state changed.
    void schedule() { m_pending.start(); }
    // Drops a pending follow-up, for a page that has just worked everything out itself.
    void cancelPending() { m_pending.stop(); }

private:
    FieldGroup m_group;
    QTimer m_pending;
    QTimer m_minute;
};

} // namespace Pelmora
