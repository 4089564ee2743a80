#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace Pelmora {

// A multi-line field of the editor's form on the raised pair in a rounded outline, as high as its
// least height. The text is plain, pasted markup included; Tab moves on rather than typing a tab.
class EditorTextArea final : public QWidget {
    Q_OBJECT

public:
    // `name`: what assistive technology hears. `minimumHeight`: the least the field shows.
    EditorTextArea(const QString &name, int minimumHeight, QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }
    // As high as the least it shows; longer text scrolls inside.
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
    bool m_setting = false;
};

} // namespace Pelmora
