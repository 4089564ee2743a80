/*
 * Shows the state of one collection's last read as a line of text with a coloured dot, and its
 * error in a popover opened from a link. Each setter stores its value and calls refresh, which
 * evaluates label, tone and time visibility against the clock and copies them into the child
 * labels. The static functions hold the rules and depend only on their arguments and the freshness
 * check. Painting evaluates again, because a snapshot can stop being current without any setter
 * being called. The expanded flag and the popover's visibility are kept in step by setExpanded and
 * the popover's hide callback.
 */
#include "Pelmora/controls/WorkspaceSourceStatus.h"

#include "PelmCore/records/SourceFreshness.h"
#include "Pelmora/controls/ElidedLabel.h"
#include "Pelmora/controls/MomentText.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace Pelmora {

using PelmCore::CollectionSnapshot;

namespace {

constexpr int statusElementSpacing = 7;
constexpr qreal statusDotSide = 5;
constexpr int minimumGap = 8;
constexpr int popoverWidth = 400;
// Taken off the popover's width on both sides, which leaves 400 - 2 * 20 = 360 for the error text.
constexpr int popoverMargin = 20;
constexpr int popoverSpacing = 12;
constexpr int maximumErrorHeight = 220;
constexpr int popoverOffset = 6;

QFont nameFont()
{
    QFont font = PelmFont::mono(9.5, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    return font;
}

QFont separatorFont()
{
    return PelmFont::mono(9, QFont::Normal);
}

QFont labelFont()
{
    return PelmFont::mono(9.5, QFont::Normal);
}

QFont linkFont()
{
    return PelmFont::mono(9, QFont::Medium);
}

QFont statusTitleFont()
{
    return PelmFont::sans(14, QFont::DemiBold);
}

QFont errorFont()
{
    return PelmFont::mono(11, QFont::Normal);
}

AppearanceColor separatorColor()
{
    return BrandColors::subtle().opacity(0.8);
}

// One text of the line in its own font and brand pair, elided when the line is squeezed.
ElidedLabel *lineText(ElidedLabel::Font font, ElidedLabel::Color color, QWidget *parent)
{
    auto *text = new ElidedLabel(std::move(font), std::move(color), parent);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return text;
}

} // namespace

// "Details" / "Hide details": underlined text in the ink pair, no bezel.
class WorkspaceSourceStatus::DetailsLink final : public QAbstractButton {
public:
    explicit DetailsLink(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(linkFont());
        // The underline can lie below the font's own height: with a height of 11, an ascent of 9
        // and an underline position of 2, the line needs 9 + 2 + 1 = 12.
        const qreal height = std::max(metrics.height(), metrics.ascent() + metrics.underlinePos() + 1);
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(height)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFont font = linkFont();
        const QFontMetricsF metrics(font);
        const QColor color = BrandColors::ink().opacity(isDown() ? 0.55 : 1.0).resolved(*this);
        painter.setFont(font);
        painter.setPen(color);
        const qreal baseline = metrics.ascent();
        painter.drawText(QPointF(0, baseline), text());
        // A pen of width 1 is centred on its line, so a half coordinate makes it fill one row: a
        // baseline of 9 and an underline position of 1.4 round to 10, and the line at 10.5 covers
        // 10 to 11.
        const qreal y = std::round(baseline + metrics.underlinePos()) + 0.5;
        painter.setPen(QPen(color, 1));
        painter.drawLine(QPointF(0, y), QPointF(metrics.horizontalAdvance(text()), y));
        if (FocusRing::shows(*this))
            FocusRing::paint(painter, *this, 3);
    }
};

// The source details popover: a title with "Close", and the read's error text, selectable, in a
// scroll area of at most 220 points.
class WorkspaceSourceStatus::Popover final : public QFrame {
public:
    Popover(QWidget *link, std::function<void()> hidden, QWidget *parent)
        : QFrame(parent, Qt::Popup)
        , m_link(link)
        , m_hidden(std::move(hidden))
        , m_title(lineText(&statusTitleFont, &BrandColors::ink, this))
        , m_error(new QTextEdit(this))
    {
        setFixedWidth(popoverWidth);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(popoverMargin, popoverMargin, popoverMargin, popoverMargin);
        layout->setSpacing(popoverSpacing);

        auto *header = new QHBoxLayout;
        header->setSpacing(popoverSpacing);
        header->addWidget(m_title, 1);
        auto *close = new PelmButton(PelmButtonStyle::quiet, u"Close"_s, this);
        close->setShortcut(QKeySequence(Qt::Key_Escape));
        connect(close, &QAbstractButton::clicked, this, &QWidget::close);
        header->addWidget(close);
        layout->addLayout(header);

        m_error->setReadOnly(true);
        m_error->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_error->setFrameShape(QFrame::NoFrame);
        m_error->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_error->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_error->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // With no document margin the text uses the full inner width, the same width setContent
        // measures with.
        m_error->document()->setDocumentMargin(0);
        m_error->viewport()->setAutoFillBackground(false);
        layout->addWidget(m_error);
    }

