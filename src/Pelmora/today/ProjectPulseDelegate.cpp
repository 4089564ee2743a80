/*
 * Paints a project as a row of three lines: title and flagged count, progress bar and finished
 * count, owners and status. On each line the trailing text is measured first and the leading part
 * gets the width that remains. sizeHint() and paint() add up the same fonts and spacings
 * separately, so a change to the lines must be made in both. The delegate stores only the two
 * fonts; the figures come from the model at each paint, and the colours are resolved against the
 * view.
 */
#include "Pelmora/today/ProjectPulseDelegate.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/records/RowText.h"
#include "Pelmora/today/ProjectPulseModel.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal horizontalInset = 18;
constexpr qreal verticalInset = 12;
constexpr qreal lineSpacing = 8;
constexpr qreal itemSpacing = 8;
constexpr qreal barHeight = 4;
constexpr qreal hoverOpacity = 0.45;

// The cast is unchecked, so the index must come straight from a ProjectPulseModel, not from a
// proxy model over it.
const ProjectPulse &pulseAt(const QModelIndex &index)
{
    return static_cast<const ProjectPulseModel *>(index.model())->pulse(index.row());
}

// QPainter places text drawn at a point by its baseline, so the top of the line is converted
// first. The caller sets the pen.
void drawText(QPainter &painter, const QFont &font, const QString &text, qreal x, qreal top, qreal height)
{
    painter.setFont(font);
    painter.drawText(QPointF(x, top + PelmFont::baselineIn(height, QFontMetricsF(font))), text);
}

} // namespace

ProjectPulseDelegate::ProjectPulseDelegate(QObject *parent)
    : QAbstractItemDelegate(parent)
    , m_title(PelmFont::sans(12, QFont::Medium))
    , m_caption(PelmFont::mono(9.5, QFont::Normal))
{}

QSize ProjectPulseDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const qreal titleLine = QFontMetricsF(m_title).lineSpacing();
    const qreal captionLine = QFontMetricsF(m_caption).lineSpacing();
    const qreal height =
        2 * verticalInset + titleLine + lineSpacing + captionLine + lineSpacing + captionLine;
    // A view may ask before it has given the row a rectangle; the viewport's width then stands in.
    int width = option.rect.width();
    if (width <= 0) {
        if (const auto *view = qobject_cast<const QAbstractScrollArea *>(option.widget))
            width = view->viewport()->width();
    }
    // Rounded up, as cutting the fraction could clip the last line. With line heights of 15 and
    // 12.4 the sum is 24 + 15 + 8 + 12.4 + 8 + 12.4 = 79.8, which gives 80.
    return QSize(width, int(std::ceil(height)));
}

void ProjectPulseDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    // The option must carry its widget, since the colours and the focus ring depend on it.
    const QWidget &view = *option.widget;
    const ProjectPulse &pulse = pulseAt(index);
    const QRectF bounds = option.rect;
    // The view's painter is shared between rows, so the clip, pen, brush and font set here are
    // undone by the restore() at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(bounds);
    // The hover fill and the focus ring come first, so the text and the bar lie on top of them.
    if (option.state.testFlag(QStyle::State_MouseOver))
        painter->fillRect(bounds, BrandColors::inset().opacity(hoverOpacity).resolved(view));
    if (option.state.testFlag(QStyle::State_HasFocus) && FocusRing::shows(view)) {
        painter->setPen(QPen(PelmColor::info().resolved(view), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(ContinuousRoundedRect::path(bounds.adjusted(3, 2, -3, -2), 6));
    }

    const qreal left = bounds.left() + horizontalInset;
    const qreal right = bounds.right() + 1 - horizontalInset;
    const qreal titleLine = QFontMetricsF(m_title).lineSpacing();
    const qreal captionLine = QFontMetricsF(m_caption).lineSpacing();
    const QFontMetricsF caption(m_caption);
    const QColor ink = BrandColors::ink().resolved(view);
    const QColor muted = BrandColors::muted().resolved(view);

    // Title, and the flagged count at the trailing edge.
    qreal top = bounds.top() + verticalInset;
    qreal titleRight = right;
    // With nothing flagged no count is drawn, and the title may run to the trailing edge.
    // Otherwise it ends 8 + 4 = 12 before the count.
    if (pulse.flagged > 0) {
        const QString flagged = QString::number(pulse.flagged) + u" flagged"_s;
        const qreal width = caption.horizontalAdvance(flagged);
        painter->setPen(PelmColor::warn().resolved(view));
        drawText(*painter, m_caption, flagged, right - width, top, titleLine);
        titleRight = right - width - itemSpacing - 4;
    }
    painter->setPen(ink);
    drawText(*painter, m_title,
             RowText::elided(RowText::flattened(pulse.project.title), m_title,
                             std::max<qreal>(0, titleRight - left)),
             left, top, titleLine);

    // Progress, and finished over total.
    top += titleLine + lineSpacing;
    const QString count = pulse.countText();
    // A slot as wide as "00/00" keeps the bars of neighbouring lines the same length.
    const qreal countWidth =
        std::clamp(caption.horizontalAdvance(count), caption.horizontalAdvance(u"00/00"_s),
                   caption.horizontalAdvance(u"0000/0000"_s));
    // Between edges 264 apart, with a count slot of 30, the bar is 264 - 8 - 30 = 226 wide; a very
    // narrow row gets 0 rather than a negative width.
    const qreal barWidth = std::max<qreal>(0, right - left - itemSpacing - countWidth);
    const QRectF track(left, top + (captionLine - barHeight) / 2, barWidth, barHeight);
    painter->setPen(Qt::NoPen);
    painter->setBrush(BrandColors::ink().opacity(0.22).resolved(view));
    painter->drawPath(ContinuousRoundedRect::capsule(track));
    // At 3/5 a bar 200 wide is filled for 120. Without progress nothing is drawn over the track.
    const qreal filled = std::max<qreal>(0, barWidth * pulse.progress());
    if (filled > 0) {
        painter->setBrush(BrandColors::ink().opacity(0.62).resolved(view));
        painter->drawPath(ContinuousRoundedRect::capsule(QRectF(track.topLeft(), QSizeF(filled, barHeight))));
    }
    // The bar was drawn without a pen, but text needs one; this colour also serves the whole third
    // line.
    painter->setPen(muted);
    const QString shownCount = RowText::elided(count, m_caption, countWidth);
    // Measured again after shortening, so the count still ends exactly at the trailing edge.
    drawText(*painter, m_caption, shownCount, right - caption.horizontalAdvance(shownCount), top,
             captionLine);

    // Owners, and the status at the trailing edge.
    top += captionLine + lineSpacing;
    // Limited to half the line, so a long status cannot crowd out the owners. "Active" stands in
    // only when there is no status value at all.
    const QString status = RowText::elided(RowText::flattened(pulse.project.status.value_or(u"Active"_s)),
                                           m_caption, (right - left) / 2);
    const qreal statusWidth = caption.horizontalAdvance(status);
    drawText(*painter, m_caption, status, right - statusWidth, top, captionLine);
    const QString owners =
        pulse.project.owners.isEmpty() ? u"Unassigned"_s : pulse.project.owners.join(u", "_s);
    // The owners get what the status leaves: with 264 in all and a status 40 wide, 264 - 40 - 8 =
    // 216.
    drawText(*painter, m_caption,
             RowText::elided(RowText::flattened(owners), m_caption,
                             std::max<qreal>(0, right - left - statusWidth - itemSpacing)),
             left, top, captionLine);
    painter->restore();
}

} // namespace Pelmora
