/*
 * Measures and paints a title over a subtitle that may wrap. `subtitleLines` decides the wrapping
 * for both the height the widget asks for and the text it paints, so the two agree at a given
 * width. When a resize changes the number of lines, the layout is told to ask for the height
 * again.
 */
#include "Pelmora/header/HeaderTitle.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>

#include <cmath>

namespace Pelmora {

namespace {

constexpr qreal lineSpacing = 3;

QFont titleFont()
{
    QFont font = PelmFont::sans(20, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    return font;
}

QFont subtitleFont()
{
    return PelmFont::sans(11, QFont::Normal);
}

constexpr int maximumSubtitleLines = 2;

// The height of the title, the gap and the given number of subtitle lines. Sizing and painting
// both use it; with font heights of 24 and 14, two lines would take 24 + 3 + 28 = 55.
qreal blockHeight(qsizetype subtitleLines)
{
    return QFontMetricsF(titleFont()).height() + lineSpacing +
           qreal(subtitleLines) * QFontMetricsF(subtitleFont()).height();
}

} // namespace

HeaderTitle::HeaderTitle(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The height is fixed for a given width but depends on that width, so a layout has to ask
    // `heightForWidth`.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void HeaderTitle::setText(const QString &title, const QString &subtitle)
{
    if (title == m_title && subtitle == m_subtitle)
        return;
    m_title = title;
    m_subtitle = subtitle;
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    updateGeometry();
    update();
}

QSize HeaderTitle::sizeHint() const
{
    // The width wanted is that of the longer text unwrapped; wrapping comes in only when the
    // layout gives less.
    const qreal width = std::max(QFontMetricsF(titleFont()).horizontalAdvance(m_title),
                                 QFontMetricsF(subtitleFont()).horizontalAdvance(m_subtitle));
    // As tall as the lines the subtitle takes at the width the block has now, so the header grows
    // when the window is too narrow for one line.
    return QSize(int(std::ceil(width)),
                 this->width() > 0 ? heightForWidth(this->width()) : int(std::ceil(blockHeight(1))));
}

void HeaderTitle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Compares line counts rather than widths, so dragging the window asks for a new layout only
    // when the block's height would change.
    if (subtitleLines(event->size().width()).size() != subtitleLines(event->oldSize().width()).size())
        updateGeometry();
}

int HeaderTitle::heightForWidth(int width) const
{
    // Room for one subtitle line is kept even when there is no subtitle, so the block's height
    // does not depend on whether there is one.
    return int(std::ceil(blockHeight(std::max<qsizetype>(1, subtitleLines(width).size()))));
}

QStringList HeaderTitle::subtitleLines(int width) const
{
    const QFontMetricsF metrics(subtitleFont());
    // Text that fits skips the text layout; an empty subtitle also leaves here, as one empty line.
    if (metrics.horizontalAdvance(m_subtitle) <= width)
        return {m_subtitle};
    QTextLayout layout(m_subtitle, subtitleFont());
    layout.setTextOption(QTextOption(Qt::AlignLeft));
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's length is read or the next line is created,
        // because it decides where the line breaks.
        line.setLineWidth(width);
        // With a limit of two, this holds once one line is stored. The second then takes all text
        // from its start, not just the words that fit, so that eliding can mark what is cut.
        if (lines.size() == maximumSubtitleLines - 1) {
            // The last line takes the rest, elided.
            lines.append(
                metrics.elidedText(m_subtitle.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(m_subtitle.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QSize HeaderTitle::minimumSizeHint() const
{
    // A minimum width of 0 lets the header squeeze the block below its text, which is then wrapped
    // or elided.
    return QSize(0, sizeHint().height());
}

void HeaderTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QStringList lines = subtitleLines(width());
    // Centres the block for the lines really painted, which matters when the widget is taller than
    // the block, as it can be in a taller row.
    const qreal top = (height() - blockHeight(lines.size())) / 2;

    const QFont title = titleFont();
    const QFontMetricsF titleMetrics(title);
    painter.setFont(title);
    painter.setPen(BrandColors::ink().resolved(*this));
    painter.drawText(QPointF(0, top + titleMetrics.ascent()),
                     titleMetrics.elidedText(m_title, Qt::ElideRight, width()));

    const QFont subtitle = subtitleFont();
    const QFontMetricsF subtitleMetrics(subtitle);
    painter.setFont(subtitle);
    painter.setPen(BrandColors::muted().resolved(*this));
    // `drawText` places text by its baseline, so the ascent is added to the top of the first
    // subtitle line.
    qreal baseline = top + titleMetrics.height() + lineSpacing + subtitleMetrics.ascent();
    for (const QString &line : lines) {
        painter.drawText(QPointF(0, baseline), line);
        baseline += subtitleMetrics.height();
    }
}

} // namespace Pelmora
