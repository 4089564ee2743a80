/*
 * Draws a rounded search row around a frameless QLineEdit and keeps its trailing control, colours
 * and focus look in step with that field. Typing goes out through textEdited, while text set by
 * the owner only switches the trailing control. The outline and icon belong to the row, not the
 * field, so an event filter repaints the row when the field gains or loses focus. Focus requests
 * are remembered as a number, acted on at once when the row is visible and otherwise when it is
 * next shown.
 */
#include "Pelmora/controls/WorkspaceSearch.h"

#include "Pelmora/controls/WorkspaceShortcuts.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr int rowHeight = 34;
constexpr int sideMargin = 11;
constexpr int elementSpacing = 9;
constexpr qreal searchCornerRadius = 8;
constexpr qreal iconPointSize = 12;
constexpr int clearButtonSide = 24;

QFont fieldFont()
{
    return PelmFont::sans(12, QFont::Normal);
}

QFont hintFont()
{
    return PelmFont::mono(10, QFont::Normal);
}

// Shared by the clear symbol and the shortcut hint, which take turns in the same place.
AppearanceColor trailingColor()
{
    return BrandColors::subtle().opacity(0.8);
}

// The clear button: the symbol alone, with the whole square clickable.
class ClearButton final : public QAbstractButton {
public:
    explicit ClearButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(clearButtonSide, clearButtonSide);
        // Reached by Tab but not focused by a click, so a press does not pull focus out of the
        // text field.
        setFocusPolicy(Qt::TabFocus);
        // Without this the button would inherit the row's text cursor.
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = PelmIcons::side(iconPointSize);
        const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
        PelmIcons::paint(painter, box, u"xmark.circle.fill"_s, trailingColor().resolved(*this));
        // Half the side as the radius, 24 / 2 = 12, makes the ring a circle.
        if (FocusRing::shows(*this))
            FocusRing::paint(painter, *this, clearButtonSide / 2.0);
    }
};

// The search command's shortcut, named where the clear button stands when there is no text.
class ShortcutHint final : public QWidget {
public:
    explicit ShortcutHint(QWidget *parent)
        : QWidget(parent)
    {
        // Fixed in both directions, the hint gets exactly its sizeHint from the layout, so that
        // size must hold the whole text.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QString text() const { return WorkspaceShortcuts::text(WorkspaceShortcuts::search()); }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(hintFont());
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height())));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFont font = hintFont();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(trailingColor().resolved(*this));
        // drawText takes the baseline, not the top: with a height of 20, a font height of 14 and
        // an ascent of 11, the text is centred by a baseline at 3 + 11 = 14.
        painter.drawText(QPointF(0, (height() - metrics.height()) / 2 + metrics.ascent()), text());
    }
};

} // namespace

WorkspaceSearch::WorkspaceSearch(const QString &prompt, QWidget *parent)
    : QWidget(parent)
    , m_prompt(prompt)
    , m_field(new QLineEdit(this))
    , m_clearButton(new ClearButton(this))
    , m_hint(new ShortcutHint(this))
{
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);

    m_field->setObjectName(u"workspace-search"_s);
    m_field->setAccessibleName(prompt);
    m_field->setPlaceholderText(prompt);
    m_field->setFrame(false);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Focus belongs to the field but is shown by the row around it; the filter tells the row when
    // to repaint.
    m_field->installEventFilter(this);
    // Calling setFocus on the row lands in the field.
    setFocusProxy(m_field);

    m_clearButton->setObjectName(u"clear-search"_s);
    m_clearButton->setAccessibleName(u"Clear search"_s);
    m_clearButton->setToolTip(u"Clear search"_s);

    // Room at the left for the magnifying glass, drawn with the outline.
    auto *layout = new QHBoxLayout(this);
    // The field starts one spacing after the icon. paintEvent draws the icon from sideMargin with
    // the same side, so the two must change together.
    const int iconRoom = int(std::ceil(PelmIcons::side(iconPointSize))) + elementSpacing;
    layout->setContentsMargins(sideMargin + iconRoom, 0, sideMargin, 0);
    layout->setSpacing(elementSpacing);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_clearButton);
    layout->addWidget(m_hint);

    // textEdited fires for the user's edits only, textChanged for setText and clear as well. The
    // owner hears the first; the trailing control needs the second.
    connect(m_field, &QLineEdit::textEdited, this, &WorkspaceSearch::textEdited);
    connect(m_field, &QLineEdit::textChanged, this, &WorkspaceSearch::showTrailingControl);
    connect(m_clearButton, &QAbstractButton::clicked, this, &WorkspaceSearch::clear);
    applyFieldLook();
    showTrailingControl();
}

