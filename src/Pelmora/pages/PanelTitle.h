#pragma once

#include <QWidget>

namespace Pelmora {

class PelmKicker;
class PelmLabel;

// A panel's heading: a kicker over a title, inset as every panel's header is.
class PanelTitle final : public QWidget {
    Q_OBJECT

public:
    PanelTitle(const QString &title, const QString &kicker, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);

private:
    PelmLabel *m_title;
};

} // namespace Pelmora