    void setContent(const QString &title, const QString &error)
    {
        m_title->setText(title);
        // The font has to be in place before the text is measured, or the height would be that of
        // another font.
        applyLook();
        // Replacing the text drops the selection and the scroll position, so a refresh with the
        // same error leaves an open popover as the reader had it.
        if (m_error->toPlainText() != error)
            m_error->setPlainText(error);
        // As tall as the text up to the limit, then it scrolls.
        const std::unique_ptr<QTextDocument> measured(m_error->document()->clone());
        // A copy is measured so that the width set here does not disturb the layout of the
        // document on screen. A measured height of 90.4 gives a field of 91; one of 500 gives 220
        // and a scroll bar.
        measured->setTextWidth(popoverWidth - 2 * popoverMargin);
        m_error->setFixedHeight(std::min(maximumErrorHeight, int(std::ceil(measured->size().height()))));
        // placePopover reads the resulting size, so content must be set before the popover is
        // placed.
        adjustSize();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // The attribute may be left over from the last closing press; each showing starts with
        // replay on, so a press elsewhere both closes the popover and reaches what was pressed.
        setAttribute(Qt::WA_NoMouseReplay, false);
        QFrame::showEvent(event);
    }

    void hideEvent(QHideEvent *event) override
    {
        QFrame::hideEvent(event);
        // Runs however the popover goes away: by Close, by a press outside or by the owner's
        // hide(). The owner's expanded flag and link text are reset through it.
        m_hidden();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // A click on the link that opened the popover only closes it; replayed, it would open it
        // again.
        const QRect link(m_link->mapToGlobal(QPoint()), m_link->size());
        // An open popup also receives presses outside itself. The attribute has to be set before
        // the base class handles the press, since that closes the popup.
        if (!rect().contains(event->position().toPoint()) && link.contains(event->globalPosition().toPoint()))
            setAttribute(Qt::WA_NoMouseReplay);
        QFrame::mousePressEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        applyLook();
        QPainter painter(this);
        painter.fillRect(rect(), BrandColors::ground().resolved(*this));
        painter.setPen(QPen(BrandColors::ink().opacity(0.22).resolved(*this), 1));
        // Moved in by half the pen width, so the whole border falls inside the popover.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    // QTextEdit draws from its palette and font: the brand's are put in place whenever the
    // popover is drawn.
    void applyLook()
    {
        QPalette palette = m_error->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, BrandColors::ink().resolved(*this));
        // Called from paintEvent as well, where setting an unchanged palette or font would ask for
        // one paint after another.
        if (palette != m_error->palette())
            m_error->setPalette(palette);
        const QFont font = errorFont();
        if (font != m_error->font()) {
            m_error->setFont(font);
            m_error->document()->setDefaultFont(font);
        }
    }

