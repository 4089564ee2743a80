#pragma once

#include "Pelmora/design/AppearanceColor.h"

#include <QWidget>

#include <functional>

namespace Pelmora {

// One line of plain text in a design-system face and a brand pair, both read whenever it is
// drawn, cut short where it does not fit inside the contents margins. Its accessible name is the
// whole text.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    using Font = std::function<QFont()>;
    using Color = std::function<AppearanceColor()>;

    ElidedLabel(Font font, Color color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Leading or trailing edge, and top or vertically centred: leading and top unless set.
    void setAlignment(Qt::Alignment alignment);
    void setElideMode(Qt::TextElideMode mode);
    // The text as it fits the current width.
    QString fittedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Font m_font;
    Color m_color;
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};

} // namespace Pelmora
