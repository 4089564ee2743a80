#pragma once

#include <QAbstractButton>

namespace Pelmora {

// The sidebar's "Find anything" field-like button: a magnifying glass, the label and the
// shortcut hint on a raised, outlined shape. The caller gives the action and the enabled state.
class SidebarFindButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit SidebarFindButton(QWidget *parent = nullptr);

    // The shortcut as the platform writes it, drawn at the trailing edge.
    QString hint() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
