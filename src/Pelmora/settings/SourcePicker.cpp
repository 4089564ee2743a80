#include "Pelmora/settings/SourcePicker.h"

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

QString noChoiceLabel()
{
    return u"Select a data source…"_s;
}

} // namespace

SourcePicker::SourcePicker(QWidget *parent)
    : QComboBox(parent)
{
    setFont(PelmFont::sans(11.5, QFont::Normal));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    addItem(noChoiceLabel(), QString());
    connect(this, &QComboBox::activated, this,
            [this](int index) { Q_EMIT valueChosen(itemData(index).toString()); });
    applyColors();
}

void SourcePicker::setOptions(const QList<std::pair<QString, QString>> &options)
{
    const QString kept = value();
    const QSignalBlocker quiet(this);
    clear();
    addItem(noChoiceLabel(), QString());
    for (const auto &[label, optionValue] : options)
        addItem(label, optionValue);
    setValue(kept);
}

QString SourcePicker::value() const
{
    return currentData().toString();
}

void SourcePicker::setValue(const QString &value)
{
    const QSignalBlocker quiet(this);
    // An unnamed choice stands only while it is the selection.
    for (int index = count() - 1; index > 0; --index) {
        if (itemText(index).isEmpty() && itemData(index).toString() != value)
            removeItem(index);
    }
    const int found = findData(value);
    if (found >= 0) {
        setCurrentIndex(found);
        return;
    }
    // A stored choice the load did not return stays chosen, unnamed, until the user picks again.
    addItem(QString(), value);
    setCurrentIndex(count() - 1);
}

QSize SourcePicker::sizeHint() const
{
    return QSize(240, pickerHeight);
}

QSize SourcePicker::minimumSizeHint() const
{
    return QSize(120, pickerHeight);
}

void SourcePicker::paintEvent(QPaintEvent *)
{
    applyColors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    ContinuousRoundedRect::paintOutlined(painter, box, cornerRadius, BrandColors::raised().resolved(*this),
                                         BrandColors::ink().opacity(0.22).resolved(*this));

    const QColor ink = BrandColors::ink().resolved(*this);
    const bool chosen = !value().isEmpty();
    painter.setPen(chosen ? ink : BrandColors::muted().resolved(*this));
    painter.setFont(font());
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
void SourcePicker::applyColors()
{
    QPalette colors = palette();
    colors.setColor(QPalette::Base, BrandColors::raised().resolved(*this));
    colors.setColor(QPalette::Text, BrandColors::ink().resolved(*this));
    colors.setColor(QPalette::Window, BrandColors::raised().resolved(*this));
    colors.setColor(QPalette::WindowText, BrandColors::ink().resolved(*this));
    colors.setColor(QPalette::ButtonText, BrandColors::ink().resolved(*this));
    if (colors != palette())
        setPalette(colors);
}

} // namespace Pelmora
