#pragma once

#include <QListView>
#include <QTimer>

#include <functional>

namespace Pelmora {

class AssistantMessageDelegate;
class AssistantMessageList;

// The conversation list: one lazily laid-out list over the messages, the busy row and the error
// line. A click on an answer's copy button puts the answer's Markdown on the clipboard, as Ctrl+C
// does for the answer that has the keyboard; a click on a link hands its address to `openLink`,
// which alone decides whether anything opens. When the number of messages changes the list scrolls
// to the last one.
class AssistantConversationView final : public QListView {
    Q_OBJECT

public:
    using OpenLink = std::function<void(const QString &address)>;

    AssistantConversationView(AssistantMessageList &messages, OpenLink openLink, QWidget *parent = nullptr);

    AssistantMessageDelegate &delegate() const { return *m_delegate; }
    // Copies the answer of `row` as written; other rows copy nothing.
    void copyAnswer(int row) const;
    // Acts on a click at `point` of the viewport, as a mouse release there would.
    void activate(const QPoint &point);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void messagesChanged();

    AssistantMessageList &m_messages;
    AssistantMessageDelegate *m_delegate;
    OpenLink m_openLink;
    QTimer m_spinner;
    int m_step = 0;
    qsizetype m_messageCount = 0;
};

} // namespace Pelmora
