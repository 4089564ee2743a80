#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/SavingRecord.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <optional>

namespace Pelmora {

// The records of one list, by value and in the order given. A publish hands in the new list: the
// same ids in the same order only announce the rows whose record changed, so the view keeps its
// current row, hover and focus; any other list resets the rows. A row drags its record id, except
// while a write saves that record.
class RecordListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRecords(const QList<PelmCore::WorkRecord> &records);
    const QList<PelmCore::WorkRecord> &records() const { return m_records; }
    const PelmCore::WorkRecord &record(int row) const { return m_records.at(row); }
    // What the identifier role puts before the id: "record-row-" unless the rows are other items.
    void setIdentifierPrefix(const QString &prefix) { m_identifierPrefix = prefix; }
    // The record a running write saves, by id: its row, whenever it is listed, says so.
    void setSavingRecord(const std::optional<SavingRecord> &record);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The title for display and assistive technology, and the roles of RecordRoles.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool isSaving(const PelmCore::WorkRecord &record) const;
    // Announces the rows of the record with this id.
    void announceSaving(const QString &id);

    QList<PelmCore::WorkRecord> m_records;
    std::optional<SavingRecord> m_saving;
    std::optional<QString> m_identifierPrefix;
};

} // namespace Pelmora
