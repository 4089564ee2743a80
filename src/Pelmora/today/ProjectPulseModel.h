#pragma once

#include "Pelmora/today/ProjectPulse.h"

#include <QAbstractListModel>
#include <QList>

namespace Pelmora {

// The delivery panel's project lines. As with the record lists, a publish that keeps the projects
// and their order only announces the lines whose figures or record changed.
class ProjectPulseModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setPulses(const QList<ProjectPulse> &pulses);
    const ProjectPulse &pulse(int row) const { return m_pulses.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The project's title for display and assistive technology, and the roles of RecordRoles.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<ProjectPulse> m_pulses;
};

} // namespace Pelmora
