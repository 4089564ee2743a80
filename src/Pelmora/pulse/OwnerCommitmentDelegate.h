#pragma once

#include <QAbstractItemDelegate>
#include <QFont>

namespace Pelmora {

// Paints one owner of open work: the avatar disc with initials, the name, and "n open" at the
// trailing edge. The name is cut between whole characters to the room the count leaves.
class OwnerCommitmentDelegate final : public QAbstractItemDelegate {
    Q_OBJECT

public:
    explicit OwnerCommitmentDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QFont m_name;
    QFont m_count;
};

} // namespace Pelmora
