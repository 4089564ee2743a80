/*
 * Holds copies of one column's records with their progress and serves them to the view by role.
 * Each new list goes through setCards, which compares it with the cards held and either resets the
 * rows or updates them in place, so the view is told of no more than it has to redraw.
 */
#include "Pelmora/timeline/TimelineCardModel.h"

#include "PelmCore/foundation/Graphemes.h"
#include "Pelmora/records/RecordRoles.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype helpLength = 400;

} // namespace

namespace Pelmora {

// The pointers must not be null and need to live only for this call, since the records are copied.
void TimelineCardModel::setCards(const QList<const PelmCore::WorkRecord *> &records,
                                 const QHash<QString, LinkedProgress> &progress)
{
    const auto progressOf = [&progress](const PelmCore::WorkRecord &record) -> std::optional<LinkedProgress> {
        if (record.collection != PelmCore::PelmCollection::projects)
            return std::nullopt;
        return progress.value(record.id);
    };
    // Length and order count as well as the ids: going from A, B, C to A, C, B resets, while the
    // same three with a new title on B announce row 1 alone.
    const bool sameRecords = std::equal(m_cards.cbegin(), m_cards.cend(), records.cbegin(), records.cend(),
                                        [](const TimelineCard &card, const PelmCore::WorkRecord *record) {
                                            return card.record.id == record->id;
                                        });
    // A reset makes attached views drop their current row, which is why it is kept for lists whose
    // ids or order differ.
    if (!sameRecords) {
        beginResetModel();
        m_cards.clear();
        m_cards.reserve(records.size());
        for (const PelmCore::WorkRecord *record : records)
            m_cards.append({*record, progressOf(*record)});
        endResetModel();
        return;
    }
    // Both lists have the same length here, so one row number fits both.
    for (int row = 0; row < records.size(); ++row) {
        const std::optional<LinkedProgress> linked = progressOf(*records.at(row));
        if (m_cards.at(row).record == *records.at(row) && m_cards.at(row).progress == linked)
            continue;
        m_cards[row] = {*records.at(row), linked};
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed);
    }
}

int TimelineCardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant TimelineCardModel::data(const QModelIndex &index, int role) const
{
    // An invalid index, one out of range or one with a parent gets an empty variant before the
    // list is read.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TimelineCard &card = m_cards.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return card.record.title;
    case Qt::ToolTipRole:
        // The hover help is the title; a title of thousands of characters stops at a readable length.
        return PelmCore::Graphemes::prefix(card.record.title, helpLength);
    case RecordRoles::record:
        return QVariant::fromValue(card.record);
    case RecordRoles::id:
        return card.record.id;
    case RecordRoles::identifier:
        // A record with the id a1 becomes timeline-card-a1.
        return QString(u"timeline-card-"_s + card.record.id);
    default:
        return {};
    }
}

} // namespace Pelmora
