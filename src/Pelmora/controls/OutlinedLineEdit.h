#pragma once

#include <QFont>
#include <QLineEdit>

namespace Pelmora {

// A single-line field on the raised pair in a rounded outline that darkens while it has the
// keyboard and dims while disabled. The text is plain.
class OutlinedLineEdit : public QLineEdit {
    Q_OBJECT

public:
    struct Look {
        int height;
        int sideInset;
        QFont font;
        // The outline's strength without the keyboard; with it the outline is always 0.6.
        qreal idleOutline;
    };

    // The look of a form's one-line fields, as tall as its pickers and date fields.
    static Look formLook();

    explicit OutlinedLineEdit(const Look &look, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors();

    int m_height;
    qreal m_idleOutline;
    bool m_applying = false;
};

} // namespace Pelmora
