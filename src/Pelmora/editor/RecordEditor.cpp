/*
 * Builds the record sheet and runs its life from loading options to saving or discarding. The
 * first show starts load, which fills the state, reads the options and takes the snapshot that
 * later changes are judged against. Edits, model changes and the steps of a load or save all end
 * in render, which derives what the widgets show from the state, the error and the saving flag. A
 * confirmed save or an accepted discard emits closeRequested; the sheet does not close itself.
 */
#include "Pelmora/editor/RecordEditor.h"

#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/DiscardPrompt.h"
#include "Pelmora/controls/ElidedLabel.h"
#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/OutlinedLineEdit.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/controls/PelmSpinner.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/editor/RecordEditorForm.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QPointer>
#include <QShortcut>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

QFont titleFont()
{
    QFont font = PelmFont::sans(20, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    return font;
}

// A row of the sheet inset 24 at the sides.
QWidget *insetRow(QWidget *content, int top, int bottom)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(24, top, 24, bottom);
    layout->setSpacing(10);
    // The layout makes the row the content's parent, so render can hide a label's whole row,
    // margins included, through parentWidget().
    layout->addWidget(content);
    return row;
}

} // namespace

RecordEditor::RecordEditor(WorkspaceModel &model, EditorRequest request, QDate today, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_state(std::move(request), today)
    , m_subtitle(new PelmLabel(QString(), PelmFont::mono(9, QFont::Normal), &BrandColors::subtle))
    , m_cancel(new PelmButton(PelmButtonStyle::quiet, u"Cancel"_s))
    , m_retry(new PelmButton(PelmButtonStyle::quiet, u"Retry form options"_s))
    , m_form(new RecordEditorForm(m_state, model))
    , m_warning(new PelmLabel(QString(), PelmFont::sans(11, QFont::Normal), &PelmColor::warn))
    , m_errorLabel(new PelmLabel(QString(), PelmFont::sans(12, QFont::Normal), &PelmColor::danger))
    , m_savingSpinner(new PelmSpinner(u"Saving"_s))
    , m_footer(new ElidedLabel([] { return PelmFont::mono(9, QFont::Normal); }, &BrandColors::subtle))
    , m_save(new PelmButton(PelmButtonStyle::primary, u"Save to workspace"_s))
    , m_confirmation(new DiscardPrompt(
          {u"Discard unsaved changes?"_s,
           u"Discard this local draft? This does not undo changes already sent to the workspace."_s,
           u"Discard changes"_s, u"editor"_s},
          this))
{
    setObjectName(u"record-editor"_s);
    setAccessibleName(EditorState::sheetTitle(m_state.request()));
    setMinimumHeight(320);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: title and subtitle, then Cancel.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 16, 24, 16);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto *title = new PelmLabel(EditorState::sheetTitle(m_state.request()), titleFont(), &BrandColors::ink);
    title->setObjectName(u"editor-sheet-title"_s);
    titles->addWidget(title);
    m_subtitle->setText(model.isDemo() ? u"Preview · saving is disabled"_s
                                       : u"Edits stay here until you choose Save."_s);
    titles->addWidget(m_subtitle);
    header->addLayout(titles);
    header->addStretch(1);
    m_cancel->setObjectName(u"editor-cancel"_s);
    header->addWidget(m_cancel, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(new HairlineRule);

    // Progress of the options read, and its retry.
    auto *loadingLine = new QWidget;
    auto *loadingLayout = new QHBoxLayout(loadingLine);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->setSpacing(10);
    loadingLayout->addWidget(new PelmSpinner(u"Loading"_s));
    loadingLayout->addWidget(new PelmLabel(u"Loading shared form options…"_s,
                                           PelmFont::sans(12, QFont::Normal), &BrandColors::muted),
                             1);
    m_loadingRow = insetRow(loadingLine, 16, 0);
    column->addWidget(m_loadingRow);
    m_retry->setObjectName(u"editor-retry-options"_s);
    auto *retryLine = new QWidget;
    auto *retryLayout = new QHBoxLayout(retryLine);
    retryLayout->setContentsMargins(0, 0, 0, 0);
    retryLayout->addWidget(m_retry);
    retryLayout->addStretch(1);
    m_retryRow = insetRow(retryLine, 16, 0);
    column->addWidget(m_retryRow);

    m_form->setObjectName(u"record-editor-form"_s);
    m_form->setAccessibleName(u"Record"_s);
    auto *scroller = new PelmScrollArea(m_form);
    column->addWidget(scroller, 1);
    // The keyboard never moves to a field out of sight.
    connect(qApp, &QApplication::focusChanged, this, [this, scroller](QWidget *, QWidget *now) {
        if (now && m_form->isAncestorOf(now))
            scroller->ensureWidgetVisible(now, 8, 24);
    });

    m_warning->setObjectName(u"editor-warning"_s);
    m_warning->setWordWrap(true);
    column->addWidget(insetRow(m_warning, 0, 6));
    m_errorLabel->setObjectName(u"editor-error"_s);
    m_errorLabel->setWordWrap(true);
    column->addWidget(insetRow(m_errorLabel, 0, 10));
    column->addWidget(new HairlineRule);

    // Footer: progress or status line, then Save.
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(24, 16, 24, 16);
    footer->setSpacing(16);
    footer->addWidget(m_savingSpinner, 0, Qt::AlignVCenter);
    m_footer->setObjectName(u"editor-status"_s);
    m_footer->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The ignored width keeps a long status from widening the sheet; the stretch gives the label
    // whatever room is left.
    m_footer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    footer->addWidget(m_footer, 1);
    footer->addSpacing(8);
    m_save->setObjectName(u"editor-save"_s);
    m_save->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText));
    footer->addWidget(m_save);
    column->addLayout(footer);

    // Return and the keypad's Enter are separate keys to Qt, so each needs its own shortcut. The
    // context lets them fire while focus is in this sheet or one of its children.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *saveKeys = new QShortcut(keys, this);
        saveKeys->setContext(Qt::WidgetWithChildrenShortcut);
        connect(saveKeys, &QShortcut::activated, this, &RecordEditor::startSave);
    }
    connect(m_form->titleField(), &QLineEdit::returnPressed, this, &RecordEditor::startSave);

    connect(m_cancel, &PelmButton::clicked, this, &RecordEditor::cancel);
    connect(m_save, &PelmButton::clicked, this, &RecordEditor::startSave);
    connect(m_retry, &PelmButton::clicked, this, [this] { load(); });
    connect(m_form, &RecordEditorForm::edited, this, &RecordEditor::render);
    // The prompt took the keyboard, so editing resumes at the title.
    connect(m_confirmation, &DiscardPrompt::keptEditing, this, [this] {
        render();
        m_form->focusTitle();
    });
    connect(m_confirmation, &DiscardPrompt::discarded, this, &RecordEditor::closeRequested);
    // The saving flag lives in the model's write gate rather than here, so this signal is what
    // locks and unlocks the form around a save.
    connect(&model.writes(), &WriteGate::savingChanged, this, &RecordEditor::render);
    connect(&model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        // Names and snapshots feed the records the form shows and the projects the warning is
        // judged by; changes to other fields are ignored.
        if (field == WorkspaceModel::Field::memberNames || field == WorkspaceModel::Field::snapshots) {
            m_form->showRecords();
            render();
        }
    });
    // Hides the rows that do not apply yet, before the sheet is first shown.
    render();
}

