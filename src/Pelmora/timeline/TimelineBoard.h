#pragma once

#include <QScrollArea>

namespace Pelmora {

// The row of timeline columns, scrolled sideways when it is wider than the page, and as tall as
// its tallest column so the page scrolls it up and down with everything else.
class TimelineBoard final : public QScrollArea {
    Q_OBJECT

public:
    explicit TimelineBoard(QWidget *row, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Pelmora
