#pragma once

#include <QAbstractItemDelegate>
#include <QFont>

namespace Pelmora {

// Paints one project line of the delivery panel: the title with its flagged count, a progress bar
// with finished over total, and the owners with the status. Texts are plain and cut to their room.
class ProjectPulseDelegate final : public QAbstractItemDelegate {
    Q_OBJECT

public:
    explicit ProjectPulseDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const QFont m_title;
    const QFont m_caption;
};

} // namespace Pelmora
