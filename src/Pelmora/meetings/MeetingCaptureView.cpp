/*
 * Builds the sheet that records one meeting with its decisions and follow-ups, and saves it
 * through the model's write gate. The constructor makes the widgets, then load reads the choices
 * on offer and unlocks the form. Edits lead to render, which takes a fresh capture of the fields
 * and works out the texts and enabled states from it; save sends the same kind of capture. A save
 * that is only partly done locks the form, leaving the person to open the meeting or close the
 * sheet. Both coroutines can outlive the sheet, so they check that it still exists after each
 * wait.
 */
#include "Pelmora/meetings/MeetingCaptureView.h"

#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/planning/PlanningRules.h"
#include "Pelmora/controls/DiscardPrompt.h"
#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/controls/PelmSpinner.h"
#include "Pelmora/controls/PelmSurface.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/meetings/GrowingTextField.h"
#include "Pelmora/meetings/MeetingDayField.h"
#include "Pelmora/meetings/MeetingDecisionBlock.h"
#include "Pelmora/meetings/MeetingFollowUpBlock.h"
#include "Pelmora/meetings/MeetingFormControls.h"
#include "Pelmora/meetings/MeetingPrepPanel.h"
#include "Pelmora/model/NotionLinkPolicy.h"
#include "Pelmora/model/SystemBrowser.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

constexpr int shortestHeight = 420;

const QString previewOnly = u"Preview only · no company records will be changed."_s;
const QString checkInNotion = u"Check the meeting in Notion before adding anything again."_s;
const QString waitingForOptions = u"Waiting for the shared meeting options."_s;

PelmLabel *sectionHeader(const QString &text)
{
    return new PelmLabel(text, PelmFont::sans(13, QFont::DemiBold), &BrandColors::ink);
}

PelmLabel *sectionFooter(const QString &text)
{
    auto *label = new PelmLabel(text, PelmFont::sans(10.5, QFont::Normal), &BrandColors::muted);
    label->setWordWrap(true);
    return label;
}

PelmButton *addButton(const QString &text, const QString &identifier)
{
    auto *button = new PelmButton(PelmButtonStyle::link, text);
    button->setSymbol(u"plus"_s);
    button->setObjectName(identifier);
    return button;
}

// Takes the list by value, so the caller's options stay whole. A new decision is not offered this
// status.
QStringList withoutSuperseded(QStringList statuses)
{
    statuses.removeAll(u"Superseded"_s);
    return statuses;
}

} // namespace

// The policy is asked first: a link it refuses returns false without reaching the browser.
MeetingCaptureView::OpenURL MeetingCaptureView::systemBrowser()
{
    return [](const QUrl &url) { return NotionLinkPolicy::allowed(url) && SystemBrowser::open(url); };
}

