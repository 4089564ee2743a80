#pragma once

#include <QWidget>

namespace Pelmora {

class PelmKicker;
class PelmLabel;

// A kicker over a title in the sans face at 15 points, 3 points apart. As a panel heading it
// stretches across its card with an inset of its own: 18 left and right, 16 above, 12 below.
class KickerHeading final : public QWidget {
    Q_OBJECT

public:
    enum class Inset { none, panel };

    KickerHeading(const QString &kicker, const QString &title, Inset inset = Inset::none,
                  QWidget *parent = nullptr);

    QString title() const;

private:
    PelmLabel *m_title;
};

} // namespace Pelmora
