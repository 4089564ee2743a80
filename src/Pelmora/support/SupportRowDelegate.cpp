/*
 * Measures and paints the rows of the support list and shows a cut title in a tooltip. A model
 * index becomes a SupportRow through row(), and a Layout then places that row's texts; size hints,
 * painting and tooltips share this path, so their positions agree. Rows and heights are kept by
 * request id because wrapping is costly and the view asks often. A kept row is checked against its
 * record only, so changes in the lists, the model or the time need forgetRows() before they can
 * show.
 */
#include "Pelmora/support/SupportRowDelegate.h"

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"
#include "Pelmora/design/StatusTone.h"
#include "Pelmora/model/FieldGroup.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/records/RecordRoles.h"
#include "Pelmora/records/RowText.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal horizontalInset = 14;
constexpr qreal verticalInset = 10;
constexpr qreal itemSpacing = 7;
constexpr qreal ownerDueSpacing = 4;
constexpr qreal badgeDot = 6;
constexpr qreal badgePadding = 8;
constexpr qreal badgeInner = 6;
constexpr qreal badgeVertical = 3;
constexpr qreal prioritySymbol = 7;
constexpr qreal prioritySpacing = 3;

struct Faces {
    QFont badge = PelmFont::sans(11, QFont::Medium);
    QFont priority = PelmFont::mono(9, QFont::Medium);
    QFont title = PelmFont::sans(12.5, QFont::Medium);
    QFont meta = PelmFont::mono(9.5, QFont::Normal);
    QFont attention = PelmFont::mono(9.5, QFont::Medium);
    QFont overdue = PelmFont::mono(9.5, QFont::Medium);
};

// Built on the first call and then shared, so that fonts are not made again for each row.
// Measuring and painting must use the same faces, or lines would break differently from the height
// worked out for them.
const Faces &faces()
{
    static const Faces made;
    return made;
}

qreal lineHeight(const QFont &font)
{
    return QFontMetricsF(font).lineSpacing();
}

