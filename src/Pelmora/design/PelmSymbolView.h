#pragma once

#include "Pelmora/design/AppearanceColor.h"

#include <QFont>
#include <QWidget>

#include <functional>

namespace Pelmora {

// One symbol beside text of a given size, in a brand pair resolved at paint time. Decorative: it
// takes no focus and says nothing to assistive technology.
class PelmSymbolView final : public QWidget {
    Q_OBJECT

public:
    using Color = std::function<AppearanceColor()>;

    PelmSymbolView(const QString &symbol, qreal pointSize, Color color, QFont::Weight weight = QFont::Normal,
                   QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    qreal m_pointSize;
    Color m_color;
    QFont::Weight m_weight;
};

} // namespace Pelmora
