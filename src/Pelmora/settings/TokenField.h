#pragma once

#include <QLineEdit>

namespace Pelmora {

// The masked field a Notion integration token is pasted into: the text is never shown, copied
// or dragged out, and Return does nothing. Drawn on the raised pair with a faint outline, 34
// points high.
class TokenField final : public QLineEdit {
    Q_OBJECT

public:
    explicit TokenField(QWidget *parent = nullptr);

    // The placeholder, which also names the field to assistive technology.
    void setPrompt(const QString &prompt);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors();

    bool m_applying = false;
};

} // namespace Pelmora
