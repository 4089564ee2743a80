#pragma once

#include "Pelmora/design/AppearanceColor.h"

#include <QLabel>

#include <functional>

namespace Pelmora {

// Plain text in a design-system face and a brand pair, recoloured whenever the appearance or the
// brand changes. Outside text is never read as markup.
class PelmLabel final : public QLabel {
    Q_OBJECT

public:
    using Color = std::function<AppearanceColor()>;

    PelmLabel(const QString &text, const QFont &font, Color color, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColor();

    Color m_color;
    bool m_applying = false;
};

} // namespace Pelmora
