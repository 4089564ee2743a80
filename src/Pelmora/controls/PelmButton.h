#pragma once

#include "Pelmora/controls/PelmButtonStyle.h"

#include <QAbstractButton>
#include <QFont>

#include <optional>

namespace Pelmora {

// A push button drawn in one of the design system's styles. The caller gives the label, an
// optional symbol before it, the action, the enabled state and any shortcut, tool tip or
// identifier; the text is never read as markup.
class PelmButton final : public QAbstractButton {
    Q_OBJECT

public:
    PelmButton(PelmButtonStyle style, const QString &text, QWidget *parent = nullptr);

    PelmButtonStyle buttonStyle() const { return m_style; }
    QString symbol() const { return m_symbol; }
    // A symbol name drawn before the label; empty for none.
    void setSymbol(const QString &symbol);
    // A face other than the style's own, for link buttons set in running text.
    void setLabelFont(const QFont &font);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFont labelFont() const;
    qreal horizontalPadding() const;
    qreal contentWidth() const;

    PelmButtonStyle m_style;
    QString m_symbol;
    std::optional<QFont> m_labelFont;
};

} // namespace Pelmora
