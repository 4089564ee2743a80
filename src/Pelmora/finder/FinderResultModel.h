#pragma once

#include "Pelmora/finder/FinderRow.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

namespace Pelmora {

// The finder's rows for its list view, and which of them is highlighted.
class FinderResultModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        selectedRole = Qt::UserRole + 1,
        // "finder-area-<title>" or "finder-record-<id>", what tests find a row by; screen readers
        // hear the title and the detail line.
        identifierRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // Resets the view only when the rows really differ.
    void setRows(const QList<FinderRow> &rows);
    const QList<FinderRow> &rows() const { return m_rows; }
    const FinderRow &row(int position) const { return m_rows.at(position); }
    // The position of the row with `resultID`, or -1.
    int position(const QString &resultID) const;
    // The highlighted row's result id.
    const std::optional<QString> &selection() const { return m_selection; }
    void setSelection(const std::optional<QString> &resultID);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void announceRow(const std::optional<QString> &resultID);

    QList<FinderRow> m_rows;
    std::optional<QString> m_selection;
};

} // namespace Pelmora
