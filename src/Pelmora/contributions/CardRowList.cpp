/*
 * Paints the cards of a CardRowModel and turns clicks and keys into action signals. One function,
 * geometry, decides where the parts of a card lie: painting, measuring and hit testing all go
 * through it, so a change there moves all three together. Heights are cached on two levels, per
 * card id and per list width. A model reset empties the second level but leaves the first, so
 * cards that come back unchanged are not measured again.
 */
#include "Pelmora/contributions/CardRowList.h"

#include "Pelmora/contributions/CardRowModel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace Pelmora {

namespace {

constexpr int gap = 10;
constexpr int actionGap = 16;

QColor toneColor(CardRow::Tone tone, const QWidget &widget)
{
    switch (tone) {
    case CardRow::Tone::primary:
        return BrandColors::ink().resolved(widget);
    case CardRow::Tone::secondary:
        return BrandColors::muted().resolved(widget);
    case CardRow::Tone::orange:
        return PelmColor::warn().resolved(widget);
    }
    return BrandColors::ink().resolved(widget);
}

// The rectangle is made very tall so that only its width limits the text, and the height returned
// is that of the wrapped lines.
int wrappedHeight(const QString &text, const QFont &font, int width)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
}

class CardRowDelegate final : public QStyledItemDelegate {
public:
    explicit CardRowDelegate(CardRowList *view)
        : QStyledItemDelegate(view)
        , m_view(view)
        , m_list(view)
    {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!index.isValid())
            return {};
        return QSize(option.rect.width(), m_list->rowHeight(index.row(), option.rect.width()));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *row = index.data(CardRowModel::CardRole).value<const CardRow *>();
        if (!row)
            return;
        const CardRowList::Geometry shape = CardRowList::geometry(*row, option.rect.width());
        // The view gives each row the card's height plus the gap, so drawing at the card's own
        // height leaves the 10 px below it empty.
        const QRect card(option.rect.topLeft(), QSize(option.rect.width(), shape.height));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        // Half a pixel inwards puts the one pixel outline on pixel centres, where antialiasing
        // does not smear it over two rows.
        outline.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter->fillPath(outline, BrandColors::raised().resolved(*m_view));
        painter->setPen(BrandColors::ink().opacity(0.1).resolved(*m_view));
        painter->drawPath(outline);
        if (option.state.testFlag(QStyle::State_HasFocus) && m_view->hasFocus()) {
            painter->setPen(QPen(BrandColors::accent().resolved(*m_view), 2));
            painter->drawPath(outline);
        }

        // The rectangles of geometry count from the card's own corner, so the painter moves there
        // before any text is drawn.
        painter->translate(card.topLeft());
        painter->setFont(TextStyle::font(TextStyle::Style::headline));
        painter->setPen(BrandColors::ink().resolved(*m_view));
        painter->drawText(shape.title, Qt::TextWordWrap, row->title);
        painter->setFont(TextStyle::font(TextStyle::Style::caption));
        painter->setPen(toneColor(row->trailingTone, *m_view));
        painter->drawText(shape.trailing, Qt::AlignRight | Qt::AlignVCenter, row->trailing);
        for (qsizetype line = 0; line < row->lines.size(); ++line) {
            painter->setFont(TextStyle::font(row->lines.at(line).style));
            painter->setPen(toneColor(row->lines.at(line).tone, *m_view));
            painter->drawText(shape.lines.at(line), Qt::TextWordWrap, row->lines.at(line).text);
        }
        QFont link = TextStyle::font(TextStyle::Style::callout);
        link.setUnderline(true);
        painter->setFont(link);
        for (qsizetype action = 0; action < row->actions.size(); ++action) {
            const CardRow::Action &shown = row->actions.at(action);
            painter->setPen(shown.enabled ? BrandColors::ink().resolved(*m_view)
                                          : BrandColors::subtle().resolved(*m_view));
            painter->drawText(shape.actions.at(action), Qt::AlignLeft | Qt::AlignVCenter, shown.label);
        }
        painter->restore();
    }

private:
    QWidget *m_view;
    const CardRowList *m_list;
};

} // namespace

CardRowList::CardRowList(CardRowModel *model, QWidget *parent)
    : FittedListView(parent)
    , m_model(model)
{
    setItemDelegate(new CardRowDelegate(this));
    setModel(model);
    // The view connects its own reset slot in setModel, so that slot runs before this one.
    // Clearing ahead of the reset keeps it from meeting heights of the old cards, and clearing
    // again afterwards drops whatever was measured in between.
    const auto forget = [this] { m_heights.clear(); };
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, forget);
    connect(model, &QAbstractItemModel::modelReset, this, forget);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

