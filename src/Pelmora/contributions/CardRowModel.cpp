/*
 * Holds the cards of a list and hands each out as its title, a spoken text or a pointer to the
 * card.
 */
#include "Pelmora/contributions/CardRowModel.h"

#include <QStringList>

namespace Pelmora {

int CardRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CardRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CardRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::AccessibleTextRole: {
        QStringList parts{row.title, row.trailing};
        for (const CardRow::Line &line : row.lines)
            parts.append(line.text);
        // Empty parts go, so a card without a trailing note reads "Title. Line" and not "Title. .
        // Line".
        parts.removeAll(QString());
        return parts.join(QStringLiteral(". "));
    }
    case CardRole:
        // The pointer leads into m_rows and holds only until setRows replaces the list.
        return QVariant::fromValue(&row);
    default:
        return {};
    }
}

void CardRowModel::setRows(QList<CardRow> rows)
{
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

} // namespace Pelmora