bool RecordEditor::saving() const
{
    return m_model.writes().saving();
}

bool RecordEditor::confirmingDiscard() const
{
    // Asks whether the prompt is shown within this sheet, which stays true even while the sheet
    // itself is hidden.
    return m_confirmation->isVisibleTo(this);
}

void RecordEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The exchange returns the old flag, so showing the sheet again does not start a second read.
    if (!std::exchange(m_loadStarted, true))
        load();
}

QCoro::Task<> RecordEditor::load()
{
    // A retry during a running read does nothing, so two reads cannot finish over each other.
    if (m_loading)
        co_return;
    m_loading = true;
    m_error.reset();
    // Read before fill(), which turns it around: the first pass shows the filled fields at once,
    // while the options are still on their way.
    const bool firstFill = !m_state.filled();
    m_state.fill();
    if (firstFill)
        m_form->showState();
    render();

    const bool supportEnabled = Brand::current().features.support;
    if (m_model.isDemo()) {
        m_state.setOptions(EditorState::previewOptions(m_state.request().collection), supportEnabled, false);
    } else {
        // The sheet may be destroyed while the read is awaited. The guarded pointer is then null,
        // and the coroutine must return before it touches a member. The service is a local so that
        // it lasts across the wait.
        QPointer<RecordEditor> self(this);
        const NotionService service = m_model.service();
        const Result<CollectionSchema, PelmDataError> schema =
            co_await service.schema(m_state.request().collection);
        if (!self)
            co_return;
        if (!schema) {
            // A failed read returns without setting options or taking a snapshot. Clearing the
            // loading flag before render lets the retry row appear beside the error.
            m_error = u"Could not read the shared form options. Reconnect and try again. "_s +
                      schema.error().message();
            m_loading = false;
            render();
            co_return;
        }
        m_state.setOptions(EditorState::schemaOptions(*schema), supportEnabled, true);
    }
    // The snapshot has to follow setOptions, which may replace a new record's default status.
    // Taken earlier, it would make an untouched form count as changed.
    const bool firstSnapshot = !m_state.hasSnapshot();
    m_state.takeSnapshot();
    m_loading = false;
    m_form->showState();
    render();
    // The title takes the keyboard after the first successful load, not after later ones, which
    // would pull the caret from another field.
    if (firstSnapshot)
        m_form->focusTitle();
}

