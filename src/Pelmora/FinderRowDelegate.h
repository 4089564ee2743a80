#pragma once

#include <QAbstractItemDelegate>

namespace Pelmora {

class WorkspaceModel;

// Draws the finder's captions, area rows and record rows. A record's "CHECKED" or "LAST-KNOWN"
// is read from the model at each paint, since a snapshot ages while the finder is open.
class FinderRowDelegate final : public QAbstractItemDelegate {
    Q_OBJECT

public:
    explicit FinderRowDelegate(const WorkspaceModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const WorkspaceModel &m_model;
};

} // namespace Pelmora