MeetingCaptureView::MeetingCaptureView(WorkspaceModel &model, MeetingCaptureRequest request, PageClock clock,
                                       OpenURL openURL, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_request(std::move(request))
    , m_clock(std::move(clock))
    , m_openURL(std::move(openURL))
{
    setObjectName(u"meeting-capture"_s);
    setAccessibleName(u"Record a meeting"_s);
    // The first run's presets: the request's links, and rows owned by the person when known.
    m_projectID = m_request.projectID.value_or(QString());
    m_clientID = m_request.clientID.value_or(QString());
    // The form does not exist yet, so this only settles the two ids. A project with clients
    // overrides the client the request named; otherwise the requested client stays.
    chooseProject(m_projectID);
    const std::optional<QString> person = m_model.lists().currentPersonID();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new HairlineRule);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    auto *formScroll = new PelmScrollArea(buildForm());
    formScroll->setObjectName(u"meeting-form-scroll"_s);
    body->addWidget(formScroll, 1);
    auto *divider = new HairlineRule;
    divider->setFixedWidth(1);
    divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    body->addWidget(divider);
    m_panel = new MeetingPrepPanel(model, m_clock);
    auto *panelGround = new PelmSurface(&BrandColors::sunken);
    auto *panelColumn = new QVBoxLayout(panelGround);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->addWidget(new PelmScrollArea(m_panel));
    // The panel's width is fixed and the form has the stretch, so the form takes whatever width is
    // left.
    panelGround->setFixedWidth(panelWidth);
    body->addWidget(panelGround);
    column->addLayout(body, 1);

    // The error line and the partial banner sit below the scrolling body, so they stay in view
    // wherever the form is scrolled. Render decides whether they show.
    m_errorLine = new PelmLabel(QString(), PelmFont::sans(12, QFont::Normal), &PelmColor::danger);
    m_errorLine->setObjectName(u"meeting-error"_s);
    m_errorLine->setWordWrap(true);
    m_errorLine->setContentsMargins(24, 8, 24, 8);
    column->addWidget(m_errorLine);

    m_partialBanner = new QWidget;
    auto *banner = new QVBoxLayout(m_partialBanner);
    banner->setContentsMargins(24, 8, 24, 8);
    banner->setSpacing(6);
    auto *failure = new QHBoxLayout;
    failure->setSpacing(6);
    failure->addWidget(new PelmSymbolView(u"exclamationmark.triangle"_s, 12, &PelmColor::warn), 0,
                       Qt::AlignTop);
    m_partialLine = new PelmLabel(QString(), PelmFont::sans(12, QFont::Normal), &PelmColor::warn);
    m_partialLine->setObjectName(u"meeting-partial"_s);
    m_partialLine->setWordWrap(true);
    failure->addWidget(m_partialLine, 1);
    banner->addLayout(failure);
    m_openMeeting = new PelmButton(PelmButtonStyle::link, u"Open the meeting in Notion"_s);
    m_openMeeting->setObjectName(u"meeting-open-in-notion"_s);
    banner->addWidget(m_openMeeting, 0, Qt::AlignLeft);
    column->addWidget(m_partialBanner);

    column->addWidget(new HairlineRule);
    column->addWidget(buildFooter());

    m_discard = new DiscardPrompt(
        {u"Discard this meeting?"_s, u"Nothing has been saved to Notion yet."_s, u"Discard"_s, u"meeting"_s},
        this);

    // The rows need the columns made in buildForm. Adding them does not render; the render at the
    // end of the constructor covers both. Without a known person they start with no owner.
    if (person) {
        ActionItemDraft action;
        action.ownerIDs = {*person};
        DecisionDraft decision;
        decision.status = u"Approved"_s;
        decision.ownerIDs = {*person};
        addDecision(decision);
        addFollowUp(action);
    } else {
        DecisionDraft decision;
        decision.status = u"Approved"_s;
        addDecision(decision);
        addFollowUp(ActionItemDraft());
    }

    connect(m_title, &QLineEdit::textEdited, this, &MeetingCaptureView::render);
    connect(m_date, &MeetingDayField::dayEdited, this, &MeetingCaptureView::render);
    connect(m_type, &QComboBox::activated, this, &MeetingCaptureView::render);
    // The picker raises activated for the user's own choice, not when its list is refilled, so
    // rebuildPickers can reset it without coming back here.
    connect(m_project, &QComboBox::activated, this,
            [this] { chooseProject(MeetingFormControls::pickedValue(*m_project)); });
    // A client picked here stands apart from the project, until a project that has clients is
    // chosen and sets its own.
    connect(m_client, &QComboBox::activated, this, [this] {
        m_clientID = MeetingFormControls::pickedValue(*m_client);
        render();
    });
    connect(m_notes, &QLineEdit::textEdited, this, &MeetingCaptureView::render);
    connect(m_nextStep, &QPlainTextEdit::textChanged, this, &MeetingCaptureView::render);
    connect(m_addDecision, &PelmButton::clicked, this, [this] {
        DecisionDraft decision;
        decision.status = u"Approved"_s;
        addDecision(decision);
        render();
    });
    // The person is looked up at each click, as the id may have become known since the sheet
    // opened.
    connect(m_addFollowUp, &PelmButton::clicked, this, [this] {
        ActionItemDraft action;
        if (const std::optional<QString> person = m_model.lists().currentPersonID())
            action.ownerIDs = {*person};
        addFollowUp(action);
        render();
    });
    connect(m_cancel, &PelmButton::clicked, this, &MeetingCaptureView::cancel);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(m_save, &PelmButton::clicked, this, [this] { save(); });
    connect(m_openMeeting, &PelmButton::clicked, this, &MeetingCaptureView::openMeeting);
    // Confirming closes directly. Going through cancel would find the form still dirty.
    connect(m_discard, &DiscardPrompt::discarded, this, &MeetingCaptureView::closeRequested);
    // The gate belongs to the model, so any save it reports locks this form, not just one started
    // here.
    connect(&m_model.writes(), &WriteGate::savingChanged, this, &MeetingCaptureView::render);
    // New member names need a render because capture drops follow-up owners missing from them,
    // which can change the problems found, and because the follow-ups note depends on whether
    // there are names. New records concern the side panel.
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::snapshots || field == WorkspaceModel::Field::currentCollections)
            m_panel->sync();
        if (field == WorkspaceModel::Field::memberNames)
            render();
    });

    setFocusProxy(m_title);
    // The width is fixed; in a window lower than the sheet the form and the panel scroll, so the
    // header and the footer with "Save meeting" stay on screen.
    setFixedWidth(sheetSize.width());
    setMinimumHeight(shortestHeight);
    render();
    // This comes last because load uses the finished widgets. In the demo it waits for nothing and
    // is done before the constructor returns; otherwise it returns at the first read still pending
    // and finishes later from the event loop.
    load();
}

