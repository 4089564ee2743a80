#pragma once

#include <QWidget>

namespace Pelmora {

class PelmPlainButton;

// A panel's footer: a text button leading to the full page and an arrow beside it as decoration;
// only the text is the button.
class FooterLink final : public QWidget {
    Q_OBJECT

public:
    explicit FooterLink(const QString &label, QWidget *parent = nullptr);

    QString label() const;
    void setLabel(const QString &label);

Q_SIGNALS:
    void clicked();

private:
    PelmPlainButton *m_button;
};

} // namespace Pelmora
