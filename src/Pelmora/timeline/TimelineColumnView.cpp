/*
 * Builds one fixed-width timeline column: a header of three labels over either a card list or a
 * "Clear" box, with a rounded panel painted behind them. The constructor makes the child widgets
 * with empty texts, and setColumn() then fills them and hands the records to the card model, so
 * the same view can be filled again and again. The read-back methods ask the widgets themselves,
 * so no second copy of the column's texts is held that could drift from what is on screen.
 */
#include "Pelmora/timeline/TimelineColumnView.h"

#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/timeline/TimelineCardList.h"
#include "Pelmora/timeline/TimelineCardModel.h"
#include "Pelmora/timeline/TimelineColumn.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr int columnWidth = 270;
constexpr int columnInset = 12;
constexpr qreal columnRadius = 12;

} // namespace

// What an empty month shows: "Clear" in a sunken box.
class TimelineColumnView::ClearBox final : public QWidget {
public:
    // Only the height is fixed; the width comes from the column's layout.
    ClearBox() { setFixedHeight(64); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // fillPath() uses no pen, so the box has no outline.
        painter.fillPath(ContinuousRoundedRect::path(QRectF(rect()), 10),
                         BrandColors::sunken().opacity(0.5).resolved(*this));
        const QFont font = PelmFont::sans(11, QFont::Normal);
        painter.setFont(font);
        painter.setPen(BrandColors::subtle().opacity(0.8).resolved(*this));
        painter.drawText(rect(), Qt::AlignCenter, u"Clear"_s);
    }
};

TimelineColumnView::TimelineColumnView(WorkspaceModel &model, bool overdue, QWidget *parent)
    : QWidget(parent)
    , m_overdue(overdue)
{
    setFixedWidth(columnWidth);
    // With both directions fixed the view keeps the height its layout asks for, so a column grows
    // with its cards instead of being stretched by its neighbours.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(columnInset, columnInset, columnInset, columnInset);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(2, 0, 2, 0);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_title = new PelmLabel(QString(), PelmFont::sans(13, QFont::DemiBold),
                            overdue ? PelmLabel::Color([] { return PelmColor::danger(); })
                                    : PelmLabel::Color(&BrandColors::ink));
    names->addWidget(m_title);
    m_subtitle = new PelmLabel(QString(), PelmFont::mono(8.5, QFont::Normal), &BrandColors::muted);
    names->addWidget(m_subtitle);
    // The names take all the spare width, which pushes the count to the trailing edge.
    header->addLayout(names, 1);
    m_count = new PelmLabel(QString(), PelmFont::mono(9, QFont::Normal), &BrandColors::muted);
    header->addWidget(m_count, 0, Qt::AlignTop);
    column->addLayout(header);

    m_cardModel = new TimelineCardModel(this);
    m_cards = new TimelineCardList(model);
    m_cards->setModel(m_cardModel);
    // 270 less an inset of 12 on both sides leaves 246 for the cards.
    m_cards->setFixedWidth(columnWidth - 2 * columnInset);
    column->addWidget(m_cards);
    m_clear = new ClearBox;
    column->addWidget(m_clear);
    column->addStretch(1);
}

void TimelineColumnView::setColumn(const TimelineColumn &column,
                                   const QHash<QString, LinkedProgress> &progress)
{
    // The name follows the column's id, so a month view changes its name when it is given another
    // month, for example from "timeline-column-2025-03" to "timeline-column-2025-04".
    setObjectName(u"timeline-column-"_s + column.id);
    m_title->setText(column.title);
    m_subtitle->setText(column.subtitle);
    m_count->setText(QString::number(column.records.size()));
    m_cards->setAccessibleName(column.title);
    m_cardModel->setCards(column.records, progress);
    // The two conditions are opposites, so exactly one of the list and the box is on show after a
    // call.
    m_cards->setVisible(!column.records.isEmpty());
    m_clear->setVisible(column.records.isEmpty());
}

QString TimelineColumnView::title() const
{
    return m_title->text();
}

QString TimelineColumnView::subtitle() const
{
    return m_subtitle->text();
}

QString TimelineColumnView::count() const
{
    return m_count->text();
}

bool TimelineColumnView::isClear() const
{
    // Asks the box's own flag. isVisible() would also be false while the page or window around it
    // is not shown.
    return !m_clear->isHidden();
}

void TimelineColumnView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is 1 wide and centred on the path, so the path sits half a unit inside the
    // widget; otherwise the outer half of the line would be cut off.
    const QPainterPath shape =
        ContinuousRoundedRect::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), columnRadius);
    painter.fillPath(shape, BrandColors::raised().opacity(0.45).resolved(*this));
    painter.setPen(QPen(
        (m_overdue ? PelmColor::danger().opacity(0.25) : BrandColors::ink().opacity(0.08)).resolved(*this),
        1));
    painter.drawPath(shape);
}

} // namespace Pelmora
