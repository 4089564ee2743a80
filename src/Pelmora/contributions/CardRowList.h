#pragma once

#include "Pelmora/contributions/CardRow.h"
#include "Pelmora/pages/FittedListView.h"

#include <QHash>
#include <QList>

#include <utility>

namespace Pelmora {

class CardRowModel;
struct CardRow;

// A list of cards as tall as its cards, painted from a CardRowModel. A click on an enabled action
// reports it; from the keyboard the arrows move between cards and Return takes the card's first
// enabled action.
class CardRowList final : public FittedListView {
    Q_OBJECT

public:
    static constexpr int spacing = 10;
    static constexpr int inset = 18;

    explicit CardRowList(CardRowModel *model, QWidget *parent = nullptr);

    // Where each part of a card lies in a card of `width` (at the origin).
    struct Geometry {
        QRect title;
        QRect trailing;
        QList<QRect> lines;
        QList<QRect> actions;
        int height = 0;
    };
    static Geometry geometry(const CardRow &row, int width);

    // The card's height at `width`, measured once for each card text and width: a filter change
    // lists the same cards again, and measuring wrapped text is the costly part of a layout.
    int cardHeight(const CardRow &row, int width) const;
    // The room the card at `row` takes at `width`, the gap below it included.
    int rowHeight(int row, int width) const;
    int heightForWidth(int width) const override;

    // Clicks an action by key on the card at `row`, as the mouse would.
    void trigger(int row, const QString &key);

Q_SIGNALS:
    void actionTriggered(int row, const QString &key);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A card's heights at the last few widths it was measured at.
    struct Measured {
        CardRow row;
        QList<std::pair<int, int>> heights;
    };
    // Every row's room at one width and their sum.
    struct Heights {
        QList<int> rows;
        int total = 0;
    };
    // A layout asks for each row's room and for the sum many times, at one or two widths: they are
    // worked out once per width until the cards change.
    const Heights &heights(int width) const;

    CardRowModel *m_model;
    mutable QHash<QString, Measured> m_measured;
    mutable QHash<int, Heights> m_heights;
};

} // namespace Pelmora