QSize MeetingCaptureView::sizeHint() const
{
    return sheetSize;
}

QWidget *MeetingCaptureView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 24, 24, 24);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    auto *title =
        new PelmLabel(u"Record a meeting"_s, PelmFont::sans(17, QFont::DemiBold), &BrandColors::ink);
    title->setObjectName(u"sheet-title"_s);
    heading->addWidget(title);
    m_caption = new PelmLabel(m_model.isDemo() ? u"Preview · saving is disabled"_s
                                               : u"Decisions and follow-ups are saved as linked records."_s,
                              PelmFont::sans(10.5, QFont::Normal), &BrandColors::muted);
    heading->addWidget(m_caption);
    row->addLayout(heading, 1);
    m_cancel = new PelmButton(PelmButtonStyle::quiet, u"Cancel"_s);
    m_cancel->setObjectName(u"meeting-cancel"_s);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    return header;
}

QWidget *MeetingCaptureView::buildForm()
{
    m_form = new QWidget;
    m_form->setObjectName(u"meeting-form"_s);
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(24, 18, 24, 24);
    column->setSpacing(10);

    column->addWidget(sectionHeader(u"Meeting"_s));
    auto *fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fields->setHorizontalSpacing(16);
    fields->setVerticalSpacing(8);
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const auto label = [](const QString &text) {
        return new PelmLabel(text, PelmFont::sans(12, QFont::Normal), &BrandColors::ink);
    };
    m_title = MeetingFormControls::textField(u"Meeting name"_s, u"meeting-title"_s);
    fields->addRow(label(u"Meeting name"_s), m_title);
    m_date = new MeetingDayField;
    m_date->setObjectName(u"meeting-date"_s);
    m_date->setAccessibleName(u"Date"_s);
    fields->addRow(label(u"Date"_s), m_date);
    // In this picker and the two below, an empty value stands for no choice, and capture then
    // leaves the field unset.
    m_type = MeetingFormControls::picker(u"Type"_s, {{u"Unspecified"_s, QString()}}, QString());
    m_type->setObjectName(u"meeting-type"_s);
    fields->addRow(label(u"Type"_s), m_type);
    m_project = MeetingFormControls::picker(u"Project"_s, {{u"No project"_s, QString()}}, QString());
    m_project->setObjectName(u"meeting-project"_s);
    fields->addRow(label(u"Project"_s), m_project);
    m_client = MeetingFormControls::picker(u"Client"_s, {{u"No client"_s, QString()}}, QString());
    m_client->setObjectName(u"meeting-client"_s);
    fields->addRow(label(u"Client"_s), m_client);
    m_notes = MeetingFormControls::textField(u"Notes or recording link"_s, u"meeting-notes"_s);
    m_notes->setPlaceholderText(u"https://"_s);
    fields->addRow(label(u"Notes or recording link"_s), m_notes);
    m_nextStep = new GrowingTextField(u"Next step for the meeting"_s, 3);
    m_nextStep->setObjectName(u"meeting-next-step"_s);
    fields->addRow(label(u"Next step for the meeting"_s), m_nextStep);
    column->addLayout(fields);

    column->addSpacing(12);
    column->addWidget(sectionHeader(u"Decisions"_s));
    m_decisionsColumn = new QVBoxLayout;
    m_decisionsColumn->setSpacing(10);
    column->addLayout(m_decisionsColumn);
    m_addDecision = addButton(u"Add decision"_s, u"meeting-add-decision"_s);
    column->addWidget(m_addDecision, 0, Qt::AlignLeft);
    column->addWidget(sectionFooter(u"Owned by you, dated with the meeting, and linked back to it."_s));

    column->addSpacing(12);
    column->addWidget(sectionHeader(u"Follow-ups"_s));
    m_followUpsColumn = new QVBoxLayout;
    m_followUpsColumn->setSpacing(10);
    column->addLayout(m_followUpsColumn);
    m_addFollowUp = addButton(u"Add follow-up"_s, u"meeting-add-follow-up"_s);
    column->addWidget(m_addFollowUp, 0, Qt::AlignLeft);
    m_followUpsNote = sectionFooter(QString());
    m_followUpsNote->setObjectName(u"meeting-follow-ups-note"_s);
    column->addWidget(m_followUpsNote);
    column->addStretch(1);
    // Projects and clients the model already holds are listed now, with the preset ones selected.
    // The types follow once load has filled the options.
    rebuildPickers();
    return m_form;
}

