/*
 * Builds the form for a new or corrected contribution and saves it at most once. Every control
 * writes its value into m_entry as the user edits, and save reads only m_entry, never the
 * controls. The texts and enabled states that depend on the entry, the error or a running write
 * are set in render, which runs again whenever one of these changes. A confirmed save asks to be
 * closed; a failed one shows the reason and keeps the save button off, so another try needs a new
 * form.
 */
#include "Pelmora/contributions/ContributionForm.h"

#include "PelmCore/contributions/ContributionKind.h"
#include "Pelmora/contributions/TextStyle.h"
#include "Pelmora/controls/OptionPicker.h"
#include "Pelmora/controls/OutlinedLineEdit.h"
#include "Pelmora/controls/OutlinedTextArea.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmDateField.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmNumberField.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/controls/PelmSpinner.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

using Style = TextStyle::Style;

// The coroutine is a free function because its parameters are moved into the coroutine frame and
// live as long as it does. Captures of a lambda that was itself a coroutine would live in the
// lambda object instead.
QCoro::Task<bool> modelSave(WriteGate &writes, WorkDraft draft)
{
    co_return co_await writes.save(std::move(draft), std::nullopt);
}

QString kindHelp(ContributionKind kind)
{
    switch (kind.value()) {
    case ContributionKind::delivery:
        return u"Allocate human effort; agent runtime belongs in compute evidence, not human hours."_s;
    case ContributionKind::revenue:
        return u"Record collected revenue and who brought it in. Credit is not a commission or payout."_s;
    case ContributionKind::compute:
    case ContributionKind::expense:
        return u"Allocate to the person who personally paid. Do not include company-paid costs here."_s;
    }
    return {};
}

QLineEdit *field(const QString &name, const QString &label)
{
    auto *edit = new OutlinedLineEdit(OutlinedLineEdit::formLook());
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    return edit;
}

} // namespace

