/*
 * Lays out and paints the three kinds of finder row by hand. sizeHint adds up paddings and line
 * heights for each kind, and paint steps down through the same constants, so the two must change
 * together. For a record both build a RecordLines, which wraps the texts to a width, so its height
 * depends on the width of the list; captions and areas have the same height at any width. Fonts
 * and line heights come from the Style held by the delegate, and the highlight is asked of the
 * model through selectedRole.
 */
#include "Pelmora/finder/FinderRowDelegate.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"
#include "Pelmora/finder/FinderResultModel.h"
#include "Pelmora/finder/FinderTexts.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

// The highlight keeps clear of the list's edges; the content lines up with the sheet's 22-point
// margins.
constexpr qreal highlightInset = 12;
constexpr qreal highlightRadius = 6;
// Left free above and below the highlight, so a hovered row stays 2 apart from a selected
// neighbour.
constexpr qreal rowGap = 1;
constexpr qreal contentInset = 22;
constexpr qreal iconFrame = 22;
constexpr qreal rowSpacing = 12;
constexpr qreal spacerMinimum = 8;
constexpr qreal captionTop = 12;
constexpr qreal captionBottom = 5;
constexpr qreal areaPadding = 4;
constexpr qreal areaStackSpacing = 2;
constexpr qreal recordPadding = 5;
constexpr qreal recordStackSpacing = 3;
constexpr int titleLines = 2;
constexpr int reasonLines = 2;

QFont tracked(QFont font, qreal tracking)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

qreal lineHeight(const QFont &font)
{
    return QFontMetricsF(font).lineSpacing();
}

