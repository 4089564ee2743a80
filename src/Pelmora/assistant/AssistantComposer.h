#pragma once

#include <QPlainTextEdit>
#include <QWidget>

namespace Pelmora {

class AssistantModel;
class PelmButton;

// The question field: plain text, growing from one to five lines before it scrolls. Return asks
// (Shift+Return starts a new line), Ctrl+Return acts as the send button does; what is typed is the
// assistant's `input` at every keystroke.
class AssistantQuestionField final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit AssistantQuestionField(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Return: ask what is typed.
    void submitted();
    // Ctrl+Return: the send button's action, send or stop.
    void commanded();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColors();
    int heightForLines(int lines) const;
};

// The composer below the conversation: the field, the send button that becomes a stop button while
// a request runs (Ctrl+Return either way), and the caption. It keeps nothing: the text is the
// assistant's `input` and the button follows its `busy`.
class AssistantComposer final : public QWidget {
    Q_OBJECT

public:
    explicit AssistantComposer(AssistantModel &assistant, QWidget *parent = nullptr);

    AssistantQuestionField *field() const { return m_field; }
    PelmButton *sendButton() const { return m_send; }
    void sync();

private:
    void act();

    AssistantModel &m_assistant;
    AssistantQuestionField *m_field;
    PelmButton *m_send;
};

} // namespace Pelmora
