/*
 * Folds a burst of model signals into one sync by restarting a zero-interval single-shot timer,
 * while a repeating timer drives the minute tick. Construction itself schedules no sync, and the
 * first tick comes a minute later, so the page provides its own first contents.
 */
#include "Pelmora/pages/PageFollower.h"

#include "Pelmora/model/WorkspaceModel.h"

namespace Pelmora {

namespace {

constexpr int minuteInterval = 60'000;

} // namespace

PageFollower::PageFollower(WorkspaceModel &model, FieldGroup group, std::function<void()> sync,
                           std::function<void()> tick, QObject *parent)
    : QObject(parent)
    , m_group(group)
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, std::move(sync));
    connect(&model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (follows(m_group, field))
            m_pending.start();
    });
    connect(&model.lists(), &WorkspaceLists::recordsChanged, this, [this] { m_pending.start(); });

    m_minute.setInterval(minuteInterval);
    connect(&m_minute, &QTimer::timeout, this, std::move(tick));
    m_minute.start();
}

} // namespace Pelmora
