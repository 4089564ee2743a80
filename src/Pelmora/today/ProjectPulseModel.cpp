/*
 * Holds the project lines and answers views' queries on them by role. New lines come in through
 * setPulses, which picks between a full reset and per-row change signals. A reset makes attached
 * views drop selection and scroll state, so it is kept for a changed set or order of projects.
 */
#include "Pelmora/today/ProjectPulseModel.h"

#include "Pelmora/records/RecordRoles.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Pelmora {

void ProjectPulseModel::setPulses(const QList<ProjectPulse> &pulses)
{
    // Compares ids by position and length: A, B, C against A, C, B or A, B resets, while the same
    // ids with new figures for B announce row 1 alone.
    const bool sameProjects =
        std::equal(m_pulses.cbegin(), m_pulses.cend(), pulses.cbegin(), pulses.cend(),
                   [](const ProjectPulse &a, const ProjectPulse &b) { return a.project.id == b.project.id; });
    if (!sameProjects) {
        beginResetModel();
        m_pulses = pulses;
        endResetModel();
        return;
    }
    for (int row = 0; row < pulses.size(); ++row) {
        if (m_pulses.at(row) == pulses.at(row))
            continue;
        m_pulses[row] = pulses.at(row);
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed);
    }
}

int ProjectPulseModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pulses.size());
}

QVariant ProjectPulseModel::data(const QModelIndex &index, int role) const
{
    // Also turns down rows past the end, so the at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProjectPulse &pulse = m_pulses.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return pulse.project.title;
    case Qt::AccessibleDescriptionRole:
        return pulse.countText();
    case RecordRoles::record:
        return QVariant::fromValue(pulse.project);
    case RecordRoles::id:
        return pulse.project.id;
    case RecordRoles::identifier:
        return QString(u"project-pulse-"_s + pulse.project.id);
    default:
        return {};
    }
}

} // namespace Pelmora