QWidget *MeetingCaptureView::buildFooter()
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 16, 24, 16);
    row->setSpacing(16);
    m_spinner = new PelmSpinner(u"Saving"_s);
    row->addWidget(m_spinner);
    m_footerLine = new PelmLabel(QString(), PelmFont::sans(10.5, QFont::Normal), &BrandColors::muted);
    m_footerLine->setObjectName(u"meeting-footer"_s);
    m_footerLine->setWordWrap(true);
    row->addWidget(m_footerLine, 1);
    row->addSpacing(8);
    m_save = new PelmButton(PelmButtonStyle::primary, u"Save meeting"_s);
    m_save->setObjectName(u"meeting-save"_s);
    row->addWidget(m_save);
    return footer;
}

// Refills the three lists and keeps what is selected. The project and client come from their
// member ids, so those must be set before the call; the type has no member and is read back from
// its picker first.
void MeetingCaptureView::rebuildPickers()
{
    const auto refill = [](QComboBox *picker, const QList<std::pair<QString, QString>> &entries,
                           const QString &value) { MeetingFormControls::fill(*picker, entries, value); };
    QList<std::pair<QString, QString>> types{{u"Unspecified"_s, QString()}};
    // A missing key gives an empty list, so before the options arrive "Unspecified" stands alone.
    for (const QString &type : m_options.value(u"Type"_s))
        types.append({type, type});
    refill(m_type, types, MeetingFormControls::pickedValue(*m_type));

    // A finished project cannot be chosen, but one already chosen stays listed.
    QList<std::pair<QString, QString>> projects{{u"No project"_s, QString()}};
    for (const WorkRecord &project : m_model.lists().projects()) {
        if (!Planning::isFinished(project) || project.id == m_projectID)
            projects.append({project.title, project.id});
    }
    refill(m_project, projects, m_projectID);
    QList<std::pair<QString, QString>> clients{{u"No client"_s, QString()}};
    for (const WorkRecord &client : m_model.lists().clients())
        clients.append({client.title, client.id});
    refill(m_client, clients, m_clientID);
}

