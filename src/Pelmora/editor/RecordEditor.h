#pragma once

#include "Pelmora/controls/GuardedSheet.h"
#include "Pelmora/editor/EditorState.h"
#include "Pelmora/model/EditorRequest.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

namespace Pelmora {

class DiscardPrompt;
class ElidedLabel;
class PelmButton;
class PelmLabel;
class PelmSpinner;
class RecordEditorForm;
class WorkspaceModel;

// The sheet in which a project, work item or support request is created or edited. Every edit
// stays here until "Save to workspace" hands a draft to the model's guarded save; the sheet asks
// to close only once that save is confirmed, and otherwise keeps the edits and says why. Cancel
// and Escape close at once without unsaved changes, ask first with them, and do nothing while a
// save runs.
class RecordEditor final : public QWidget, public GuardedSheet {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{690, 640};

    // `today`: where the due-date picker starts for a record without a due day.
    RecordEditor(WorkspaceModel &model, EditorRequest request, QDate today = QDate::currentDate(),
                 QWidget *parent = nullptr);

    // Fills the fields once and reads the form options; started when the sheet first shows and by
    // "Retry form options".
    QCoro::Task<> load();
    // Checks the edits, hands the draft to the model and asks to close once it is confirmed.
    QCoro::Task<> save();
    // What Cancel and Escape (through the window's sheet host) do.
    void cancel() override;

    const EditorState &state() const { return m_state; }
    const std::optional<QString> &error() const { return m_error; }
    bool loading() const { return m_loading; }
    bool confirmingDiscard() const;
    RecordEditorForm *form() const { return m_form; }
    PelmButton *saveButton() const { return m_save; }
    PelmButton *cancelButton() const { return m_cancel; }
    PelmButton *retryButton() const { return m_retry; }
    // The footer's line: the blocking reason, the changes, or the save's progress.
    QString footerText() const { return m_footerText; }
    PelmLabel *warningLabel() const { return m_warning; }
    PelmLabel *errorLabel() const { return m_errorLabel; }
    DiscardPrompt *confirmation() const { return m_confirmation; }

    QSize sizeHint() const override { return sheetSize; }

Q_SIGNALS:
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows the state around the form: title, progress, error, warning, footer and buttons.
    void render();
    void startSave();
    bool saving() const;

    WorkspaceModel &m_model;
    EditorState m_state;
    std::optional<QString> m_error;
    bool m_loading = false;
    bool m_loadStarted = false;
    QString m_footerText;

    PelmLabel *m_subtitle;
    PelmButton *m_cancel;
    QWidget *m_loadingRow;
    QWidget *m_retryRow;
    PelmButton *m_retry;
    RecordEditorForm *m_form;
    PelmLabel *m_warning;
    PelmLabel *m_errorLabel;
    PelmSpinner *m_savingSpinner;
    ElidedLabel *m_footer;
    PelmButton *m_save;
    DiscardPrompt *m_confirmation;
};

} // namespace Pelmora
