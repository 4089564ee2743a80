#pragma once

#include <QWidget>

namespace Pelmora {

// A short caption above a heading or a panel, shown in capitals in the muted pair.
class PelmKicker final : public QWidget {
    Q_OBJECT

public:
    explicit PelmKicker(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace Pelmora
