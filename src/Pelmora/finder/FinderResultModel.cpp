/*
 * Serves a flat list of rows to a view and keeps the highlight as a result id, not a row number.
 * New rows leave that id alone, so the highlight follows its result to a new position, or shows
 * nowhere if the result is gone. A change of highlight announces at most two rows instead of
 * resetting the model.
 */
#include "Pelmora/finder/FinderResultModel.h"

#include <utility>

namespace Pelmora {

void FinderResultModel::setRows(const QList<FinderRow> &rows)
{
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int FinderResultModel::position(const QString &resultID) const
{
    // Captions are passed over, so an empty id does not match their empty resultID.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).kind != FinderRow::Kind::caption && m_rows.at(i).resultID == resultID)
            return int(i);
    }
    return -1;
}

void FinderResultModel::setSelection(const std::optional<QString> &resultID)
{
    if (resultID == m_selection)
        return;
    // The new id is stored before either row is announced, so a view that reads selectedRole back
    // at once finds the old row cleared and the new one set.
    const std::optional<QString> previous = std::exchange(m_selection, resultID);
    announceRow(previous);
    announceRow(m_selection);
}

void FinderResultModel::announceRow(const std::optional<QString> &resultID)
{
    if (!resultID)
        return;
    const int row = position(*resultID);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row), {selectedRole});
}

int FinderResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FinderResultModel::data(const QModelIndex &index, int role) const
{
    // This also turns away row numbers outside the list, so the lookup below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FinderRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::AccessibleTextRole:
        return row.title;
    case Qt::AccessibleDescriptionRole:
        return row.detail;
    case identifierRole:
        return row.identifier;
    case selectedRole:
        return row.kind != FinderRow::Kind::caption && m_selection && *m_selection == row.resultID;
    default:
        return {};
    }
}

Qt::ItemFlags FinderResultModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Captions only name their section.
    return m_rows.at(index.row()).kind == FinderRow::Kind::caption ? Qt::NoItemFlags : Qt::ItemIsEnabled;
}

} // namespace Pelmora