void RecordEditor::startSave()
{
    // The shortcuts and Return in the title do not pass through the button, so its enabled state,
    // last set by render, is checked here for them too. An open discard prompt also holds a save
    // back.
    if (!m_save->isEnabled() || confirmingDiscard())
        return;
    // The task is not awaited: it runs up to its first suspension, and the event loop carries it
    // on from there.
    save();
}

QCoro::Task<> RecordEditor::save()
{
    m_error.reset();
    // A refusal ends the save before the model is called and leaves the fields as typed.
    if (std::optional<QString> refusal = m_state.saveRefusal(m_model.lists().projects())) {
        m_error = std::move(refusal);
        render();
        co_return;
    }
    render();
    QPointer<RecordEditor> self(this);
    // The draft is built from the state as the call is made; the original record goes along with
    // it, or an empty optional for a new one.
    const bool saved = co_await m_model.writes().save(m_state.draft(), m_state.request().record);
    // As in load, the sheet may be gone by now.
    if (!self)
        co_return;
    if (saved) {
        Q_EMIT closeRequested();
        co_return;
    }
    // The model's own notice is preferred, with the general text used when it has none. The sheet
    // stays open with its draft.
    m_error = m_model.notice().value_or(
        u"The record was not confirmed saved. Check the shared source before retrying."_s);
    render();
}

void RecordEditor::cancel()
{
    // The order matters: a running save cannot be left, an open prompt is answered before another
    // is raised, and unsaved changes are asked about before closing.
    if (saving())
        return;
    if (confirmingDiscard()) {
        // Escape in the alert is its cancel button.
        m_confirmation->keepEditing();
        return;
    }
    if (m_state.hasUnsavedChanges()) {
        m_confirmation->present();
        return;
    }
    Q_EMIT closeRequested();
}

void RecordEditor::render()
{
    // Nothing here depends on what was shown before, so a caller changes the state, error or
    // loading flag and calls this afterwards.
    const bool isSaving = saving();
    const QList<WorkRecord> projects = m_model.lists().projects();
    const std::optional<QString> blocked = m_state.saveBlockedReason(m_model.isDemo(), projects);

    m_cancel->setEnabled(!isSaving);
    m_loadingRow->setVisible(m_loading);
    // Retry is offered for a failed read alone: an error from a save arises with the options
    // already loaded and shows no retry.
    m_retryRow->setVisible(!m_state.loaded && !m_loading && m_error.has_value());
    m_form->setEnabled(m_state.loaded && !isSaving);

    const std::optional<QString> warning = m_state.relationshipWarning(projects);
    m_warning->setText(warning.value_or(QString()));
    // The parent is the inset row, so hiding it removes its padding as well as the text.
    m_warning->parentWidget()->setVisible(warning.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->parentWidget()->setVisible(m_error.has_value());

    m_savingSpinner->setVisible(isSaving);
    // The first match wins: a save in progress hides a blocking reason, and a blocking reason
    // hides the note about unsaved changes.
    if (isSaving)
        m_footerText = u"Saving and checking the shared record…"_s;
    else if (blocked)
        m_footerText = *blocked;
    else if (m_state.hasUnsavedChanges())
        m_footerText = u"Unsaved changes · checked against the shared record on save."_s;
    else
        m_footerText = u"No unsaved changes."_s;
    // One line that never wraps: a reason longer than the room ends in an ellipsis, and is shown
    // whole as the tool tip.
    m_footer->setText(m_footerText);
    m_footer->setToolTip(m_footerText);
    // Unsaved changes are not required, so an unchanged record can be saved when nothing blocks
    // it. startSave relies on this state.
    m_save->setEnabled(!blocked && !isSaving);
}

} // namespace Pelmora