// Adds one row at the end of both the layout and the block list. Capture reads the list, so the
// two must keep the same order for records to follow what is on screen. The caller renders
// afterwards.
void MeetingCaptureView::addDecision(const DecisionDraft &draft)
{
    // The test is for the key, not for an empty list: the two fixed statuses serve before loading
    // and in the demo, while a loaded list is used as it is.
    const QStringList statuses = m_options.contains(u"Decision Status"_s)
                                     ? m_options.value(u"Decision Status"_s)
                                     : QStringList{u"Approved"_s, u"Proposed"_s};
    auto *block = new MeetingDecisionBlock(draft, statuses, m_options.value(u"Area"_s));
    m_decisionsColumn->addWidget(block);
    m_decisionBlocks.append(block);
    connect(block, &MeetingDecisionBlock::edited, this, &MeetingCaptureView::render);
    connect(block, &MeetingDecisionBlock::removeRequested, this, &MeetingCaptureView::removeDecision);
}

// Works as addDecision does, but needs nothing from the loaded options, so load can leave these
// rows alone.
void MeetingCaptureView::addFollowUp(const ActionItemDraft &draft)
{
    auto *block = new MeetingFollowUpBlock(draft, m_model.memberNames(), m_clock.now, m_clock.zone);
    m_followUpsColumn->addWidget(block);
    m_followUpBlocks.append(block);
    connect(block, &MeetingFollowUpBlock::edited, this, &MeetingCaptureView::render);
    connect(block, &MeetingFollowUpBlock::removeRequested, this, &MeetingCaptureView::removeFollowUp);
}

void MeetingCaptureView::removeDecision(const QUuid &id)
{
    for (qsizetype index = 0; index < m_decisionBlocks.size(); ++index) {
        if (m_decisionBlocks.at(index)->draft().id == id) {
            // The request comes from the block's own signal, so deleting it here would destroy an
            // object still in use. Taking it off the list makes the next capture skip it, and
            // deleteLater frees it once control is back in the event loop.
            m_decisionBlocks.takeAt(index)->deleteLater();
            break;
        }
    }
    render();
}

void MeetingCaptureView::removeFollowUp(const QUuid &id)
{
    for (qsizetype index = 0; index < m_followUpBlocks.size(); ++index) {
        if (m_followUpBlocks.at(index)->draft().id == id) {
            // As in removeDecision, the row leaves the list now and is freed later. An id that
            // matches no row changes nothing.
            m_followUpBlocks.takeAt(index)->deleteLater();
            break;
        }
    }
    render();
}

// Sets the project and, where it has clients, the first of them: with clients c1 and c2 and c9
// selected, the client becomes c1. An empty id or a project without clients leaves the client as
// it was.
void MeetingCaptureView::chooseProject(const QString &projectID)
{
    m_projectID = projectID;
    for (const WorkRecord &project : m_model.lists().projects()) {
        if (project.id == projectID && !project.clientIDs.isEmpty()) {
            m_clientID = project.clientIDs.constFirst();
            break;
        }
    }
    // The constructor calls this before there is a form, when there are no pickers to refill and
    // nothing to render.
    if (m_form) {
        rebuildPickers();
        render();
    }
}

