#pragma once

#include <QWidget>

namespace Pelmora {

// The assistant's mark: an ink disc with the sparkles symbol in the ground pair.
class AssistantAvatar final : public QWidget {
    Q_OBJECT

public:
    explicit AssistantAvatar(int side, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(m_side, m_side); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_side;
};

} // namespace Pelmora
