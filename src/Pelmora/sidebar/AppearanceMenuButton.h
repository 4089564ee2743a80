#pragma once

#include <QToolButton>

class QActionGroup;

namespace Pelmora {

// The rail footer's appearance choice: a half-filled circle that opens a menu of "System",
// "Light" and "Dark" with a check on the current one. It shows the value it is given and reports
// a choice; the caller stores it.
class AppearanceMenuButton final : public QToolButton {
    Q_OBJECT

public:
    explicit AppearanceMenuButton(QWidget *parent = nullptr);

    // Checks the option of that text (none for any other text) and names it in the help.
    void setAppearance(const QString &appearance);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void appearanceChosen(const QString &appearance);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QActionGroup *m_options;
};

} // namespace Pelmora
