#pragma once

#include "Pelmora/contributions/CardRow.h"

#include <QAbstractListModel>
#include <QList>

namespace Pelmora {

// The cards of one list. Display is the card's title, accessible text its title and lines.
class CardRowModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { CardRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QList<CardRow> &rows() const { return m_rows; }
    // Replaces the cards; a list equal to the shown one changes nothing.
    void setRows(QList<CardRow> rows);
    const CardRow &row(int index) const { return m_rows.at(index); }

private:
    QList<CardRow> m_rows;
};

} // namespace Pelmora

Q_DECLARE_METATYPE(const Pelmora::CardRow *)
