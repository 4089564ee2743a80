#pragma once

#include "Pelmora/timeline/TimelineCard.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

namespace Pelmora {

// The cards of one timeline column, in the column's order. A publish with the same ids in the same
// order only announces the cards that changed; any other list resets the rows.
class TimelineCardModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // The records' cards, a project's with its entry in `progress` (0/0 without one). Only cards
    // whose record or progress changed are copied in.
    void setCards(const QList<const PelmCore::WorkRecord *> &records,
                  const QHash<QString, LinkedProgress> &progress);
    const TimelineCard &card(int row) const { return m_cards.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The title for display and assistive technology, and the roles of RecordRoles.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<TimelineCard> m_cards;
};

} // namespace Pelmora
