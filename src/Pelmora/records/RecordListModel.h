#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <optional>

namespace Pelmora {

// The records of one list, by value and in the order given. A publish hands in the new list: the
// same ids in the same order only announce the rows whose record changed, so the view keeps its
// current row, hover and focus; any other list resets the rows.
class RecordListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRecords(const QList<PelmCore::WorkRecord> &records);
    const QList<PelmCore::WorkRecord> &records() const { return m_records; }
    const PelmCore::WorkRecord &record(int row) const { return m_records.at(row); }
    // What the identifier role puts before the id: "record-row-" unless the rows are other items.
    void setIdentifierPrefix(const QString &prefix) { m_identifierPrefix = prefix; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The title for display and assistive technology, and the roles of RecordRoles.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<PelmCore::WorkRecord> m_records;
    std::optional<QString> m_identifierPrefix;
};

} // namespace Pelmora
