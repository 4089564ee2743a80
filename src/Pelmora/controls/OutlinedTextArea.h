#pragma once

#include <QMargins>
#include <QSizePolicy>
#include <QWidget>

class QPlainTextEdit;

namespace Pelmora {

// A multi-line field on the raised pair in a rounded outline that darkens while it has the
// keyboard. The text is plain, pasted markup included; Tab moves on rather than typing a tab.
class OutlinedTextArea final : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QMargins margins;
        qreal fontSize;
        qreal cornerRadius;
        // Fixed keeps the field at its least height, longer text scrolling inside; Expanding lets
        // it take the room its layout gives.
        QSizePolicy::Policy vertical;
    };

    // `name`: what assistive technology hears. `minimumHeight`: the least the field shows.
    OutlinedTextArea(const QString &name, int minimumHeight, const Look &look, QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }
    QSize sizeHint() const override { return QSize(200, minimumHeight()); }
    QString text() const;
    // Replaces the text without reporting an edit; the same text leaves the caret alone.
    void setText(const QString &text);

Q_SIGNALS:
    // The user changed the text.
    void edited(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors();

    QPlainTextEdit *m_editor;
    qreal m_cornerRadius;
    bool m_setting = false;
};

} // namespace Pelmora