QCoro::Task<> MeetingCaptureView::load()
{
    // The sheet may be closed during a read. This pointer then turns null, and it must be tested
    // after each wait before any member is touched.
    QPointer<MeetingCaptureView> self(this);
    if (m_model.isDemo()) {
        // The demo asks no service. It sets no "Decision Status" key, so addDecision falls back to
        // its fixed pair.
        m_options = {{u"Type"_s, {u"Client"_s, u"Internal"_s, u"Sales"_s, u"Vendor"_s, u"Planning"_s}},
                     {u"Area"_s, {u"Company"_s, u"Client"_s, u"Project"_s, u"Operations"_s}}};
    } else {
        const NotionService service = m_model.service();
        const Result<CollectionSchema, PelmDataError> meetings =
            co_await service.schema(PelmCollection::meetings);
        if (!self)
            co_return;
        std::optional<PelmDataError> failure;
        std::optional<CollectionSchema> decisions;
        if (!meetings) {
            failure = meetings.error();
        } else {
            Result<CollectionSchema, PelmDataError> read = co_await service.schema(PelmCollection::decisions);
            if (!self)
                co_return;
            if (read)
                decisions = *read;
            else
                failure = read.error();
        }
        // The second read runs only if the first succeeded, so getting past this test means both
        // schemas are there and decisions can be dereferenced below. On failure m_loaded stays
        // false: the form remains disabled and the error shows above the footer.
        if (failure) {
            m_error = u"Could not read the shared meeting options. Reconnect and try again. "_s +
                      failure->message();
            render();
            co_return;
        }
        // The decisions' "Status" is kept under a key of its own, since one map holds options from
        // two collections.
        m_options = {{u"Type"_s, meetings->options.value(u"Type"_s)},
                     {u"Area"_s, decisions->options.value(u"Area"_s)},
                     {u"Decision Status"_s, withoutSuperseded(decisions->options.value(u"Status"_s))}};
    }
    m_loaded = true;
    // The rows made before the options came offer them now; nothing could be typed meanwhile.
    const QList<MeetingDecisionBlock *> decisionBlocks = std::exchange(m_decisionBlocks, {});
    // The member list was emptied first, so addDecision fills a new list while this loop walks the
    // old one, keeping the order. No signal of the old block is running here, so it can be deleted
    // at once, and the old and new rows never appear together.
    for (MeetingDecisionBlock *block : decisionBlocks) {
        addDecision(block->draft());
        delete block;
    }
    rebuildPickers();
    render();
    // Focus comes after render, because the title is disabled until the form is unlocked and a
    // disabled field cannot take it.
    m_title->setFocus(Qt::OtherFocusReason);
}

// Reads the form into one value, which render, dirty, blockedReason and save share, so the
// footer's count and the saved records rest on the same rules. Text is passed on as typed, without
// trimming.
MeetingCapture MeetingCaptureView::capture() const
{
    MeetingCapture capture;
    capture.title = m_title->text();
    capture.date = m_date->day();
    const QString type = MeetingFormControls::pickedValue(*m_type);
    if (!type.isEmpty())
        capture.type = type;
    if (const std::optional<QString> person = m_model.lists().currentPersonID())
        capture.ownerIDs = {*person};
    if (!m_projectID.isEmpty())
        capture.projectIDs = {m_projectID};
    if (!m_clientID.isEmpty())
        capture.clientIDs = {m_clientID};
    capture.notesURL = m_notes->text();
    capture.nextAction = m_nextStep->text();
    for (const MeetingDecisionBlock *block : m_decisionBlocks)
        capture.decisions.append(block->draft());
    // An owner who is no longer among the assignable people is no owner: the row asks for one.
    for (const MeetingFollowUpBlock *block : m_followUpBlocks) {
        ActionItemDraft action = block->draft();
        // This filters a copy, so the row keeps its choice and the owner counts again if the name
        // returns. With owners a and b and only a known, a is left; while no names are loaded,
        // none is.
        action.ownerIDs.removeIf([this](const QString &id) { return !m_model.memberNames().contains(id); });
        capture.actions.append(action);
    }
    return capture;
}

// Tells whether closing would lose typed work. The date, type, project and client do not count, so
// a sheet with only presets closes without asking. A title of spaces counts as empty, but the
// notes link and next step are not trimmed.
bool MeetingCaptureView::dirty() const
{
    const MeetingCapture form = capture();
    return !TextFolding::trimmed(form.title).isEmpty() || !form.notesURL.isEmpty() ||
           !form.nextAction.isEmpty() || !form.filledDecisions().isEmpty() || !form.filledActions().isEmpty();
}

// Gives the first reason that saving is barred, or nothing when it is allowed. The order matters:
// the demo also counts as loaded and must still be stopped, and a partial save outranks problems
// in the fields. A running save is not covered, so callers test for it separately.
std::optional<QString> MeetingCaptureView::blockedReason() const
{
    if (m_model.isDemo())
        return previewOnly;
    if (m_partial)
        return checkInNotion;
    if (!m_loaded)
        return waitingForOptions;
    const QStringList problems = capture().problems();
    if (!problems.isEmpty())
        return problems.constFirst();
    return std::nullopt;
}