ContributionForm::ContributionForm(WorkspaceModel &model, std::optional<WorkRecord> existing, QDate today,
                                   Save save, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_existing(std::move(existing))
    , m_save(save ? std::move(save) : Save([&writes = model.writes()](WorkDraft draft) {
        return modelSave(writes, std::move(draft));
    }))
    , m_entry(ContributionEntry::of(m_existing, today))
{
    setObjectName(u"contribution-form"_s);
    // As tall as the window allows: below that height the form scrolls between the heading and the
    // buttons, so the buttons stay in reach at the smallest window.
    setFixedWidth(sheetSize.width());
    setMaximumHeight(sheetSize.height());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(
        TextStyle::label(m_existing ? u"Append a correction"_s : u"Record contribution"_s, Style::title2));
    column->addWidget(
        TextStyle::label(u"Shared with everyone permitted to read Pelm work items. Record evidence "
                         u"only; neither partner's approval is implied."_s,
                         Style::body, TextStyle::secondary()));

    auto *content = new QWidget;
    auto *fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(16);
    auto *form = new QFormLayout;
    form->setVerticalSpacing(8);
    m_title = field(u"contribution-description"_s, u"Description"_s);
    m_title->setText(m_entry.title);
    form->addRow(TextStyle::label(u"Description"_s, Style::body), m_title);
    m_kind = new OptionPicker;
    m_kind->setObjectName(u"contribution-kind"_s);
    m_kind->setAccessibleName(u"Contribution"_s);
    for (ContributionKind kind : ContributionKind::allCases())
        m_kind->addItem(kind.rawValue(), kind.rawValue());
    // The kind's value serves as the index here, and the change handler looks the kind up in
    // allCases by index. The values of the enum, the order of allCases and the order of the items
    // therefore have to agree.
    m_kind->setCurrentIndex(m_entry.kind.value());
    form->addRow(TextStyle::label(u"Contribution"_s, Style::body), m_kind);
    m_date = new PelmDateField;
    m_date->setDate(m_entry.date);
    m_date->setObjectName(u"contribution-date"_s);
    m_date->setAccessibleName(u"Contribution date"_s);
    m_date->setMaximumDate(today);
    form->addRow(TextStyle::label(u"Contribution date"_s, Style::body), m_date);
    // This label and the share label start empty because their texts depend on the entry; the
    // render call at the end of the constructor fills them.
    m_amountLabel = TextStyle::label({}, Style::body);
    m_amount = field(u"contribution-amount"_s, {});
    m_amount->setText(m_entry.amount);
    form->addRow(m_amountLabel, m_amount);
    m_project = new OptionPicker;
    m_project->setObjectName(u"contribution-project"_s);
    m_project->setAccessibleName(u"Project"_s);
    // The first item carries an empty id, so an entry without a project finds it and choosing it
    // clears the project again.
    m_project->addItem(u"Company / no project"_s, QString());
    for (const WorkRecord &project : model.lists().projects())
        m_project->addItem(project.title, project.id);
    m_project->setCurrentIndex(m_project->findData(m_entry.project));
    form->addRow(TextStyle::label(u"Project"_s, Style::body), m_project);
    m_shareLabel = TextStyle::label({}, Style::body);
    m_share = new PelmNumberField;
    m_share->setObjectName(u"contribution-share"_s);
    m_share->setRange(0, 100);
    m_share->setSingleStep(5);
    m_share->setValue(m_entry.merisPercent);
    form->addRow(m_shareLabel, m_share);
    m_kindHelp = TextStyle::label({}, Style::caption, TextStyle::secondary());
    form->addRow(m_kindHelp);
    m_source = field(u"contribution-source"_s, u"Evidence URL (HTTPS)"_s);
    m_source->setText(m_entry.source);
    form->addRow(TextStyle::label(u"Evidence URL (HTTPS)"_s, Style::body), m_source);
    form->addRow(TextStyle::label(u"Attribution and supporting explanation"_s, Style::caption));
    m_note = new OutlinedTextArea(u"Attribution explanation"_s, 90,
                                  {.margins = QMargins(8, 6, 8, 6),
                                   .fontSize = 12.5,
                                   .cornerRadius = 7,
                                   .vertical = QSizePolicy::Fixed});
    m_note->editor()->setObjectName(u"contribution-note"_s);
    m_note->setText(m_entry.note);
    form->addRow(m_note);
    if (m_existing)
        form->addRow(
            TextStyle::label(u"The original is retained. This replacement will take its place in reported "
                             u"totals. Concurrent corrections are excluded for review."_s,
                             Style::caption));
    fields->addLayout(form);
    fields->addWidget(TextStyle::label(u"Amounts use a decimal point and no commas, for example 1250.50."_s,
                                       Style::caption, TextStyle::secondary()));
    m_errorLabel = TextStyle::label({}, Style::callout, TextStyle::red());
    m_errorLabel->setObjectName(u"contribution-error"_s);
    fields->addWidget(m_errorLabel);
    fields->addStretch(1);
    // The stretch of 1 gives the scrolling part whatever height the heading and the footer leave.
    column->addWidget(new PelmScrollArea(content), 1);

    auto *footer = new QHBoxLayout;
    m_cancel = new PelmButton(PelmButtonStyle::quiet, u"Cancel"_s);
    m_cancel->setObjectName(u"contribution-cancel"_s);
    m_cancel->setAccessibleName(u"Cancel"_s);
    footer->addWidget(m_cancel);
    footer->addStretch(1);
    m_spinner = new PelmSpinner(u"Saving"_s);
    footer->addWidget(m_spinner);
    m_progress =
        TextStyle::label(u"Saving and checking the shared record…"_s, Style::caption, TextStyle::secondary());
    m_progress->setObjectName(u"contribution-progress"_s);
    m_progress->setWordWrap(false);
    footer->addWidget(m_progress);
    footer->addSpacing(8);
    m_submit = new PelmButton(PelmButtonStyle::primary, {});
    m_submit->setObjectName(u"contribution-save"_s);
    footer->addWidget(m_submit);
    column->addLayout(footer);

    // The handlers are connected only after the controls hold their starting values. Setting an
    // index or a number emits a change signal, and with the handlers in place that would call
    // render while some of its widgets were still unset.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) { m_entry.title = text; });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A picker with nothing selected reports -1, which the clamp turns into the first kind.
        // The upper bound of 3 stands for four kinds and has to grow with them.
        m_entry.kind = ContributionKind::allCases().at(std::clamp(index, 0, 3));
        render();
    });
    connect(m_date, &QDateEdit::dateChanged, this, [this](QDate date) { m_entry.date = date; });
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString &text) { m_entry.amount = text; });
    connect(m_project, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_entry.project = m_project->itemData(index).toString(); });
    connect(m_share, &QSpinBox::valueChanged, this, [this](int value) {
        m_entry.merisPercent = value;
        render();
    });
    connect(m_source, &QLineEdit::textEdited, this, [this](const QString &text) { m_entry.source = text; });
    connect(m_note, &OutlinedTextArea::edited, this, [this](const QString &text) { m_entry.note = text; });
    connect(m_cancel, &PelmButton::clicked, this, [this] {
        // Closing is refused while any write of the model runs, not just one started from this
        // form.
        if (!m_model.writes().saving())
            Q_EMIT closeRequested();
    });
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on to its end
    // without an owner.
    connect(m_submit, &PelmButton::clicked, this, [this] { this->save(); });
    // Writes started elsewhere raise this signal too, so the buttons follow them as well.
    connect(&model.writes(), &WriteGate::savingChanged, this, &ContributionForm::render);
    render();
}