QString WorkspaceSearch::text() const
{
    return m_field->text();
}

void WorkspaceSearch::setText(const QString &text)
{
    // Setting equal text would still move the cursor to the end, which would disturb typing when
    // the owner hands back the text it was just given.
    if (m_field->text() != text)
        m_field->setText(text);
}

void WorkspaceSearch::setFocusRequest(qint64 request)
{
    // Compared for change, not for growth: going from 0 to 1 takes focus, a second 1 does nothing,
    // and a lower number counts as a new request.
    if (request == m_focusRequest)
        return;
    m_focusRequest = request;
    // A field off screen takes the request when it comes on screen.
    if (isVisible())
        takeFocus();
}

bool WorkspaceSearch::focused() const
{
    return m_field->hasFocus();
}

QSize WorkspaceSearch::sizeHint() const
{
    return QSize(std::max(240, layout()->sizeHint().width()), rowHeight);
}

void WorkspaceSearch::takeFocus()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

void WorkspaceSearch::clear()
{
    // QLineEdit reports this as textChanged only, which swaps the clear button for the hint; the
    // owner has to be told by the explicit signal below.
    m_field->clear();
    Q_EMIT textEdited(QString());
    takeFocus();
}

void WorkspaceSearch::showTrailingControl()
{
    // Not trimmed: a single space counts as text and shows the clear button.
    const bool hasText = !m_field->text().isEmpty();
    m_clearButton->setVisible(hasText);
    m_hint->setVisible(!hasText);
}

// QLineEdit draws from its palette: the brand pairs are resolved into it whenever the row is
// drawn, so a theme or appearance change reaches the text as it does the outline.
void WorkspaceSearch::applyFieldLook()
{
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, BrandColors::ink().resolved(*this));
    palette.setColor(QPalette::PlaceholderText, BrandColors::subtle().resolved(*this));
    // Runs inside paintEvent, and setting a palette or font schedules another paint; the
    // comparisons end that cycle once the look is in place.
    if (palette != m_field->palette())
        m_field->setPalette(palette);
    const QFont font = fieldFont();
    if (font != m_field->font())
        m_field->setFont(font);
}

void WorkspaceSearch::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Coming on screen after any request was made: the request may predate this field.
    if (!event->spontaneous() && m_focusRequest >= 1)
        takeFocus();
}

void WorkspaceSearch::paintEvent(QPaintEvent *)
{
    applyFieldLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool hasFocus = focused();
    const qreal lineWidth = hasFocus ? 1.5 : 1.0;
    // The outline is centred on the edge of the shape; the shape keeps it inside the widget.
    const qreal inset = lineWidth / 2;
    // With focus the line is 1.5 wide, so the shape is inset by 0.75 and the stroke reaches from 0
    // to 1.5, just inside the widget's edge.
    const QPainterPath shape = ContinuousRoundedRect::path(
        QRectF(rect()).adjusted(inset, inset, -inset, -inset), searchCornerRadius);
    painter.fillPath(shape, BrandColors::raised().resolved(*this));
    QPen outline(BrandColors::ink().opacity(hasFocus ? 1.0 : 0.22).resolved(*this), lineWidth, Qt::SolidLine,
                 Qt::FlatCap, Qt::MiterJoin);
    outline.setMiterLimit(10);
    painter.strokePath(shape, outline);

    const qreal side = PelmIcons::side(iconPointSize);
    const QRectF iconBox(sideMargin, (height() - side) / 2, side, side);
    const AppearanceColor iconColor = hasFocus ? BrandColors::ink() : BrandColors::subtle();
    PelmIcons::paint(painter, iconBox, u"magnifyingglass"_s, iconColor.resolved(*this), QFont::Medium);
}

void WorkspaceSearch::mousePressEvent(QMouseEvent *event)
{
    // A click on the icon or the margins is a click into the field.
    m_field->setFocus(Qt::MouseFocusReason);
    // The hint does not handle presses, so a click on it arrives here too.
    event->accept();
}

bool WorkspaceSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The filter only watches: the event still reaches the field.
    return QWidget::eventFilter(watched, event);
}

} // namespace Pelmora
