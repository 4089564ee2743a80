#pragma once

#include "Pelmora/timeline/TimelineCard.h"

#include <QAbstractListModel>
#include <QList>

namespace Pelmora {

// The cards of one timeline column, in the column's order. A publish with the same ids in the same
// order only announces the cards that changed; any other list resets the rows.
class TimelineCardModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setCards(const QList<TimelineCard> &cards);
    const TimelineCard &card(int row) const { return m_cards.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The title for display and assistive technology, and the roles of RecordRoles.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<TimelineCard> m_cards;
};

} // namespace Pelmora