// The width at which a row wraps. An option whose rectangle has no width yet falls back to the
// view's viewport, so the height is still worked out for the room the row will get.
qreal rowWidth(const QStyleOptionViewItem &option)
{
    if (option.rect.width() > 0)
        return option.rect.width();
    if (const auto *view = qobject_cast<const QAbstractScrollArea *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

// How many lines `text` takes at `width`, at most `maxLines`, broken as RowText::wrapped breaks
// it: all a row's height needs, without cutting each line to its room.
int lineCount(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // Stops at the limit: a text that needs five lines with maxLines 3 gives 3, and the rest is
    // not broken.
    for (QTextLine line = layout.createLine(); line.isValid() && lines < maxLines;
         line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    // At least 1, so an empty text still takes up the height of one line.
    return std::max(lines, 1);
}

} // namespace

// Where each part of a row goes, with its texts cut to their room; height, painting and hover
// help all read it. Measured only, it keeps each text's number of lines, not the lines.
struct SupportRowDelegate::Layout {
    // Left edge and width of the text column, inside the horizontal insets.
    qreal left = 0;
    qreal width = 0;
    // Stays null when there is no status to show or the layout is only measured; paint() takes
    // that as "no badge". The priority rectangle works the same way.
    QRectF badge;
    QString badgeText;
    QRectF priority;
    qreal titleTop = 0;
    QStringList title;
    // Set when the title did not fit into three lines; the tooltip appears only then.
    bool titleCut = false;
    qreal relationshipTop = 0;
    QStringList relationship;
    qreal attentionTop = 0;
    QStringList attention;
    qreal contextTop = 0;
    QStringList context;
    qreal ownerTop = 0;
    QStringList owner;
    QRectF due;
    qreal height = 0;

    // Walks down the row with y as the top of the next part. Of the bounds, only left, top and
    // width are read, because the height is a result. Both modes must advance y by the same
    // amounts, or a painted row would not fit its measured height.
    Layout(const SupportRow &row, const QRectF &bounds, bool measuredOnly = false)
    {
        const auto lines = [measuredOnly](const QString &text, const QFont &font, qreal room, int most) {
            // When measuring, a list of that many empty strings stands for the lines, so the steps
            // below can use size() in either mode.
            return measuredOnly ? QStringList(lineCount(text, font, room, most), QString())
                                : RowText::wrapped(text, font, room, most);
        };
        const Faces &face = faces();
        left = bounds.left() + horizontalInset;
        // Kept positive for very narrow rows: 20 wide would give 20 - 28 = -8, and becomes 1.
        width = std::max<qreal>(1, bounds.width() - 2 * horizontalInset);
        qreal y = bounds.top() + verticalInset;

        // Status and priority share the first line.
        const QFontMetricsF badgeMetrics(face.badge);
        // Reserved even when neither badge nor priority is shown, so it does not depend on them
        // and measuring can skip both. With a font height of 14 it is 6 + 14 = 20.
        const qreal firstLine = badgeVertical * 2 + std::max(badgeDot, badgeMetrics.height());
        if (row.status && !measuredOnly) {
            // The badge's width apart from its text: 16 + 6 + 6 = 28. In a column 300 wide the
            // text may take 210 - 28 = 182, so the badge ends at 210 at most and leaves the right
            // side to the priority.
            const qreal room = badgePadding * 2 + badgeDot + badgeInner;
            badgeText = RowText::elided(RowText::flattened(*row.status), face.badge, width * 0.7 - room);
            badge = QRectF(left, y, room + badgeMetrics.horizontalAdvance(badgeText), firstLine);
        }
        // A priority of "Unspecified" is treated like none.
        if (row.priority && *row.priority != "Unspecified"_L1 && !measuredOnly) {
            const qreal side = PelmIcons::side(prioritySymbol);
            const QString text =
                RowText::elided(RowText::flattened(*row.priority), face.priority, width * 0.25);
            const qreal priorityWidth =
                side + prioritySpacing + QFontMetricsF(face.priority).horizontalAdvance(text);
            // Set against the right edge of the column, so its left edge depends on the text's
            // width.
            priority = QRectF(left + width - priorityWidth, y, priorityWidth, firstLine);
        }
        y += firstLine + itemSpacing;

        titleTop = y;
        const QString flatTitle = RowText::flattened(row.title, 3);
        title = lines(flatTitle, face.title, width, 3);
        // A measured-only layout holds empty strings, so this stays false there.
        titleCut = title.size() == 3 && title.last().endsWith(u'…');
        y += title.size() * lineHeight(face.title) + itemSpacing;

        // Places a part of at most two lines. When it is not called for a part, that part has no
        // lines and takes no space, and the next one moves up.
        const auto block = [&](const QString &text, const QFont &font, qreal &top, QStringList &kept) {
            top = y;
            kept = lines(RowText::flattened(text, 2), font, width, 2);
            y += kept.size() * lineHeight(font) + itemSpacing;
        };
        if (row.relationship)
            block(*row.relationship, face.meta, relationshipTop, relationship);
        if (!row.attention.isEmpty())
            block(row.attention, face.attention, attentionTop, attention);
        block(row.context, face.meta, contextTop, context);

        ownerTop = y;
        qreal ownerWidth = width;
        if (row.due) {
            // paint() must pick the same font for the due text, or its right edge would miss the
            // column's.
            const QFont &font = row.overdue ? face.overdue : face.meta;
            const qreal dueWidth = QFontMetricsF(font).horizontalAdvance(*row.due);
            due = QRectF(left + width - dueWidth, y, dueWidth, lineHeight(font));
            // The due text is measured first and the owner wraps in what is left: 300 wide with a
            // due text of 90 leaves 300 - 90 - 4 = 206.
            ownerWidth = std::max<qreal>(1, width - dueWidth - ownerDueSpacing);
        }
        owner = lines(RowText::flattened(row.owner, 2), face.meta, ownerWidth, 2);
        // Without a due date its rectangle is null and has height 0, so the owner's lines decide.
        y += std::max(owner.size() * lineHeight(face.meta), due.height());
        // Taken relative to the top of the bounds, so a row has the same height wherever it stands
        // in the list.
        height = y + verticalInset - bounds.top();
    }
};

SupportRowDelegate::SupportRowDelegate(const WorkspaceModel &model, PageClock clock, QObject *parent)
    : QAbstractItemDelegate(parent)
    , m_model(model)
    , m_clock(std::move(clock))
{
    // Relationship and context come from the records around the request.
    connect(&model.lists(), &WorkspaceLists::recordsChanged, this, &SupportRowDelegate::forgetRows);
    connect(&model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        // Only fields in the supportRows group make the kept rows stale; others leave them in
        // place.
        if (follows(FieldGroup::supportRows, field))
            forgetRows();
    });
}

SupportRow SupportRowDelegate::row(const QModelIndex &index) const
{
    // Read in place from the desk's list model: the layout asks for every row again after a change.
    const auto *records = qobject_cast<const RecordListModel *>(index.model());
    // A model of another type is read through the record role instead.
    const PelmCore::WorkRecord record = records
                                            ? records->record(index.row())
                                            : index.data(RecordRoles::record).value<PelmCore::WorkRecord>();
    const auto kept = m_rows.constFind(record.id);
    // The whole record is compared, not just its id, so an edited request is worked out again.
    if (kept != m_rows.cend() && kept->record == record)
        return kept->row;
    const WorkspaceLists &lists = m_model.lists();
    SupportRow made = SupportRow::make(record, lists, lists.personalWorkspace(), m_clock.now(), m_clock.zone);
    // Replaces an older entry under the same id, so there is one row per request.
    m_rows.insert(record.id, KeptRow{record, made});
    return made;
}

int SupportRowDelegate::heightFor(const SupportRow &row, qreal width) const
{
    // Wrapping is what costs; a row shown the same at the same width keeps its height.
    const auto kept = m_heights.constFind(row.id);
    // One height is kept per id, so a new width, as after a resize, measures the row again and
    // replaces the entry.
    if (kept != m_heights.cend() && kept->width == width && kept->row == row)
        return kept->height;
    // Rounded up, since a size hint is in whole pixels: 83.2 becomes 84, where 83 would clip the
    // last line.
    const int height = int(std::ceil(Layout(row, QRectF(0, 0, width, 0), true).height));
    m_heights.insert(row.id, KeptHeight{row, width, height});
    return height;
}

QSize SupportRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const qreal width = rowWidth(option);
    return QSize(int(width), heightFor(row(index), width));
}

void SupportRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // Needs an option with its widget set, because all colours are resolved against that widget.
    const QWidget &view = *option.widget;
    const SupportRow shown = row(index);
    const QRectF bounds = option.rect;
    const Layout layout(shown, bounds);
    const Faces &face = faces();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(bounds);

    const QRectF plate = bounds.adjusted(4, 2, -4, -2);
    // Selection is tested before hover, so a selected row keeps its look under the mouse. The
    // focus ring below comes on top of either.
    if (option.state.testFlag(QStyle::State_Selected))
        painter->fillPath(ContinuousRoundedRect::path(plate, 8),
                          BrandColors::ink().opacity(0.08).resolved(view));
    else if (option.state.testFlag(QStyle::State_MouseOver))
        painter->fillPath(ContinuousRoundedRect::path(plate, 8),
                          BrandColors::inset().opacity(0.45).resolved(view));
    if (option.state.testFlag(QStyle::State_HasFocus) && FocusRing::shows(view)) {
        painter->setPen(QPen(PelmColor::info().resolved(view), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(ContinuousRoundedRect::path(plate, 8));
    }

    // Draws with whatever pen is set, so each call below sets its colour first; an empty list
    // draws nothing. drawText() expects a baseline, hence the ascent: a top of 40 with an ascent
    // of 9 draws at 49. The step between lines is the line spacing that the layout counted with.
    const auto drawLines = [painter](const QStringList &lines, const QFont &font, qreal left, qreal top) {
        painter->setFont(font);
        const QFontMetricsF metrics(font);
        qreal y = top;
        for (const QString &line : lines) {
            painter->drawText(QPointF(left, y + metrics.ascent()), line);
            y += metrics.lineSpacing();
        }
    };

    // The layout makes a badge only when there is a status, so the optional can be read here
    // without a check.
    if (!layout.badge.isNull()) {
        const AppearanceColor tone = statusColor(*shown.status);
        painter->fillPath(ContinuousRoundedRect::capsule(layout.badge), tone.opacity(0.12).resolved(view));
        // Without this the dot would get an outline in the current pen, such as the focus ring's.
        painter->setPen(Qt::NoPen);
        painter->setBrush(tone.resolved(view));
        painter->drawEllipse(QRectF(layout.badge.left() + badgePadding,
                                    layout.badge.center().y() - badgeDot / 2, badgeDot, badgeDot));
        const QFontMetricsF metrics(face.badge);
        painter->setPen(BrandColors::ink().resolved(view));
        painter->setFont(face.badge);
        painter->drawText(QPointF(layout.badge.left() + badgePadding + badgeDot + badgeInner,
                                  layout.badge.top() + PelmFont::baselineIn(layout.badge.height(), metrics)),
                          layout.badgeText);
    }
    if (!layout.priority.isNull()) {
        const QString &priority = *shown.priority;
        // P0 and P1 have tones of their own and any other priority is subtle; only P0 swaps the
        // flag for an exclamation mark.
        const QColor tone = priority == "P0"_L1   ? PelmColor::danger().resolved(view)
                            : priority == "P1"_L1 ? PelmColor::warn().resolved(view)
                                                  : BrandColors::subtle().resolved(view);
        const qreal side = PelmIcons::side(prioritySymbol);
        PelmIcons::paint(*painter,
                         QRectF(layout.priority.left(), layout.priority.center().y() - side / 2, side, side),
                         priority == "P0"_L1 ? u"exclamationmark"_s : u"flag.fill"_s, tone, QFont::Bold);
        painter->setPen(tone);
        painter->setFont(face.priority);
        const QFontMetricsF metrics(face.priority);
        // The rectangle was sized to the text already elided by the layout. Eliding again gives
        // the same text, and the extra 1 keeps rounding from cutting it further.
        painter->drawText(
            QPointF(layout.priority.left() + side + prioritySpacing,
                    layout.priority.top() + PelmFont::baselineIn(layout.priority.height(), metrics)),
            RowText::elided(RowText::flattened(priority), face.priority,
                            layout.priority.width() - side - prioritySpacing + 1));
    }

    painter->setPen(BrandColors::ink().resolved(view));
    drawLines(layout.title, face.title, layout.left, layout.titleTop);
    const QColor subtle = BrandColors::subtle().resolved(view);
    painter->setPen(subtle);
    drawLines(layout.relationship, face.meta, layout.left, layout.relationshipTop);
    painter->setPen(PelmColor::warn().resolved(view));
    drawLines(layout.attention, face.attention, layout.left, layout.attentionTop);
    painter->setPen(BrandColors::subtle().opacity(0.8).resolved(view));
    drawLines(layout.context, face.meta, layout.left, layout.contextTop);
    painter->setPen(subtle);
    drawLines(layout.owner, face.meta, layout.left, layout.ownerTop);
    if (shown.due) {
        painter->setPen(shown.overdue ? PelmColor::danger().resolved(view) : subtle);
        // One line, starting where the layout put it so that it ends at the column's right edge.
        drawLines({*shown.due}, shown.overdue ? face.overdue : face.meta, layout.due.left(),
                  layout.due.top());
    }
    painter->restore();
}

bool SupportRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QAbstractItemDelegate::helpEvent(event, view, option, index);
    const SupportRow shown = row(index);
    // Laid out in full at the painted rectangle, so the title box matches what is on screen and
    // titleCut is known.
    const Layout layout(shown, option.rect);
    const QRectF titleBox(layout.left, layout.titleTop, layout.width,
                          layout.title.size() * lineHeight(faces().title));
    // Away from a cut title, a tooltip still open from another place is taken down.
    if (!layout.titleCut || !titleBox.contains(event->pos())) {
        QToolTip::hideText();
        return false;
    }
    // Outside text: escaped, so a title holding markup shows as written.
    QToolTip::showText(event->globalPos(),
                       Qt::convertFromPlainText(RowText::flattened(shown.title, 6), Qt::WhiteSpaceNormal),
                       view->viewport(), option.rect);
    return true;
}

} // namespace Pelmora
