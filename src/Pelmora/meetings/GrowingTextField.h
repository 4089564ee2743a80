#pragma once

#include <QPlainTextEdit>

namespace Pelmora {

// A text field that grows downward with its text from one line to at most `maximumLines`, then
// scrolls. Tab moves on to the next control, as in a one-line field.
class GrowingTextField final : public QPlainTextEdit {
    Q_OBJECT

public:
    GrowingTextField(const QString &label, int maximumLines, QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int m_maximumLines;
};

} // namespace Pelmora
