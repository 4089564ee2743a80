#pragma once

#include <QSize>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Pelmora {

class AutomaticContributions;
class PelmButton;
class PelmLabel;

// "Connect this Mac's evidence": this Mac's partner, GitHub login, sources and background switch,
// edited in place on the card's settings and stored only by "Save source settings".
class EvidenceSetupSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{670, 680};

    explicit EvidenceSetupSheet(AutomaticContributions &state, QWidget *parent = nullptr);

    QSize sizeHint() const override { return sheetSize; }
    // Its height is the sheet's, not one worked out from its width: the wrapped lines in it would
    // otherwise give the window a shorter sheet than this.
    bool hasHeightForWidth() const override { return false; }

Q_SIGNALS:
    // The state no longer shows the sheet.
    void closeRequested();

private:
    void render();

    AutomaticContributions &m_state;
    QComboBox *m_contributor;
    QCheckBox *m_github;
    QLineEdit *m_login;
    QCheckBox *m_email;
    QCheckBox *m_timing;
    QCheckBox *m_compute;
    QCheckBox *m_enabled;
    PelmLabel *m_error;
    PelmButton *m_cancel;
    PelmButton *m_save;
};

} // namespace Pelmora
