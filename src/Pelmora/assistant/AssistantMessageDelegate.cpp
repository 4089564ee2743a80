/*
 * Lays out, measures, paints and hit-tests the rows of the conversation. sizeHint, paint and hitAt
 * all take their rectangles from geometry, so what is drawn, how tall its row is and where a click
 * lands agree as long as they are given the same row rectangle and width. For answers, geometry
 * asks document for a text document cached by message id, which is built again for another color
 * scheme and laid out again for another width. A positive m_rowWidth replaces the width of the
 * given rectangle, and m_spinnerStep turns the busy row's spinner.
 */
#include "Pelmora/assistant/AssistantMessageDelegate.h"

#include "Pelmora/assistant/AssistantAnswerDocument.h"
#include "Pelmora/assistant/AssistantMessageList.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

using RowKind = AssistantMessageList::RowKind;

// Space above the first row, and also below the last one, where sizeHint adds it.
constexpr qreal firstGap = 22;
constexpr qreal rowGap = 18;
// Upper limit for the whole bubble, its 30 of side padding included.
constexpr qreal userBubbleWidth = 560;
// Kept free to the left of a user's bubble when the column is too narrow for the full width.
constexpr qreal userSpace = 80;
constexpr qreal answerBubbleWidth = 660;
constexpr qreal trailingSpace = 36;
// Clears the 26 wide avatar and leaves 10 beside it; activity and busy rows start at the same
// edge.
constexpr qreal answerIndent = 36;
constexpr qreal labelHeight = 14;

// Used both to measure in geometry and to draw in paint. A different font in one of them would
// wrap the text differently from the bubble made for it.
QFont userFont()
{
    return PelmFont::sans(14.5, QFont::Normal);
}

QFont errorFont()
{
    return PelmFont::sans(12.5, QFont::Normal);
}

QFont activityFont()
{
    return PelmFont::mono(8.5, QFont::Normal);
}

RowKind kindOf(const QModelIndex &index)
{
    return index.data(AssistantMessageList::KindRole).value<RowKind>();
}

// The gap is part of the row's own height, so it counts in sizeHint and shifts everything geometry
// places.
qreal topGap(const QModelIndex &index)
{
    return index.row() == 0 ? firstGap : rowGap;
}

} // namespace

AssistantMessageDelegate::AssistantMessageDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

// Centers the column in the row. A row narrower than its two insets gives a width of 0 rather than
// a negative one.
QRectF AssistantMessageDelegate::column(const QRect &row) const
{
    const int rowWidth = m_rowWidth > 0 ? m_rowWidth : row.width();
    const qreal width = std::max<qreal>(0, std::min<qreal>(columnWidth, rowWidth - 2 * sideInset));
    return QRectF(row.x() + (rowWidth - width) / 2, row.y(), width, row.height());
}

// The reference points into the cache entry, which keeps the document. An existing entry is
// rebuilt here for another scheme, not for a changed text under the same id.
QTextDocument &AssistantMessageDelegate::document(const QModelIndex &index, ColorScheme scheme,
                                                  qreal width) const
{
    const QUuid id = index.data(AssistantMessageList::IdRole).toUuid();
    Entry &entry = m_documents[id];
    if (!entry.document || entry.scheme != scheme) {
        entry.document = AssistantAnswerDocument::build(index.data().toString(), scheme);
        entry.scheme = scheme;
        // No real width equals -1, so a new document is certain to be laid out below.
        entry.width = -1;
    }
    // Setting the width lays the whole text out again, so it is skipped when nothing changed. The
    // comparison is fuzzy because paint and hitAt pass a width worked back from the bubble's
    // rectangle, which may differ by rounding.
    if (!qFuzzyCompare(entry.width, width)) {
        entry.document->setTextWidth(width);
        entry.width = width;
    }
    return *entry.document;
}

