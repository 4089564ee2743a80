#pragma once

#include <QWidget>

class QPainter;

namespace Pelmora {

// A person as a 22-point disc with the initials of up to two words of the name; the full name
// is the tool tip.
class PelmAvatar final : public QWidget {
    Q_OBJECT

public:
    explicit PelmAvatar(const QString &name, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString initials() const { return initialsOf(m_name); }

    // The first character, upper-cased, of each of the first two words; empty without words.
    static QString initialsOf(const QString &name);

    enum class Edge {
        plain,
        // A ring in the card's fill around the disc keeps overlapping discs apart.
        separated,
    };
    // Draws a person's disc into the square `bounds` as the avatar looks, for delegates that
    // paint people without a widget each. `view` resolves the colours.
    static void paint(QPainter &painter, const QRectF &bounds, const QString &name, const QWidget &view,
                      Edge edge = Edge::plain);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
};

} // namespace Pelmora
