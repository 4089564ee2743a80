#pragma once

#include <QAbstractItemDelegate>
#include <QFont>

namespace Pelmora {

class WorkspaceModel;

// Draws the finder's captions, area rows and record rows. A record's "CHECKED" or "LAST-KNOWN"
// is read from the model at each paint, since a snapshot ages while the finder is open.
class FinderRowDelegate final : public QAbstractItemDelegate {
    Q_OBJECT

public:
    // The rows' fonts and the measures taken from them. The brand's faces hold for one presentation
    // of the finder, so they are read once, when the delegate is made, not for each row laid out.
    struct Style {
        Style();

        QFont caption;
        QFont title;
        QFont subtitle;
        QFont detail;
        QFont status;
        qreal captionLine;
        qreal titleLine;
        qreal subtitleLine;
        qreal detailLine;
        // The width of the wider status label, kept clear beside every record's texts.
        qreal statusRoom;
    };

    explicit FinderRowDelegate(const WorkspaceModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const WorkspaceModel &m_model;
    const Style m_style;
};

} // namespace Pelmora
