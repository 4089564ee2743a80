#include "Pelmora/design/AppearanceColor.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace Pelmora {

namespace {

// The built-in brand's ink, shown for any colour text that cannot be read.
constexpr quint32 fallbackRGB = 0x16181D;

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Reads the six digits the way an unsigned base-16 conversion does: a leading plus sign is
// allowed before the five digits that follow it, a leading minus sign only before a zero.
std::optional<quint32> readDigits(const QString &digits)
{
    QStringView number = digits;
    bool negative = false;
    if (number.startsWith(u'+') || number.startsWith(u'-')) {
        negative = number.startsWith(u'-');
        number = number.mid(1);
    }
    if (number.isEmpty())
        return std::nullopt;
    for (const QChar c : number) {
        if (!isHexDigit(c))
            return std::nullopt;
    }
    const quint32 value = number.toUInt(nullptr, 16);
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

QColor brandRGB(QStringView text)
{
    QString digits = text.trimmed().toString();
    digits.remove(u'#');
    const std::optional<quint32> value = digits.size() == 6 ? readDigits(digits) : std::nullopt;
    return QColor::fromRgb(value.value_or(fallbackRGB));
}

} // namespace

AppearanceColor::AppearanceColor(const QColor &light, const QColor &dark)
    : m_light(light)
    , m_dark(dark)
{}

AppearanceColor::AppearanceColor(quint32 light, quint32 dark)
    : m_light(QColor::fromRgb(light & 0xFFFFFF))
    , m_dark(QColor::fromRgb(dark & 0xFFFFFF))
{}

AppearanceColor AppearanceColor::fromHex(QStringView lightHex, QStringView darkHex)
{
    return AppearanceColor(brandRGB(lightHex), brandRGB(darkHex));
}

QColor AppearanceColor::resolved(ColorScheme scheme) const
{
    return scheme == ColorScheme::dark ? m_dark : m_light;
}

QColor AppearanceColor::resolved(const QPalette &palette) const
{
    return resolved(colorScheme(palette));
}

QColor AppearanceColor::resolved(const QWidget &widget) const
{
    return resolved(colorScheme(widget));
}

AppearanceColor AppearanceColor::opacity(qreal factor) const
{
    QColor light = m_light;
    QColor dark = m_dark;
    light.setAlphaF(light.alphaF() * factor);
    dark.setAlphaF(dark.alphaF() * factor);
    return AppearanceColor(light, dark);
}

} // namespace Pelmora
