#pragma once

#include "PelmCore/records/WorkDraft.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/contributions/ContributionEntry.h"

#include <QCoro/QCoroTask>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

namespace Pelmora {

class OutlinedTextArea;
class PelmButton;
class PelmLabel;
class PelmSpinner;
class WorkspaceModel;

// Records one supplemental contribution, or appends a correction to one that counts, as a new
// tasks record written once through the model's guarded save. Nothing is written until every
// check passes; a write that was not confirmed is never repeated from the same form. While its write
// runs, the footer says so beside the save button.
class ContributionForm final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{650, 690};
    // The model's guarded save; tests give their own.
    using Save = std::function<QCoro::Task<bool>(PelmCore::WorkDraft)>;

    ContributionForm(WorkspaceModel &model, std::optional<PelmCore::WorkRecord> existing, QDate today,
                     Save save = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override { return sheetSize; }
    // Its height is the sheet's, not one worked out from its width: the wrapped lines in it would
    // otherwise give the window a shorter sheet than this.
    bool hasHeightForWidth() const override { return false; }

    const ContributionEntry &entry() const { return m_entry; }
    const std::optional<QString> &error() const { return m_error; }
    bool attempted() const { return m_attempted; }
    // Whether this form's write runs: from handing it to the save until its outcome.
    bool writing() const { return m_writing; }
    // "Save reported contribution".
    QCoro::Task<> save();

Q_SIGNALS:
    void closeRequested();

private:
    void render();

    WorkspaceModel &m_model;
    const std::optional<PelmCore::WorkRecord> m_existing;
    Save m_save;
    ContributionEntry m_entry;
    std::optional<QString> m_error;
    bool m_attempted = false;
    bool m_writing = false;

    QLineEdit *m_title;
    QComboBox *m_kind;
    QDateEdit *m_date;
    PelmLabel *m_amountLabel;
    QLineEdit *m_amount;
    QComboBox *m_project;
    PelmLabel *m_shareLabel;
    QSpinBox *m_share;
    PelmLabel *m_kindHelp;
    QLineEdit *m_source;
    OutlinedTextArea *m_note;
    PelmLabel *m_errorLabel;
    PelmButton *m_cancel;
    PelmSpinner *m_spinner;
    PelmLabel *m_progress;
    PelmButton *m_submit;
};

} // namespace Pelmora
