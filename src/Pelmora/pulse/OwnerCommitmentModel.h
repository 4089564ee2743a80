#pragma once

#include "Pelmora/pulse/PulseRules.h"

#include <QAbstractListModel>
#include <QList>

namespace Pelmora {

// The owners of open work with their counts, one row per name. A publish with the same names in
// the same order only announces the rows whose count changed; any other list resets the rows.
class OwnerCommitmentModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setOwners(const QList<OwnerCommitment> &owners);
    const OwnerCommitment &owner(int row) const { return m_owners.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The name for display, "name, n open" for assistive technology.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<OwnerCommitment> m_owners;
};

} // namespace Pelmora
