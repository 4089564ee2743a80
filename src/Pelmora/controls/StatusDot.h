#pragma once

#include "Pelmora/design/AppearanceColor.h"

#include <QWidget>

namespace Pelmora {

// A filled 6-point circle in a status tone.
class StatusDot final : public QWidget {
    Q_OBJECT

public:
    explicit StatusDot(QWidget *parent = nullptr);

    const AppearanceColor &tone() const { return m_tone; }
    void setTone(const AppearanceColor &tone);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppearanceColor m_tone{QColor(), QColor()};
};

} // namespace Pelmora
