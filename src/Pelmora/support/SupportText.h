#pragma once

#include "Pelmora/design/AppearanceColor.h"

#include <QTextEdit>

#include <functional>

namespace Pelmora {

// Outside text shown verbatim: read-only, selectable with the mouse and the keyboard, and as tall
// as its text at the width it is given, wrapping at word boundaries or, for a word longer than the
// line, anywhere, so no text widens the pane around it. Nothing in it is read as markup and
// nothing in it is a link.
class SupportText final : public QTextEdit {
    Q_OBJECT

public:
    using Color = std::function<AppearanceColor()>;

    SupportText(const QString &text, const QFont &font, Color color, QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor();

    Color m_color;
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
};

} // namespace Pelmora
