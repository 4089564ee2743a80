#pragma once

#include <QPlainTextEdit>

namespace Pelmora {

// A text field that grows downward with its text from one line to at most `maximumLines`, then
// scrolls, drawn as the forms' one-line fields are: on the raised pair in a rounded outline that
// darkens while it has the keyboard. Tab moves on to the next control, as in a one-line field.
class GrowingTextField final : public QPlainTextEdit {
    Q_OBJECT

public:
    GrowingTextField(const QString &label, int maximumLines, QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_maximumLines;
};

} // namespace Pelmora
