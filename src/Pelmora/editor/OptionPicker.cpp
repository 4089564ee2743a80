/*
 * Fills a combo box whose items carry their value as data beside the label, and paints its closed
 * face in place of the style's. The caller sets the list and value through setChoices without a
 * signal; a pick by the user comes back as valuePicked. The popup stays QComboBox's own and takes
 * its colours from the palette.
 */
#include "Pelmora/editor/OptionPicker.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmFont.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr int pickerHeight = 28;
constexpr qreal cornerRadius = 7;
constexpr int sideInset = 10;
constexpr int chevronRoom = 18;

} // namespace

OptionPicker::OptionPicker(QWidget *parent)
    : QComboBox(parent)
{
    setFont(PelmFont::sans(12, QFont::Normal));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // QComboBox emits activated for a user's choice, even of the entry already current, and not
    // for an index set in code.
    connect(this, &QComboBox::activated, this,
            [this](int index) { Q_EMIT valuePicked(itemData(index).toString()); });
    applyColors();
}

void OptionPicker::setChoices(const QStringList &options, bool offersUnspecified, const QString &value)
{
    // Clearing and refilling moves the current index several times; the blocker keeps those steps
    // from listeners until the function returns.
    const QSignalBlocker quiet(this);
    clear();
    if (offersUnspecified)
        addItem(u"Unspecified"_s, QString());
    for (const QString &option : options)
        addItem(option, option);
    // A value missing from the list is added at the end rather than dropped, so showing a record
    // does not alter it. With options "A" and "B" and the value "C", the new entry lands at index
    // 2, which is count() - 1.
    int found = findData(value);
    if (found < 0) {
        addItem(value.isEmpty() ? u"Unspecified"_s : value, value);
        found = count() - 1;
    }
    setCurrentIndex(found);
}

QString OptionPicker::value() const
{
    return currentData().toString();
}

QSize OptionPicker::sizeHint() const
{
    return QSize(180, pickerHeight);
}

QSize OptionPicker::minimumSizeHint() const
{
    return QSize(100, pickerHeight);
}

void OptionPicker::paintEvent(QPaintEvent *)
{
    applyColors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.55);
    ContinuousRoundedRect::paintOutlined(painter, QRectF(rect()), cornerRadius,
                                         BrandColors::raised().resolved(*this),
                                         BrandColors::ink().opacity(0.22).resolved(*this));

    // The colour follows the value, not the label: "Unspecified" has text to show but an empty
    // value, so it is drawn muted.
    painter.setPen(value().isEmpty() ? BrandColors::muted().resolved(*this)
                                     : BrandColors::ink().resolved(*this));
    painter.setFont(font());
    // At a width of 180 the text runs from 10 to 152, leaving 142 for eliding. The chevron is
    // centred on 164 and reaches 3 to each side, so the two cannot meet.
    const QRect textBox = rect().adjusted(sideInset, 0, -(sideInset + chevronRoom), 0);
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, textBox.width()));

    // An up-and-down chevron, as a menu picker shows.
    const qreal x = width() - sideInset - 6;
    const qreal y = height() / 2.0;
    QPainterPath chevron;
    chevron.moveTo(x - 3, y - 1.5);
    chevron.lineTo(x, y - 4.5);
    chevron.lineTo(x + 3, y - 1.5);
    chevron.moveTo(x - 3, y + 1.5);
    chevron.lineTo(x, y + 4.5);
    chevron.lineTo(x + 3, y + 1.5);
    painter.setPen(
        QPen(BrandColors::muted().resolved(*this), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);

    if (FocusRing::shows(*this))
        FocusRing::paint(painter, *this, cornerRadius);
}

// The popup list draws from the palette: the brand pairs are put there on every paint.
void OptionPicker::applyColors()
{
    QPalette colors = palette();
    colors.setColor(QPalette::Base, BrandColors::raised().resolved(*this));
    colors.setColor(QPalette::Text, BrandColors::ink().resolved(*this));
    colors.setColor(QPalette::Window, BrandColors::raised().resolved(*this));
    colors.setColor(QPalette::WindowText, BrandColors::ink().resolved(*this));
    colors.setColor(QPalette::ButtonText, BrandColors::ink().resolved(*this));
    // This runs within a paint, so the palette is set only when a colour has changed; setting it
    // asks for a repaint.
    if (colors != palette())
        setPalette(colors);
}

} // namespace Pelmora
