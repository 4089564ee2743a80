#pragma once

#include <QWidget>

#include <optional>

namespace Pelmora {

// A record's priority: a flag (an exclamation mark for P0) and the priority text in its tone.
// An absent priority, or "Unspecified", draws nothing and takes no room.
class PelmPriority final : public QWidget {
    Q_OBJECT

public:
    explicit PelmPriority(const std::optional<QString> &priority, QWidget *parent = nullptr);

    std::optional<QString> priority() const { return m_priority; }
    void setPriority(const std::optional<QString> &priority);
    // Whether anything is drawn.
    bool isShown() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> m_priority;
};

} // namespace Pelmora
