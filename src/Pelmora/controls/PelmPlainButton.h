#pragma once

#include "Pelmora/design/AppearanceColor.h"

#include <QAbstractButton>
#include <QFont>

#include <functional>

namespace Pelmora {

// A button that is only its label: text in a given face and brand pair, no fill, frame or
// underline; dimmed while pressed or disabled.
class PelmPlainButton final : public QAbstractButton {
    Q_OBJECT

public:
    using Color = std::function<AppearanceColor()>;

    PelmPlainButton(const QString &text, const QFont &font, Color color, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFont m_font;
    Color m_color;
};

} // namespace Pelmora
