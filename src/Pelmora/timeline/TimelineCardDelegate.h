#pragma once

#include <QAbstractItemDelegate>
#include <QFont>
#include <QHash>
#include <QString>

namespace Pelmora {

struct TimelineCard;

// Paints one timeline card: a dot with the collection and the priority, the title in up to three
// lines, the status and due date with a project's finished and linked work, a project's progress
// bar, and the first owner. Cards of a column stand 8 points apart. Texts are drawn as plain text
// and cut between whole characters to the card's width.
class TimelineCardDelegate final : public QAbstractItemDelegate {
    Q_OBJECT

public:
    explicit TimelineCardDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The card's own height at `width`, without the gap below it.
    qreal cardHeight(const TimelineCard &card, qreal width) const;

private:
    // How many lines the title wraps to at `width`: cards are laid out by the thousand in a column
    // of one width, so each title is measured once.
    qsizetype titleLines(const QString &title, qreal width) const;

    QFont m_caption;
    QFont m_title;
    QFont m_meta;
    mutable qreal m_measuredWidth = -1;
    mutable QHash<QString, qsizetype> m_titleLines;
};

} // namespace Pelmora
