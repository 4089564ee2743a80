#pragma once

#include <QLineEdit>

namespace Pelmora {

// The single-line title field of the editor's form, on the raised pair in a rounded outline that
// darkens while it has the keyboard. The text is plain.
class EditorTitleField final : public QLineEdit {
    Q_OBJECT

public:
    explicit EditorTitleField(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors();

    bool m_applying = false;
};

} // namespace Pelmora
