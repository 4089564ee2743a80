#pragma once

#include <QWidget>

namespace Pelmora {

// A surface for a page's content: a filled rounded rectangle behind the content and a faint
// outline over it, in the brand's pairs. Callers give the card a layout with their own spacing;
// nothing is added inside and nothing is clipped.
class PelmCard : public QWidget {
    Q_OBJECT

public:
    // Every card of the application uses radius 12 on the raised fill; `elevated` false puts it on
    // the ground pair instead.
    explicit PelmCard(QWidget *parent = nullptr, qreal radius = 12, bool elevated = true);

    qreal radius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    qreal m_radius;
    bool m_elevated;
    // Draws the outline above the content; kept on top of every other child.
    QWidget *m_outline;
};

} // namespace Pelmora