    QWidget *m_link;
    std::function<void()> m_hidden;
    ElidedLabel *m_title;
    QTextEdit *m_error;
};

// The popover is a child for ownership only: as a popup window it stays out of the layout. Its
// callback leads back into setExpanded. The closing refresh() fills the labels and hides what does
// not apply, so it must come after the children are set up.
WorkspaceSourceStatus::WorkspaceSourceStatus(PelmCore::PelmCollection collection, QWidget *parent,
                                             std::function<QDateTime()> now)
    : QWidget(parent)
    , m_collection(collection)
    , m_now(std::move(now))
    , m_labelText(lineText(&labelFont, &BrandColors::muted, this))
    , m_timeSeparator(lineText(&separatorFont, &separatorColor, this))
    , m_timeText(lineText(&separatorFont, &BrandColors::subtle, this))
    , m_detailsLink(new DetailsLink(this))
    , m_popover(new Popover(
          m_detailsLink, [this] { setExpanded(false); }, this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *name = lineText(&nameFont, &BrandColors::subtle, this);
    name->setText(collection.displayName().toUpper());
    auto *separator = lineText(&separatorFont, &separatorColor, this);
    separator->setText(u"·"_s);
    m_timeSeparator->setText(u"·"_s);
    m_timeText->setToolTip(u"Last successful source check"_s);
    m_detailsLink->setText(u"Details"_s);
    // The accessible name stays the same while the visible text switches between "Details" and
    // "Hide details", and it says which source the link belongs to.
    m_detailsLink->setAccessibleName(detailsTitle());
    connect(m_detailsLink, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });

    // The dot is drawn in the left margin: it is no element of its own for accessibility.
    auto *layout = new QHBoxLayout(this);
    // Room for the dot and one spacing, 5 + 7 = 12, before the name.
    layout->setContentsMargins(int(statusDotSide) + statusElementSpacing, 0, 0, 0);
    layout->setSpacing(statusElementSpacing);
    layout->addWidget(name);
    layout->addWidget(separator);
    layout->addWidget(m_labelText);
    layout->addWidget(m_timeSeparator);
    layout->addWidget(m_timeText);
    // The stretch after it can shrink to nothing; this gap cannot, so the link keeps clear of the
    // text on a narrow line.
    layout->addSpacing(minimumGap);
    layout->addStretch(1);
    layout->addWidget(m_detailsLink);
    refresh();
}

void WorkspaceSourceStatus::setSnapshot(const std::optional<CollectionSnapshot> &snapshot)
{
    m_snapshot = snapshot;
    refresh();
}

void WorkspaceSourceStatus::setSyncing(bool syncing)
{
    m_syncing = syncing;
    refresh();
}

void WorkspaceSourceStatus::setShowsTimestamp(bool showsTimestamp)
{
    m_showsTimestamp = showsTimestamp;
    refresh();
}

// The one place that moves state into the child widgets. The evaluation is stored first, because
// the labels are filled from it and paintEvent compares against it.
void WorkspaceSourceStatus::refresh()
{
    m_shown = evaluate(m_now());
    m_labelText->setText(m_shown.label);
    // The dereferences rely on showsLastRead being true only when both the snapshot and its
    // updatedAt are present.
    m_timeText->setText(
        m_shown.showsLastRead
            ? MomentText::abbreviated(*m_snapshot->updatedAt, QTimeZone::systemTimeZone(), QLocale::system())
            : QString());
    m_timeSeparator->setVisible(m_shown.showsLastRead);
    m_timeText->setVisible(m_shown.showsLastRead);
    const bool details = hasDetails(m_snapshot);
    m_detailsLink->setVisible(details);
    // The popover hangs on the link: it goes when the link does.
    if (!details)
        setExpanded(false);
    else if (m_expanded)
        m_popover->setContent(detailsTitle(), detailsText(m_snapshot));
    // The dot is painted by this widget itself, so changes in the labels alone would not redraw
    // it.
    update();
}

// One clock value serves all three answers, so the label, the dot and the time cannot disagree
// about whether the snapshot is current.
WorkspaceSourceStatus::Evaluation WorkspaceSourceStatus::evaluate(const QDateTime &now) const
{
    return {label(m_snapshot, m_syncing, now), tone(m_snapshot, m_syncing, now),
            showsLastRead(m_snapshot, m_showsTimestamp, now)};
}

// The order of the tests decides the wording. Syncing changes the label only for a current
// snapshot; otherwise the line goes on naming what is known. A stale snapshot that also has an
// error reads "Last-known · refresh needed", since the stale test comes before the error test.
QString WorkspaceSourceStatus::label(const std::optional<CollectionSnapshot> &snapshot, bool syncing,
                                     const QDateTime &now)
{
    if (PelmCore::SourceFreshness::isCurrent(snapshot, now))
        return syncing ? u"Refreshing"_s : u"Checked"_s;
    if (!snapshot)
        return u"Not checked"_s;
    // A complete snapshot gets here only when it no longer counts as current, so it is worded like
    // a stale one.
    if (snapshot->stale || snapshot->complete)
        return u"Last-known · refresh needed"_s;
    // Incomplete but with records: what was read is worth showing as partial, even if an error
    // came with it.
    if (!snapshot->records.isEmpty())
        return u"Partial · results incomplete"_s;
    if (snapshot->error)
        return u"Unavailable · check connection"_s;
    // A snapshot with no records and no error says no more than having none.
    return u"Not checked"_s;
}

// Syncing wins over freshness, unlike in label(): during a new read after a failed one the dot is
// neutral while the text still says "Unavailable · check connection".
AppearanceColor WorkspaceSourceStatus::tone(const std::optional<CollectionSnapshot> &snapshot, bool syncing,
                                            const QDateTime &now)
{
    if (syncing)
        return BrandColors::subtle();
    return PelmCore::SourceFreshness::isCurrent(snapshot, now) ? PelmColor::ok() : PelmColor::warn();
}

// A current snapshot shows its time only when asked to, one that is not current shows it
// regardless. Without a snapshot or an updatedAt the answer is false, which refresh() depends on
// before it reads the time.
bool WorkspaceSourceStatus::showsLastRead(const std::optional<CollectionSnapshot> &snapshot,
                                          bool showsTimestamp, const QDateTime &now)
{
    return snapshot && snapshot->updatedAt &&
           (showsTimestamp || !PelmCore::SourceFreshness::isCurrent(snapshot, now));
}

// Independent of freshness and syncing: a current snapshot that carries an error still offers its
// details.
bool WorkspaceSourceStatus::hasDetails(const std::optional<CollectionSnapshot> &snapshot)
{
    return snapshot && snapshot->error;
}

QString WorkspaceSourceStatus::detailsText(const std::optional<CollectionSnapshot> &snapshot)
{
    return hasDetails(snapshot) ? *snapshot->error : u"No source error."_s;
}

QString WorkspaceSourceStatus::detailsTitle() const
{
    return m_collection.displayName() + u" source details"_s;
}

void WorkspaceSourceStatus::setExpanded(bool expanded)
{
    // Ends the loop between the two sides: hiding the popover calls back here with false, and by
    // then the flag is already false. For that reason the flag is set before hide().
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_detailsLink->setText(expanded ? u"Hide details"_s : u"Details"_s);
    m_detailsLink->updateGeometry();
    if (expanded) {
        // The order matters: setContent fixes the size, placePopover needs that size, and the
        // popover is shown only once it is in position.
        m_popover->setContent(detailsTitle(), detailsText(m_snapshot));
        placePopover();
        m_popover->show();
    } else {
        m_popover->hide();
    }
}

// Below the link and centred on it, kept on the link's screen; above it where there is no room.
void WorkspaceSourceStatus::placePopover()
{
    // In global coordinates, since the popover is a window of its own.
    const QRect link(m_detailsLink->mapToGlobal(QPoint()), m_detailsLink->size());
    const QSize size = m_popover->size();
    QPoint position(link.center().x() - size.width() / 2, link.bottom() + popoverOffset);
    const QScreen *screen = m_detailsLink->screen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        // With the link from 988 to 1000, a popover 300 high and a screen ending at 1039, the
        // lower place would reach 1000 + 6 + 300 = 1306, so the top moves to 988 - 6 - 300 = 682.
        if (position.y() + size.height() > available.bottom())
            position.setY(link.top() - popoverOffset - size.height());
        // A link centred at 150 would put the left edge at 150 - 200 = -50; on a screen starting
        // at 0 it becomes 0. The inner max keeps the upper bound from falling below the lower one
        // on a screen narrower than the popover, which std::clamp does not allow.
        position.setX(std::clamp(position.x(), available.left(),
                                 std::max(available.left(), available.right() - size.width())));
        // Applied last, so that when neither side has room the top, with the title and Close,
        // stays on the screen and the bottom is what runs over.
        position.setY(std::max(position.y(), available.top()));
    }
    m_popover->move(position);
}

QSize WorkspaceSourceStatus::sizeHint() const
{
    // The layout knows nothing of the dot, so the height is kept at 5 or more for it; its width is
    // already in the left margin.
    return layout()->sizeHint().expandedTo(QSize(0, int(statusDotSide)));
}

QSize WorkspaceSourceStatus::minimumSizeHint() const
{
    return layout()->minimumSize().expandedTo(QSize(0, int(statusDotSide)));
}

void WorkspaceSourceStatus::paintEvent(QPaintEvent *)
{
    // A repaint is an evaluation: once the clock has moved the line on, show the new state (after
    // this paint, as it may change the layout).
    const Evaluation current = evaluate(m_now());
    // The queued refresh() stores the new evaluation and asks for another paint, which then finds
    // the two equal and queues nothing more.
    if (!(current == m_shown))
        QMetaObject::invokeMethod(this, &WorkspaceSourceStatus::refresh, Qt::QueuedConnection);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Uses the fresh evaluation, so the dot can change one paint before the text does.
    painter.setBrush(current.tone.resolved(*this));
    painter.drawEllipse(QRectF(0, (height() - statusDotSide) / 2, statusDotSide, statusDotSide));
}

} // namespace Pelmora