// The rectangles share the coordinates of option.rect. Those a kind of row does not use stay as
// Geometry initializes them, so callers must look at the kind first.
AssistantMessageDelegate::Geometry AssistantMessageDelegate::geometry(const QStyleOptionViewItem &option,
                                                                      const QModelIndex &index) const
{
    const QRectF area = column(option.rect);
    const qreal top = area.top() + topGap(index);
    Geometry geometry;
    switch (kindOf(index)) {
    case RowKind::user: {
        const QFontMetricsF metrics(userFont());
        // In a column of 600 this is min(560, 520) - 30 = 490. The measuring rectangle is at least
        // 1 wide and tall enough not to limit wrapping.
        const qreal room = std::min(userBubbleWidth, area.width() - userSpace) - 30;
        const QRectF text = metrics.boundingRect(QRectF(0, 0, std::max<qreal>(room, 1), 1e6),
                                                 Qt::TextWordWrap, index.data().toString());
        // Rounded up so that the text rectangle is no narrower than the measured text; a fraction
        // less could push a word onto another line when painting.
        const qreal width = std::ceil(text.width()) + 30;
        geometry.bubble = QRectF(area.right() - width, top, width, std::ceil(text.height()) + 22);
        geometry.text = geometry.bubble.adjusted(15, 11, -15, -11);
        break;
    }
    case RowKind::assistant: {
        geometry.avatar = QRectF(area.left(), top + 18, 26, 26);
        const qreal left = area.left() + answerIndent;
        // In a column of 700 the bubble is 700 - 36 - 36 = 628 wide. The floor of 40 leaves the
        // document 10 after padding, however narrow the window.
        const qreal width =
            std::max<qreal>(40, std::min(answerBubbleWidth, area.width() - answerIndent - trailingSpace));
        geometry.label = QRectF(left, top, width, labelHeight);
        // Ends flush with the bubble, and its middle, top + 7, is also the middle of the 14 high
        // label.
        geometry.copy = QRectF(left + width - 24, top - 5, 24, 24);
        const qreal textWidth = width - 30;
        // The height exists only once the document is laid out at this width, so measuring an
        // answer for the first time also builds its document.
        const qreal height = document(index, colorScheme(option.palette), textWidth).size().height();
        geometry.bubble = QRectF(left, top + labelHeight + 6, width, std::ceil(height) + 26);
        geometry.text = geometry.bubble.adjusted(15, 13, -15, -13);
        break;
    }
    case RowKind::activity:
        geometry.text = QRectF(area.left() + answerIndent, top, area.width() - answerIndent, 14);
        break;
    case RowKind::busy:
        // The 4 above the line is matched by the 4 that sizeHint adds below it.
        geometry.text = QRectF(area.left() + answerIndent, top + 4, area.width() - answerIndent, 12);
        break;
    case RowKind::error: {
        const QFontMetricsF metrics(errorFont());
        const QRectF text = metrics.boundingRect(QRectF(0, 0, std::max<qreal>(area.width() - 24, 1), 1e6),
                                                 Qt::TextWordWrap, index.data().toString());
        geometry.bubble = QRectF(area.left(), top, area.width(), std::ceil(text.height()) + 24);
        geometry.text = geometry.bubble.adjusted(12, 12, -12, -12);
        break;
    }
    }
    return geometry;
}

QSize AssistantMessageDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only distances from the top of the rectangle count, so the row's position cancels out. A
    // busy row in the middle of the list is 18 + 4 + 12 + 4 = 38 high.
    const Geometry shape = geometry(option, index);
    const qreal top = option.rect.top();
    qreal bottom = 0;
    switch (kindOf(index)) {
    case RowKind::user:
    case RowKind::error:
        bottom = shape.bubble.bottom();
        break;
    case RowKind::assistant:
        // Below the gap the avatar ends at 44 and the bubble at 46 or more, so the bubble decides
        // with the present numbers; the comparison matters once they change.
        bottom = std::max(shape.bubble.bottom(), shape.avatar.bottom());
        break;
    case RowKind::activity:
    case RowKind::busy:
        bottom = shape.text.bottom() + (kindOf(index) == RowKind::busy ? 4 : 0);
        break;
    }
    // The list's bottom inset belongs to its last row.
    if (index.row() == index.model()->rowCount() - 1)
        bottom += firstGap;
    return QSize(m_rowWidth > 0 ? m_rowWidth : option.rect.width(), int(std::ceil(bottom - top)));
}

void AssistantMessageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const ColorScheme scheme = colorScheme(option.palette);
    const Geometry shape = geometry(option, index);
    // The answer branch moves the painter's origin; without the matching restore, later rows would
    // be drawn displaced.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QString text = index.data().toString();
    switch (kindOf(index)) {
    case RowKind::user:
        painter->fillPath(ContinuousRoundedRect::path(shape.bubble, 16), BrandColors::ink().resolved(scheme));
        painter->setFont(userFont());
        painter->setPen(BrandColors::ground().resolved(scheme));
        // Plain text: the person's Markdown marks show as typed.
        painter->drawText(shape.text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        break;
    case RowKind::assistant: {
        painter->setBrush(BrandColors::ink().resolved(scheme));
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(shape.avatar);
        PelmIcons::paint(*painter, shape.avatar.adjusted(8, 8, -8, -8), u"sparkles"_s,
                         BrandColors::ground().resolved(scheme), QFont::Medium);
        painter->setFont(PelmFont::mono(9, QFont::Normal));
        painter->setPen(BrandColors::muted().resolved(scheme));
        painter->drawText(shape.label, Qt::AlignLeft | Qt::AlignVCenter, u"Assistant"_s);
        // The icon is 10 wide, but hitAt accepts the full square of 24 around it.
        PelmIcons::paint(*painter, shape.copy.adjusted(7, 7, -7, -7), u"doc.on.doc"_s,
                         BrandColors::subtle().opacity(0.8).resolved(scheme));
        const AppearanceColor answer(BrandColors::sunken().light(), BrandColors::raised().dark());
        painter->fillPath(ContinuousRoundedRect::path(shape.bubble, 16), answer.resolved(scheme));
        // Asks for the width geometry used, so the layout made there is reused.
        QTextDocument &answerDocument = document(index, scheme, shape.text.width());
        // The document draws from its own origin, so the bubble has to be filled before this
        // shift, and the clip below is in document coordinates.
        painter->translate(shape.text.topLeft());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = option.palette;
        // The layout takes this color for text that sets none of its own.
        context.palette.setColor(QPalette::Text, BrandColors::ink().resolved(scheme));
        context.clip = QRectF(QPointF(0, 0), shape.text.size() + QSizeF(0, 1));
        answerDocument.documentLayout()->draw(painter, context);
        break;
    }
    case RowKind::activity: {
        const QColor muted = BrandColors::muted().resolved(scheme);
        PelmIcons::paint(*painter, QRectF(shape.text.left(), shape.text.top() + 2.5, 9, 9),
                         u"checkmark.circle"_s, muted);
        painter->setFont(activityFont());
        painter->setPen(muted);
        const QRectF line = shape.text.adjusted(15, 0, 0, 0);
        // The row has a fixed height of one line, so text too long for it is shortened with an
        // ellipsis instead of wrapped.
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(activityFont()).elidedText(text, Qt::ElideRight, line.width()));
        break;
    }
    case RowKind::busy: {
        const QColor muted = BrandColors::muted().resolved(scheme);
        const QPointF centre(shape.text.left() + 5, shape.text.center().y());
        for (int spoke = 0; spoke < 8; ++spoke) {
            QColor color = muted;
            // The remainder runs from 0 to 7 and maps to 25 to 100 percent of the color's alpha.
            // At step 3, spoke 2 gets 15 % 8 = 7 and is the strongest, spoke 3 gets 0 and is the
            // faintest, so the bright end moves on as the step grows. Adding 16 keeps the value
            // from going negative for steps up to 16.
            color.setAlphaF(muted.alphaF() * (0.25 + 0.75 * ((spoke - m_spinnerStep + 16) % 8) / 7.0));
            painter->setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap));
            const qreal angle = spoke * M_PI / 4;
            painter->drawLine(centre + QPointF(qCos(angle), qSin(angle)) * 2.5,
                              centre + QPointF(qCos(angle), qSin(angle)) * 5);
        }
        painter->setFont(PelmFont::mono(9.5, QFont::Normal));
        painter->setPen(muted);
        painter->drawText(shape.text.adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    }
    case RowKind::error: {
        const AppearanceColor &danger = PelmColor::danger();
        painter->fillPath(ContinuousRoundedRect::path(shape.bubble, 10),
                          danger.opacity(0.08).resolved(scheme));
        painter->setFont(errorFont());
        painter->setPen(danger.resolved(scheme));
        painter->drawText(shape.text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        break;
    }
    }
    painter->restore();
}

// `point` and option.rect must share one coordinate system, and the rectangle must be the one the
// row was painted with. Anything but a copy button or a link gives an empty Hit.
AssistantMessageDelegate::Hit AssistantMessageDelegate::hitAt(const QStyleOptionViewItem &option,
                                                              const QModelIndex &index,
                                                              const QPoint &point) const
{
    if (kindOf(index) != RowKind::assistant)
        return {};
    const Geometry shape = geometry(option, index);
    // The button ends at top + 19 and the bubble starts at top + 20, so the two areas do not
    // compete.
    if (shape.copy.contains(point))
        return {Hit::Kind::copy, {}};
    if (!shape.text.contains(point))
        return {};
    // The cast holds because document fills its entries from AssistantAnswerDocument::build alone;
    // another source there would break it.
    auto &answer = static_cast<AssistantAnswerDocument &>(
        document(index, colorScheme(option.palette), shape.text.width()));
    // Undoes the shift paint applies, as the layout expects document coordinates. The anchor is
    // not the address itself: the answer document looks that up, and an anchor it has no link for
    // counts as no hit.
    const QString anchor = answer.documentLayout()->anchorAt(point - shape.text.topLeft());
    if (const std::optional<QString> link = answer.link(anchor))
        return {Hit::Kind::link, *link};
    return {};
}

} // namespace Pelmora
