#pragma once

#include "Pelmora/design/ColorScheme.h"

#include <QColor>
#include <QStringView>

namespace Pelmora {

// One colour for each appearance, resolved when it is drawn: views keep the pair and ask for the
// member of the appearance in force at paint time, so a switch recolours without a rebuild.
class AppearanceColor final {
public:
    AppearanceColor(const QColor &light, const QColor &dark);
    // Two 24-bit colours, red in bits 16 to 23, green in 8 to 15, blue in 0 to 7.
    AppearanceColor(quint32 light, quint32 dark);
    // Two "#RRGGBB" texts of the brand theme; a text that cannot be read gives #16181D for its
    // side only, without a report.
    static AppearanceColor fromHex(QStringView lightHex, QStringView darkHex);

    QColor light() const { return m_light; }
    QColor dark() const { return m_dark; }
    QColor resolved(ColorScheme scheme) const;
    QColor resolved(const QPalette &palette) const;
    QColor resolved(const QWidget &widget) const;
    // Both members with their opacity multiplied by `factor`.
    AppearanceColor opacity(qreal factor) const;

    friend bool operator==(const AppearanceColor &, const AppearanceColor &) = default;

private:
    QColor m_light;
    QColor m_dark;
};

} // namespace Pelmora