// Each break becomes one space, so a carriage return with a line feed leaves two spaces and the
// length does not change.
QString oneLine(QString text)
{
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

// `text` wrapped at `width` into at most `maxLines` lines, the last one elided.
QStringList wrapped(const QString &text, const QFont &font, qreal width, int maxLines)
{
    // The layout and the slices below use the same flattened text, so the line offsets fit both.
    const QString flat = oneLine(text);
    QStringList lines;
    QTextLayout layout(flat, font);
    QTextOption option;
    // A single word wider than the row is broken inside instead of running past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not just what the layout fitted, and
        // elidedText shortens it if it is too wide. With maxLines 2, the first line is kept as
        // wrapped and the second holds everything after it. The loop is left with break so that
        // endLayout still runs.
        if (lines.size() == maxLines - 1) {
            lines.append(QFontMetricsF(font).elidedText(flat.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(flat.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

// Taking the wider of the two labels means that a title wraps the same way whichever of them a
// record shows.
qreal widerStatus(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return std::max(metrics.horizontalAdvance(FinderTexts::checkedLabel()),
                    metrics.horizontalAdvance(FinderTexts::lastKnownLabel()));
}

qreal returnSide()
{
    return PelmIcons::side(9);
}

// Where a record row's texts go, for its height and its drawing alike.
struct RecordLines {
    QStringList title;
    QString detail;
    QStringList reason;

    RecordLines(const FinderRow &row, qreal width, const FinderRowDelegate::Style &style)
    {
        // With a width of 600 and a status room of 60 this is 600 - 44 - 22 - 12 - 12 - 8 - 12 -
        // 60 = 430. The floor of 1 keeps the wrapping width positive in a very narrow list.
        const qreal textWidth =
            std::max<qreal>(1, width - 2 * contentInset - iconFrame - rowSpacing - rowSpacing -
                                   spacerMinimum - rowSpacing - style.statusRoom);
        title = wrapped(row.title, style.title, textWidth, titleLines);
        detail = QFontMetricsF(style.detail).elidedText(oneLine(row.detail), Qt::ElideRight, textWidth);
        // Without a reason the list stays empty, and both the height and the drawing then leave
        // out its gap.
        if (row.reason)
            reason = wrapped(*row.reason, style.detail, textWidth, reasonLines);
    }

    qreal height(const FinderRowDelegate::Style &style) const
    {
        // Two title lines of 16, a detail line of 12 and one reason line of 12 stack to 32 + 3 +
        // 12 + 3 + 12 = 62, and the gaps and paddings bring the row to 74.
        qreal stack = title.size() * style.titleLine + recordStackSpacing + style.detailLine;
        if (!reason.isEmpty())
            stack += recordStackSpacing + reason.size() * style.detailLine;
        return 2 * rowGap + 2 * recordPadding + stack;
    }
};

qreal areaHeight(const FinderRowDelegate::Style &style)
{
    return 2 * rowGap + 2 * areaPadding + style.titleLine + areaStackSpacing + style.subtitleLine;
}

qreal captionHeight(const FinderRowDelegate::Style &style)
{
    return captionTop + style.captionLine + captionBottom;
}

// A size is asked for before the row has its place, so the width is taken from the viewport, which
// excludes the scroll bar. It has to equal the width of the row when painted, or the text would
// wrap into a different number of lines than the height allows for.
qreal rowWidth(const QStyleOptionViewItem &option)
{
    if (const auto *view = qobject_cast<const QAbstractScrollArea *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

// The cast is unchecked: the view's model must be a FinderResultModel itself, not a proxy around
// one. The reference holds only until the model's rows are replaced.
const FinderRow &rowAt(const QModelIndex &index)
{
    return static_cast<const FinderResultModel *>(index.model())->row(index.row());
}

// Draws `lines` from `top` down, one line height apart; gives the bottom.
qreal drawLines(QPainter &painter, const QStringList &lines, const QFont &font, qreal left, qreal top)
{
    // Sets the font but not the pen, so callers choose the colour first. An empty list draws
    // nothing and gives back the top unchanged.
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (const QString &line : lines) {
        painter.drawText(QPointF(left, top + metrics.ascent()), line);
        top += metrics.lineSpacing();
    }
    return top;
}

void drawIcon(QPainter &painter, const QString &symbol, qreal left, qreal middle, const QColor &color,
              QFont::Weight weight)
{
    // The icon is centred in a frame of fixed width, so the texts start at the same place whatever
    // the icon's size: a side of 14 begins 4 in from the left.
    const qreal side = PelmIcons::side(12);
    PelmIcons::paint(painter, QRectF(left + (iconFrame - side) / 2, middle - side / 2, side, side), symbol,
                     color, weight);
}

} // namespace

// Members are initialised in the order the header declares them, so the fonts have to stay
// declared before the line heights and the status room that measure them.
FinderRowDelegate::Style::Style()
    : caption(tracked(PelmFont::mono(9.5, QFont::Medium), 1.3))
    , title(PelmFont::sans(12.5, QFont::Medium))
    , subtitle(PelmFont::sans(10.5, QFont::Normal))
    , detail(PelmFont::mono(9.5, QFont::Normal))
    , status(tracked(PelmFont::mono(8, QFont::Normal), 0.6))
    , captionLine(lineHeight(caption))
    , titleLine(lineHeight(title))
    , subtitleLine(lineHeight(subtitle))
    , detailLine(lineHeight(detail))
    , statusRoom(widerStatus(status))
{}

// The model is kept by reference and has to outlive the delegate.
FinderRowDelegate::FinderRowDelegate(const WorkspaceModel &model, QObject *parent)
    : QAbstractItemDelegate(parent)
    , m_model(model)
{}

QSize FinderRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const qreal width = rowWidth(option);
    const FinderRow &row = rowAt(index);
    qreal height = 0;
    switch (row.kind) {
    case FinderRow::Kind::caption:
        height = captionHeight(m_style);
        break;
    case FinderRow::Kind::area:
        height = areaHeight(m_style);
        break;
    case FinderRow::Kind::record:
        // The texts are wrapped afresh for each size request and again for each paint; nothing is
        // cached.
        height = RecordLines(row, width, m_style).height(m_style);
        break;
    }
    // Rounded up, so a fraction of a line is not cut off at the bottom.
    return QSize(int(width), int(std::ceil(height)));
}

void FinderRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    // Colours are resolved against the view, so the option must carry its widget.
    const QWidget &view = *option.widget;
    const FinderRow &row = rowAt(index);
    const QRectF bounds = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // Captions are finished before the highlight is considered, so they are not tinted under the
    // mouse. Each early return restores the painter itself.
    if (row.kind == FinderRow::Kind::caption) {
        painter->setPen(BrandColors::subtle().opacity(0.8).resolved(view));
        drawLines(*painter, {row.title}, m_style.caption, bounds.left() + contentInset,
                  bounds.top() + captionTop);
        painter->restore();
        return;
    }

    const bool selected = index.data(FinderResultModel::selectedRole).toBool();
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    if (selected || hovered) {
        const QRectF highlight = bounds.adjusted(highlightInset, rowGap, -highlightInset, -rowGap);
        // A row that is both selected and hovered gets the stronger selected tint.
        painter->fillPath(ContinuousRoundedRect::path(highlight, highlightRadius),
                          BrandColors::ink().opacity(selected ? 0.1 : 0.045).resolved(view));
    }

    const qreal left = bounds.left() + contentInset;
    const qreal right = bounds.right() + 1 - contentInset;
    const qreal textLeft = left + iconFrame + rowSpacing;
    const QColor ink = BrandColors::ink().resolved(view);
    const QColor subtle = BrandColors::subtle().resolved(view);
    const QColor faint = BrandColors::subtle().opacity(0.8).resolved(view);

    if (row.kind == FinderRow::Kind::area) {
        const qreal top = bounds.top() + rowGap + areaPadding;
        const qreal middle = bounds.center().y();
        drawIcon(*painter, row.symbol, left, middle, BrandColors::muted().resolved(view), QFont::Medium);
        const qreal side = returnSide();
        PelmIcons::paint(*painter, QRectF(right - side, middle - side / 2, side, side), u"return"_s, faint);
        // The texts end at least 32 before the return symbol, and longer ones are elided.
        const qreal textWidth =
            std::max<qreal>(1, right - side - rowSpacing - spacerMinimum - rowSpacing - textLeft);
        painter->setPen(ink);
        // The subtitle starts from the bottom that drawLines returns for the title, matching the
        // sum in areaHeight.
        const qreal subtitleTop =
            drawLines(
                *painter,
                {QFontMetricsF(m_style.title).elidedText(oneLine(row.title), Qt::ElideRight, textWidth)},
                m_style.title, textLeft, top) +
            areaStackSpacing;
        painter->setPen(subtle);
        drawLines(
            *painter,
            {QFontMetricsF(m_style.subtitle).elidedText(oneLine(row.detail), Qt::ElideRight, textWidth)},
            m_style.subtitle, textLeft, subtitleTop);
        painter->restore();
        return;
    }

    // Wrapped again from the painted width with the same rules that gave the row its height.
    const RecordLines lines(row, bounds.width(), m_style);
    const qreal top = bounds.top() + rowGap + recordPadding;
    // The icon and the status label sit level with the title's first line.
    const qreal firstLineMiddle = top + m_style.titleLine / 2;
    drawIcon(*painter, row.symbol, left, firstLineMiddle, BrandColors::muted().resolved(view), QFont::Normal);

    painter->setPen(ink);
    // Each block starts where the one before ended, in the order RecordLines::height adds them up.
    qreal y = drawLines(*painter, lines.title, m_style.title, textLeft, top) + recordStackSpacing;
    painter->setPen(subtle);
    y = drawLines(*painter, {lines.detail}, m_style.detail, textLeft, y);
    if (!lines.reason.isEmpty())
        drawLines(*painter, lines.reason, m_style.detail, textLeft, y + recordStackSpacing);

    // The current time is passed in at each paint, and a row without a record gets an empty label.
    const QString status =
        row.record ? FinderTexts::status(m_model, *row.record, QDateTime::currentDateTime()) : QString();
    const QFontMetricsF metrics(m_style.status);
    painter->setFont(m_style.status);
    painter->setPen(faint);
    // The label's smaller type is centred on the title's first line by its own ascent and descent.
    painter->drawText(
        QPointF(right - metrics.horizontalAdvance(status),
                firstLineMiddle - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent()),
        status);
    painter->restore();
}

} // namespace Pelmora
