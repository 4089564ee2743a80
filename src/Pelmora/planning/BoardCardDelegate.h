#pragma once

#include "Pelmora/pages/PageClock.h"
#include "Pelmora/planning/BoardCard.h"

#include <QAbstractItemDelegate>
#include <QFont>
#include <QHash>

namespace Pelmora {

class WorkspaceModel;

// Paints the cards of one board column: the title in up to three lines, the linked projects and
// clients, then the priority, the support mark, the owners and the short due date, on a raised
// rounded card with a gap below it. A card whose record a write saves is dimmed, with a spinner and
// what it is saved to in place of that last row, at the same height. Each paint reads the record against the
// model and the clock, so context titles and due tones are current. Texts are plain and cut between whole
// characters.
class BoardCardDelegate final : public QAbstractItemDelegate {
    Q_OBJECT

public:
    // The room between cards, and around them in their column.
    static constexpr int gap = 8;

    BoardCardDelegate(const WorkspaceModel &model, PageClock clock = {}, QObject *parent = nullptr);

    BoardCard card(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // The card's height and the gap below it; only the title's lines and the context line vary it,
    // so heights are kept per record while those and the width stay.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The owners' names over the avatars, else the card's drag help.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    struct Height {
        QString title;
        bool context;
        int width;
        int height;
    };
    int cardHeight(const QString &title, bool context, int width) const;
    // The spinner and the saving text in the footer's place.
    void paintSaving(QPainter &painter, const QRectF &footer, const QString &text, const QWidget &view) const;

    const WorkspaceModel &m_model;
    const PageClock m_clock;
    const QFont m_title;
    const QFont m_caption;
    const QFont m_due;
    mutable QHash<QString, Height> m_heights;
};

} // namespace Pelmora
