#pragma once

#include <QWidget>

namespace Pelmora {

class PelmButton;
class PelmLabel;

// One step card of the first-run guide: a numbered badge that turns into a checkmark once the step
// is done, the step's title and detail, and the button that opens the step's sheet.
class OnboardingStep final : public QWidget {
    Q_OBJECT

public:
    // `identifier` names the step's button ("onboarding-notion").
    OnboardingStep(const QString &number, const QString &title, const QString &identifier,
                   QWidget *parent = nullptr);

    bool ready() const { return m_ready; }
    void setState(bool ready, const QString &detail, const QString &buttonLabel);
    QString detail() const;
    PelmButton *button() const { return m_button; }

Q_SIGNALS:
    void opened();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Badge;

    Badge *m_badge;
    PelmLabel *m_detail;
    PelmButton *m_button;
    bool m_ready = false;
};

} // namespace Pelmora
