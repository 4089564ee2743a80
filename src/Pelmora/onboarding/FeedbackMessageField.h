#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace Pelmora {

// The multi-line feedback message on the raised pair in a rounded outline, at least 150 points
// high. The text is taken as plain text, pasted markup included.
class FeedbackMessageField final : public QWidget {
    Q_OBJECT

public:
    explicit FeedbackMessageField(QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }
    QString text() const;

Q_SIGNALS:
    void textChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors();

    QPlainTextEdit *m_editor;
};

} // namespace Pelmora
