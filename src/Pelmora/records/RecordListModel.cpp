/*
 * Feeds a list of records to Qt views and turns a new list or saving state into change signals.
 * setRecords compares ids to choose between a reset and row-by-row updates; setSavingRecord
 * announces the rows whose saving roles or drag flag may differ. Both store the new state before
 * the change signal goes out, because a view may call data() and flags() while handling it.
 */
#include "Pelmora/records/RecordListModel.h"

#include "Pelmora/records/RecordRoles.h"
#include "Pelmora/records/RecordRow.h"

#include <algorithm>
#include <utility>

using namespace PelmCore;

namespace Pelmora {

namespace {

// Lists of different length compare unequal, so past this check setRecords can index both lists
// with the same row number.
bool sameIDs(const QList<WorkRecord> &left, const QList<WorkRecord> &right)
{
    return std::equal(left.cbegin(), left.cend(), right.cbegin(), right.cend(),
                      [](const WorkRecord &a, const WorkRecord &b) { return a.id == b.id; });
}

} // namespace

void RecordListModel::setRecords(const QList<WorkRecord> &records)
{
    if (!sameIDs(m_records, records)) {
        beginResetModel();
        m_records = records;
        endResetModel();
        return;
    }
    for (int row = 0; row < records.size(); ++row) {
        if (m_records.at(row) == records.at(row))
            continue;
        m_records[row] = records.at(row);
        const QModelIndex changed = index(row);
        // No roles are named, which tells the view that any of them may have changed.
        Q_EMIT dataChanged(changed, changed);
    }
}

void RecordListModel::setSavingRecord(const std::optional<SavingRecord> &record)
{
    if (m_saving == record)
        return;
    const std::optional<SavingRecord> before = std::exchange(m_saving, record);
    if (before)
        announceSaving(before->id);
    // When only the status changes, the id is the same and the row was already announced through
    // `before`; moving from record A to B announces both.
    if (record && (!before || before->id != record->id))
        announceSaving(record->id);
}

void RecordListModel::announceSaving(const QString &id)
{
    for (int row = 0; row < m_records.size(); ++row) {
        if (m_records.at(row).id != id)
            continue;
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed, {RecordRoles::saving, RecordRoles::savingStatus});
    }
}

bool RecordListModel::isSaving(const WorkRecord &record) const
{
    return m_saving && m_saving->id == record.id;
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const WorkRecord &record = m_records.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return record.title;
    case RecordRoles::record:
        return QVariant::fromValue(record);
    case RecordRoles::id:
        return record.id;
    case RecordRoles::identifier:
        // A prefix set to an empty string still counts as set, so the id then stands alone.
        return m_identifierPrefix ? *m_identifierPrefix + record.id : RecordRow::identifier(record.id);
    case RecordRoles::saving:
        return isSaving(record);
    case RecordRoles::savingStatus:
        return isSaving(record) && m_saving->status ? QVariant(*m_saving->status) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractListModel::flags(index);
    // Validity is tested first because an invalid index has row -1, which at() must not receive.
    if (!index.isValid() || isSaving(m_records.at(index.row())))
        return flags;
    return flags | Qt::ItemIsDragEnabled;
}

} // namespace Pelmora