// Checks the entry, writes it once and reports the outcome. A refusal costs nothing, since the
// user can fix the entry and press save again; once the write has begun the form accepts no second
// one.
QCoro::Task<> ContributionForm::save()
{
    if (m_model.isDemo() || m_model.writes().saving() || m_attempted)
        co_return;
    const auto tasks = m_model.snapshots().constFind(PelmCollection::tasks);
    // Tasks that were never loaded are passed on as absent, which refusal answers with the request
    // to refresh.
    m_error = m_entry.refusal(m_existing, tasks == m_model.snapshots().cend()
                                              ? std::nullopt
                                              : std::optional<CollectionSnapshot>(*tasks));
    if (m_error) {
        render();
        co_return;
    }
    // Set before the wait, so a second click meanwhile returns at the top, and left set after a
    // failure, because the outcome of an unconfirmed write is not known here and repeating it
    // could add the entry twice.
    m_attempted = true;
    // Another write running leaves the model's notice as it was: the old text is not this save's.
    const std::optional<QString> noticeBefore = m_model.notice();
    // The flag lives in the coroutine frame, which outlasts the wait. The connection ends at the
    // disconnect below or with the form, whichever comes first, so the lambda does not outlive the
    // flag.
    bool noticeSet = false;
    const QMetaObject::Connection watch =
        connect(&m_model, &WorkspaceModel::changed, this, [&noticeSet](WorkspaceModel::Field field) {
            if (field == WorkspaceModel::Field::notice)
                noticeSet = true;
        });
    // The form may be deleted while the write runs. After the wait this pointer is checked before
    // any member is touched.
    QPointer<ContributionForm> self(this);
    // Marks the running write as this form's own, so the spinner and the progress text stay hidden
    // during writes started elsewhere.
    m_writing = true;
    render();
    const bool confirmed = co_await m_save(m_entry.draft(m_existing));
    if (!self)
        co_return;
    disconnect(watch);
    m_writing = false;
    if (confirmed) {
        // The receiver may delete the form, so nothing is touched after the signal.
        Q_EMIT closeRequested();
        co_return;
    }
    const std::optional<QString> notice = m_model.notice();
    // A notice counts as this save's if it was announced during the wait or its text differs from
    // before. A second failure with the same words is thus still shown, while an old notice left
    // untouched gives way to the general "not confirmed" text.
    const bool fresh = notice && (noticeSet || notice != noticeBefore);
    m_error = (fresh ? *notice : ContributionEntry::notConfirmed()) + ContributionEntry::retrySuffix();
    render();
}

// Works everything out anew from the entry and the flags, so it can be called at any time and in
// any order once the constructor has made the widgets.
void ContributionForm::render()
{
    const bool delivery = m_entry.kind == ContributionKind::delivery;
    m_amountLabel->setText(delivery ? u"Reported hours"_s : u"Amount collected / paid (USD)"_s);
    m_amount->setAccessibleName(m_amountLabel->text());
    // One number is stored and the other share is the rest to 100, so 30 shows as 30% and 70% and
    // the two always add up.
    const QString share = u"Meris %1% / Tavo %2%"_s.arg(m_entry.merisPercent).arg(100 - m_entry.merisPercent);
    m_shareLabel->setText(share);
    m_share->setAccessibleName(share);
    m_kindHelp->setText(kindHelp(m_entry.kind));
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    const bool saving = m_model.writes().saving();
    // Cancel comes back after a failed save, while the save button stays off because of
    // m_attempted; closing is then the only way on.
    m_cancel->setEnabled(!saving);
    m_spinner->setVisible(m_writing);
    m_progress->setVisible(m_writing);
    m_submit->setText(m_model.isDemo() ? u"Preview · saving disabled"_s : u"Save reported contribution"_s);
    m_submit->setAccessibleName(m_submit->text());
    m_submit->setEnabled(!m_model.isDemo() && !saving && !m_attempted);
}

} // namespace Pelmora
