#pragma once

#include <QWidget>

class QAbstractButton;
class QLineEdit;

namespace Pelmora {

// The one-line search field of the application: a magnifying glass, a plain text field over the
// owner's search text, and a clear button while there is text or the search shortcut's hint while
// there is none. The owner keeps the text (setText when it changes elsewhere, textEdited when the
// user changes it) and asks for keyboard focus through a request counter.
class WorkspaceSearch final : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceSearch(const QString &prompt, QWidget *parent = nullptr);

    QString prompt() const { return m_prompt; }
    QString text() const;
    // Shows `text` without reporting it back as an edit.
    void setText(const QString &text);

    qint64 focusRequest() const { return m_focusRequest; }
    // The owner's current counter value: a change takes focus; so does a value of 1 or more when
    // the field comes on screen, so a request made before the field existed is not lost.
    void setFocusRequest(qint64 request);

    // Whether the text field has keyboard focus: the icon and outline follow it.
    bool focused() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user typed or cleared: the owner stores `text`. The field neither trims nor submits it.
    void textEdited(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeFocus();
    void clear();
    void showTrailingControl();
    void applyFieldLook();

    QString m_prompt;
    qint64 m_focusRequest = 0;
    QLineEdit *m_field;
    QAbstractButton *m_clearButton;
    QWidget *m_hint;
};

} // namespace Pelmora
