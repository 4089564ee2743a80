#include "Pelmora/pages/PageFollower.h"

#include "Pelmora/model/WorkspaceModel.h"

namespace Pelmora {

namespace {

constexpr int minuteInterval = 60'000;

} // namespace

PageFollower::PageFollower(WorkspaceModel &model, std::function<void()> sync, std::function<void()> tick,
                           QObject *parent)
    : QObject(parent)
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, std::move(sync));
    connect(&model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        switch (field) {
        case WorkspaceModel::Field::scope:
        case WorkspaceModel::Field::snapshots:
        case WorkspaceModel::Field::verifiedIdentity:
        case WorkspaceModel::Field::currentCollections:
            m_pending.start();
            break;
        default:
            break;
        }
    });
    connect(&model.lists(), &WorkspaceLists::recordsChanged, this, [this] { m_pending.start(); });

    m_minute.setInterval(minuteInterval);
    connect(&m_minute, &QTimer::timeout, this, std::move(tick));
    m_minute.start();
}

} // namespace Pelmora