// Does nothing during a save. With the prompt already open, a second call returns to editing
// instead of discarding. After a partial save there is no prompt, since its text says nothing has
// been saved.
void MeetingCaptureView::cancel()
{
    if (m_model.writes().saving())
        return;
    if (m_discard->isVisible()) {
        m_discard->keepEditing();
        return;
    }
    if (dirty() && !m_partial) {
        m_discard->present();
        return;
    }
    Q_EMIT closeRequested();
}

QCoro::Task<> MeetingCaptureView::save()
{
    // The test is made here as well as on the button, so a second call during a save starts
    // nothing.
    if (blockedReason() || m_model.writes().saving())
        co_return;
    QPointer<MeetingCaptureView> self(this);
    m_error.reset();
    render();
    // The capture is taken before the wait, so the save works on the form as it stood at this
    // moment. The result then has three cases: none, complete or partial.
    const std::optional<MeetingCaptureResult> result = co_await m_model.writes().recordMeeting(capture());
    if (!self)
        co_return;
    // With no result the form is left filled and m_partial unset, so the person can try again. The
    // model's notice gives the reason if there is one.
    if (!result) {
        m_error = m_model.notice().value_or(u"The meeting was not saved."_s);
        render();
        co_return;
    }
    if (result->isComplete()) {
        Q_EMIT closeRequested();
        co_return;
    }
    // From here blockedReason refuses another save, so records already written are not added a
    // second time.
    m_partial = *result;
    render();
}

// A partial result may lack the meeting or its link, so each step is tested before use; without a
// link the call does nothing.
void MeetingCaptureView::openMeeting()
{
    if (m_partial && m_partial->meeting && m_partial->meeting->url)
        m_openURL(*m_partial->meeting->url);
}

// Brings the sheet in line with the current state. It changes no field's value, so the edit
// signals can all lead here without setting off another round. It must not run before the header,
// form, panel and footer are built.
void MeetingCaptureView::render()
{
    const bool saving = m_model.writes().saving();
    m_cancel->setText(m_partial ? u"Close"_s : u"Cancel"_s);
    m_cancel->setEnabled(!saving);
    // The rows and the two add buttons are children of the form, so this one switch locks them
    // too.
    m_form->setEnabled(m_loaded && !saving && !m_partial);

    const MeetingCapture form = capture();
    m_panel->setScope(form.projectIDs, form.clientIDs);
    m_followUpsNote->setText(
        m_model.memberNames().isEmpty()
            ? u"No assignable teammates loaded. Refresh, or add follow-ups in Notion."_s
            : u"Each follow-up becomes a work item in Team planning, linked to this meeting."_s);

    m_errorLine->setText(m_error.value_or(QString()));
    m_errorLine->setVisible(m_error.has_value());
    // The banner needs a failure text. A partial result without one still locks the form, with the
    // footer alone giving the reason.
    const bool failed = m_partial && m_partial->failure;
    m_partialBanner->setVisible(failed);
    if (failed) {
        m_partialLine->setText(*m_partial->failure);
        m_openMeeting->setVisible(m_partial->meeting && m_partial->meeting->url);
    }

    // A running save takes the footer first, then a blocking reason, and only a form ready to save
    // shows its count: 1 gives "Saves 1 record to Notion." and 3 gives "Saves 3 records to
    // Notion."
    const std::optional<QString> blocked = blockedReason();
    m_spinner->setVisible(saving);
    if (saving) {
        m_footerLine->setText(u"Saving and checking each record…"_s);
    } else if (blocked) {
        m_footerLine->setText(*blocked);
    } else {
        const qsizetype count = form.recordCount();
        m_footerLine->setText(u"Saves "_s + QString::number(count) +
                              (count == 1 ? u" record"_s : u" records"_s) + u" to Notion."_s);
    }
    m_save->setEnabled(!blocked && !saving);
}

// The sheet sees only keys the focused child left unhandled. The next-step field uses Return for a
// line break, so it does not save from there. With a modifier held, or while saving is barred, the
// key goes to the base class.
void MeetingCaptureView::keyPressEvent(QKeyEvent *event)
{
    // Return from a one-line field saves, as the sheet's default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && m_save->isEnabled()) {
        save();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace Pelmora
