#pragma once

#include <QAbstractButton>

namespace Pelmora {

// A suggested question of the empty conversation: the question and an outward arrow on a raised,
// outlined row that is its own hit area.
class AssistantPromptButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit AssistantPromptButton(const QString &question, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
