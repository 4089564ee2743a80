#pragma once

#include <QWidget>

namespace Pelmora {

// A record's status: a dot and the status text on a capsule, both in the status's tone. Reads as
// the status text.
class PelmStatusBadge final : public QWidget {
    Q_OBJECT

public:
    explicit PelmStatusBadge(const QString &status, QWidget *parent = nullptr);

    QString status() const { return m_status; }
    void setStatus(const QString &status);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_status;
};

} // namespace Pelmora
