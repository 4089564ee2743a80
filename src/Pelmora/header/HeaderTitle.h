#pragma once

#include <QWidget>

namespace Pelmora {

// The header's title block outside Today: the area's title over its one-line subtitle, each
// elided to the room it gets.
class HeaderTitle final : public QWidget {
    Q_OBJECT

public:
    explicit HeaderTitle(QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    void setText(const QString &title, const QString &subtitle);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_subtitle;
};

} // namespace Pelmora
