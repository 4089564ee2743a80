#pragma once

#include <QWidget>

namespace Pelmora {

class PelmKicker;
class PelmLabel;

// A panel's heading: a kicker over a title, inset as every panel's header is, with an optional
// figure at the trailing edge, level with the title.
class PanelTitle final : public QWidget {
    Q_OBJECT

public:
    PanelTitle(const QString &title, const QString &kicker, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    QString figure() const;
    // Hidden while empty.
    void setFigure(const QString &figure);

private:
    PelmLabel *m_title;
    PelmLabel *m_figure;
};

} // namespace Pelmora