// Lays the card out from the top down. At width 400 the inner width is 400 - 36 = 364; a trailing
// note 60 px wide starts at x 322 and leaves 364 - 60 - 12 = 292 for the title. With a 20 px
// title, one 16 px line and 24 px actions the height is 18 + 20 + 10 + 16 + 10 + 24 + 18 = 116.
// The lower bounds of 40 and 20 keep the wrap widths positive in a very narrow list.
CardRowList::Geometry CardRowList::geometry(const CardRow &row, int width)
{
    Geometry shape;
    const int inner = std::max(40, width - 2 * inset);
    const QFont caption = TextStyle::font(TextStyle::Style::caption);
    const int trailingWidth =
        row.trailing.isEmpty() ? 0 : QFontMetrics(caption).horizontalAdvance(row.trailing);
    const int titleWidth = std::max(20, inner - trailingWidth - (trailingWidth ? 12 : 0));
    const int titleHeight =
        std::max(wrappedHeight(row.title, TextStyle::font(TextStyle::Style::headline), titleWidth),
                 QFontMetrics(caption).height());
    shape.title = QRect(inset, inset, titleWidth, titleHeight);
    shape.trailing = QRect(inset + inner - trailingWidth, inset, trailingWidth, titleHeight);
    int y = inset + titleHeight;
    for (const CardRow::Line &line : row.lines) {
        y += spacing;
        const int height = wrappedHeight(line.text, TextStyle::font(line.style), inner);
        shape.lines.append(QRect(inset, y, inner, height));
        y += height;
    }
    if (!row.actions.isEmpty()) {
        y += spacing;
        QFont link = TextStyle::font(TextStyle::Style::callout);
        link.setUnderline(true);
        const QFontMetrics metrics(link);
        // Targets at least 24 px high.
        const int height = std::max(24, metrics.height());
        int x = inset;
        for (const CardRow::Action &action : row.actions) {
            const int advance = metrics.horizontalAdvance(action.label);
            shape.actions.append(QRect(x, y, advance, height));
            x += advance + actionGap;
        }
        y += height;
    }
    shape.height = y + inset;
    return shape;
}

int CardRowList::cardHeight(const CardRow &row, int width) const
{
    // A layout settles on one width, but the page may ask at another on the way there.
    constexpr qsizetype widthsKept = 4;
    // The entry is found by id but holds only for an equal card: any change to the card starts it
    // afresh. Two cards sharing an id would still get correct heights, but would keep replacing
    // each other's entry.
    Measured &measured = m_measured[row.id];
    if (measured.row != row)
        measured = Measured{row, {}};
    for (const auto &[measuredWidth, height] : std::as_const(measured.heights)) {
        if (measuredWidth == width)
            return height;
    }
    const int height = geometry(row, width).height;
    // The width measured first makes room for the new one, so a fifth width drops the first.
    if (measured.heights.size() == widthsKept)
        measured.heights.removeFirst();
    measured.heights.append({width, height});
    return height;
}

// The count check rejects a cached entry that no longer matches the number of cards. The reference
// points into the hash and may not survive a later insert for another width, so callers take their
// number from it at once.
const CardRowList::Heights &CardRowList::heights(int width) const
{
    const auto found = m_heights.constFind(width);
    if (found != m_heights.cend() && found->rows.size() == m_model->rowCount())
        return *found;
    Heights made;
    made.rows.reserve(m_model->rowCount());
    for (const CardRow &row : m_model->rows()) {
        made.rows.append(cardHeight(row, width) + gap);
        made.total += made.rows.constLast();
    }
    return *m_heights.insert(width, std::move(made));
}

int CardRowList::rowHeight(int row, int width) const
{
    // A row out of range yields 0.
    return heights(width).rows.value(row);
}

int CardRowList::heightForWidth(int width) const
{
    return heights(width).total;
}

// An unknown key or a disabled action does nothing, so the mouse handler can pass on whatever
// action it hit without checking it.
void CardRowList::trigger(int row, const QString &key)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    for (const CardRow::Action &action : m_model->row(row).actions) {
        if (action.key == key && action.enabled)
            Q_EMIT actionTriggered(row, key);
    }
}

void CardRowList::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton) {
        const QRect card = visualRect(index);
        const CardRow &row = m_model->row(index.row());
        // The card is laid out again at the width it was painted with, so the clickable areas
        // match the drawn labels, and the 16 px between two actions belong to neither.
        const Geometry shape = geometry(row, card.width());
        const QPoint inside = event->position().toPoint() - card.topLeft();
        for (qsizetype action = 0; action < row.actions.size(); ++action) {
            if (shape.actions.at(action).contains(inside)) {
                trigger(index.row(), row.actions.at(action).key);
                break;
            }
        }
    }
    FittedListView::mouseReleaseEvent(event);
}

void CardRowList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        for (const CardRow::Action &action : m_model->row(currentIndex().row()).actions) {
            if (action.enabled) {
                trigger(currentIndex().row(), action.key);
                break;
            }
        }
        // Return is used up even when the card has no enabled action, so the base view never acts
        // on it. With the first action disabled and the second enabled, the second is taken.
        return;
    }
    FittedListView::keyPressEvent(event);
}

} // namespace Pelmora
