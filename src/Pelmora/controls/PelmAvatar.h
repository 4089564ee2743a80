#pragma once

#include <QWidget>

namespace Pelmora {

// A person as a 22-point disc with the initials of up to two words of the name; the full name
// is the tool tip.
class PelmAvatar final : public QWidget {
    Q_OBJECT

public:
    explicit PelmAvatar(const QString &name, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    // The first character, upper-cased, of each of the first two words; empty without words.
    QString initials() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
};

} // namespace Pelmora
