/*
 * Feeds the owner rows to the view and announces as little as a new list allows. setOwners()
 * compares the names first, then either resets the model or replaces single rows with dataChanged,
 * so the view keeps its rows while the names stay put.
 */
#include "Pelmora/pulse/OwnerCommitmentModel.h"

#include "Pelmora/records/RecordRoles.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Pelmora {

void OwnerCommitmentModel::setOwners(const QList<OwnerCommitment> &owners)
{
    // Lists of different lengths compare unequal too, so past this check both have the same rows.
    const bool sameNames =
        std::equal(m_owners.cbegin(), m_owners.cend(), owners.cbegin(), owners.cend(),
                   [](const OwnerCommitment &a, const OwnerCommitment &b) { return a.name == b.name; });
    if (!sameNames) {
        beginResetModel();
        m_owners = owners;
        endResetModel();
        return;
    }
    for (int row = 0; row < owners.size(); ++row) {
        if (m_owners.at(row) == owners.at(row))
            continue;
        m_owners[row] = owners.at(row);
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed);
    }
}

int OwnerCommitmentModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a row has no children of its own.
    return parent.isValid() ? 0 : int(m_owners.size());
}

QVariant OwnerCommitmentModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const OwnerCommitment &owner = m_owners.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return owner.name;
    case Qt::AccessibleTextRole:
        return u"%1, %2 open"_s.arg(owner.name).arg(owner.open);
    case RecordRoles::identifier:
        return QString(u"pulse-owner-"_s + owner.name);
    default:
        return {};
    }
}

} // namespace Pelmora
