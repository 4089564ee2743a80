/*
 * Lays out the fields of a project, work item or support request once and ties them to the
 * editor's state in both directions. A user's change goes from a control's signal into m_state,
 * then through changed(), which refreshes the note counter and emits edited(). The other way,
 * showState() copies the state into the controls and showRecords() fills the switch lists from the
 * model; both settle which sections are visible. State and model are held by reference, not
 * copied. buildSupportSections() and the addSection() calls must come before the first
 * showState(), which sets the visibility of widgets they create.
 */
#include "Pelmora/editor/RecordEditorForm.h"

#include "PelmCore/foundation/Graphemes.h"
#include "PelmCore/foundation/PlainTextOrder.h"
#include "Pelmora/controls/OptionPicker.h"
#include "Pelmora/controls/OutlinedLineEdit.h"
#include "Pelmora/controls/OutlinedTextArea.h"
#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/controls/PelmDateField.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmSwitch.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/editor/EditorState.h"
#include "Pelmora/editor/SwitchList.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QPlainTextEdit>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// The form's multi-line fields stay at their least height; longer text scrolls inside.
OutlinedTextArea *textArea(const QString &name, int minimumHeight)
{
    return new OutlinedTextArea(name, minimumHeight,
                                {.margins = QMargins(8, 6, 8, 6),
                                 .fontSize = 12.5,
                                 .cornerRadius = 7,
                                 .vertical = QSizePolicy::Fixed});
}

// Shared by the rows made with row(), so controls below each other line up: 92 for the label plus
// a spacing of 10 puts the control 102 from the row's left edge.
constexpr int labelWidth = 92;

PelmLabel *caption(const QString &text)
{
    auto *label = new PelmLabel(text, PelmFont::sans(11, QFont::Normal), &BrandColors::muted);
    label->setWordWrap(true);
    return label;
}

// A titled group of the form: its heading above a raised card holding the rows.
QVBoxLayout *addSection(QVBoxLayout *form, const QString &title, QWidget **section = nullptr)
{
    // Has no parent until form->addWidget() below, where the layout adopts it. Showing it before
    // then would open it as a window.
    auto *group = new QWidget;
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!title.isEmpty()) {
        auto *heading = new PelmLabel(title, PelmFont::sans(11, QFont::DemiBold), &BrandColors::muted);
        heading->setContentsMargins(4, 0, 0, 0);
        column->addWidget(heading);
    }
    // Made inside its group: a card without a parent would become a window of its own.
    auto *card = new PelmCard(group, 10);
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(14, 12, 14, 12);
    rows->setSpacing(10);
    column->addWidget(card);
    form->addWidget(group);
    // Hands out the whole group rather than the card, so hiding it takes the heading away too.
    if (section)
        *section = group;
    return rows;
}

// A labelled row: the label in a fixed column, the control taking the rest.
QWidget *row(const QString &label, QWidget *control)
{
    // The control is made without a parent and becomes a child of this line; the line in turn goes
    // to the layout the caller adds it to.
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *name = new PelmLabel(label, PelmFont::sans(12, QFont::Normal), &BrandColors::ink);
    name->setFixedWidth(labelWidth);
    layout->addWidget(name);
    layout->addWidget(control, 1);
    return line;
}

// The picker starts without choices; showState() supplies them together with the current value.
OptionPicker *picker(const QString &identifier, const QString &name)
{
    auto *picker = new OptionPicker;
    picker->setObjectName(identifier);
    picker->setAccessibleName(name);
    return picker;
}

// Absent and empty count alike: a status stored as "" is no status.
bool hasStoredValue(const std::optional<QString> &stored)
{
    return stored && !stored->isEmpty();
}

// The raw values are both the text offered and the value picked, which the constructor's handler
// turns back with SupportKind::fromRawValue(). Changing the titles alone would make each pick end
// as `other`.
QStringList kindTitles()
{
    QStringList titles;
    for (const SupportKind kind : SupportKind::allCases())
        titles.append(kind.rawValue());
    return titles;
}

// The same round trip for the impact, with `unspecified` as the fallback.
QStringList impactTitles()
{
    QStringList titles;
    for (const SupportImpact impact : SupportImpact::allCases())
        titles.append(impact.rawValue());
    return titles;
}

// Keeps the records' order. SwitchList compares entries in order, so the same records in another
// order rebuild the switches.
QList<SwitchList::Entry> recordEntries(const QList<WorkRecord> &records)
{
    QList<SwitchList::Entry> entries;
    entries.reserve(records.size());
    for (const WorkRecord &record : records)
        entries.append({record.id, record.title});
    return entries;
}

} // namespace

// The controls are made without parents and adopted as the layouts take them in. m_counter's
// colour function reads m_overLimit, which is declared before it and so already holds false. At
// the end showState() finds the switch lists still empty; showRecords() then hands them the chosen
// ids along with the entries.
RecordEditorForm::RecordEditorForm(EditorState &state, const WorkspaceModel &model, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_model(model)
    , m_title(new OutlinedLineEdit(
          {.height = 30, .sideInset = 9, .font = PelmFont::sans(13, QFont::Normal), .idleOutline = 0.22}))
    , m_status(picker(u"editor-status"_s, u"Status"_s))
    , m_priority(picker(u"editor-priority"_s, u"Priority"_s))
    , m_workType(picker(u"editor-work-type"_s, u"Work type"_s))
    , m_noMembers(caption(u"No assignable teammates loaded. Keep unassigned or edit owners in Notion."_s))
    , m_owners(new SwitchList(u"editor-owner-"_s))
    , m_hasDue(new PelmSwitch(u"Set a due date"_s))
    , m_dueDate(new PelmDateField)
    , m_kind(picker(u"editor-request-type"_s, u"Request type"_s))
    , m_impact(picker(u"editor-work-impact"_s, u"Work impact"_s))
    , m_reportCaption(caption(QString()))
    , m_reportNote(caption(u"The full original report is preserved in the linked Notion page."_s))
    , m_report(textArea(u"Original report"_s, 75))
    , m_nextAction(textArea(u"Next action"_s, 65))
    , m_verification(textArea(u"Verification evidence"_s, 55))
    , m_remedy(textArea(u"Plain-language remedy"_s, 55))
    , m_counter(new PelmLabel(QString(), PelmFont::sans(11, QFont::Normal),
                              [this] { return m_overLimit ? PelmColor::danger() : BrandColors::muted(); }))
    , m_notes(textArea(u"Context and next action"_s, 100))
    , m_projects(new SwitchList(u"editor-project-"_s))
    , m_clients(new SwitchList(u"editor-client-"_s))
{
    // Settles the title's label and the work type row for the life of the form; neither is worked
    // out again.
    const bool isProject = state.request().collection == PelmCollection::projects;
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(24, 16, 24, 16);
    form->setSpacing(16);

    // Work details.
    QVBoxLayout *details = addSection(form, u"Work details"_s);
    m_title->setObjectName(u"editor-title"_s);
    m_title->setAccessibleName(isProject ? u"Project"_s : u"Title"_s);
    details->addWidget(row(isProject ? u"Project"_s : u"Title"_s, m_title));
    auto *pickers = new QHBoxLayout;
    pickers->setSpacing(16);
    pickers->addWidget(row(u"Status"_s, m_status), 1);
    // Built by hand instead of with row(): this label stands in the middle of the line and takes
    // its own width, not the fixed column.
    auto *priorityRow = new QWidget;
    auto *priorityLayout = new QHBoxLayout(priorityRow);
    priorityLayout->setContentsMargins(0, 0, 0, 0);
    priorityLayout->setSpacing(10);
    priorityLayout->addWidget(
        new PelmLabel(u"Priority"_s, PelmFont::sans(12, QFont::Normal), &BrandColors::ink));
    priorityLayout->addWidget(m_priority, 1);
    pickers->addWidget(priorityRow, 1);
    details->addLayout(pickers);
    m_workTypeRow = row(u"Work type"_s, m_workType);
    details->addWidget(m_workTypeRow);
    // Comes after the row has joined the card's layout, because showing a widget without a parent
    // opens it as a window.
    m_workTypeRow->setVisible(!isProject);

    // Owners and the due date.
    QVBoxLayout *owners = addSection(form, u"Owners"_s);
    owners->addWidget(m_noMembers);
    owners->addWidget(m_owners);
    m_hasDue->setObjectName(u"editor-has-due"_s);
    owners->addWidget(m_hasDue);
    m_dueDate->setObjectName(u"editor-due-date"_s);
    m_dueDate->setAccessibleName(u"Due date"_s);
    m_dueRow = row(u"Due date"_s, m_dueDate);
    owners->addWidget(m_dueRow);

    // Sets m_supportSections, so it has to run before the next line and before showState().
    buildSupportSections(this);
    form->addWidget(m_supportSections);

    QVBoxLayout *notes = addSection(form, u"Context & next action"_s, &m_notesSection);
    m_notes->setObjectName(u"editor-notes"_s);
    m_notes->editor()->setFont(PelmFont::sans(13, QFont::Normal));
    notes->addWidget(m_notes);

    addSection(form, u"Projects"_s, &m_projectsSection)->addWidget(m_projects);
    addSection(form, u"Clients"_s, &m_clientsSection)->addWidget(m_clients);
    // Takes up spare height, so the sections stay together at the top when some are hidden.
    form->addStretch(1);

    // textEdited fires for typing but not for setText(), so showState() can fill the title without
    // coming back here.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_state.title = text;
        changed();
    });
    connect(m_status, &OptionPicker::valuePicked, this, [this](const QString &value) {
        m_state.status = value;
        changed();
    });
    connect(m_priority, &OptionPicker::valuePicked, this, [this](const QString &value) {
        m_state.priority = value;
        changed();
    });
    connect(m_workType, &OptionPicker::valuePicked, this, [this](const QString &value) {
        // Read before setWorkType(), which can change the answer. A move between two types that
        // are not support leaves the other controls as they are.
        const bool wasSupport = m_state.isSupport();
        m_state.setWorkType(value);
        // Switching to or from a support request carries the notes across to the other sections.
        if (wasSupport != m_state.isSupport())
            showState();
        changed();
    });
    connect(m_owners, &SwitchList::switched, this, [this](const NotionID &id, bool on) {
        // insert() and remove() return different types; the casts to void let both stand in one
        // conditional.
        on ? void(m_state.ownerIDs.insert(id)) : void(m_state.ownerIDs.remove(id));
        changed();
    });
    connect(m_projects, &SwitchList::switched, this, [this](const NotionID &id, bool on) {
        on ? void(m_state.projectIDs.insert(id)) : void(m_state.projectIDs.remove(id));
        changed();
    });
    connect(m_clients, &SwitchList::switched, this, [this](const NotionID &id, bool on) {
        on ? void(m_state.clientIDs.insert(id)) : void(m_state.clientIDs.remove(id));
        changed();
    });
    connect(m_hasDue, &QCheckBox::toggled, this, [this](bool on) {
        // Only the flag changes. m_state.due keeps its day, so switching off and on again brings
        // back the same date.
        m_state.hasDue = on;
        m_dueRow->setVisible(on);
        changed();
    });
    connect(m_dueDate, &QDateEdit::userDateChanged, this, [this](const QDate &date) {
        m_state.due = date;
        changed();
    });
    connect(m_notes, &OutlinedTextArea::edited, this, [this](const QString &text) {
        m_state.summary = text;
        changed();
    });
    connect(m_kind, &OptionPicker::valuePicked, this, [this](const QString &value) {
        m_state.supportDetails.kind = SupportKind::fromRawValue(value).value_or(SupportKind::other);
        changed();
    });
    connect(m_impact, &OptionPicker::valuePicked, this, [this](const QString &value) {
        m_state.supportDetails.impact =
            SupportImpact::fromRawValue(value).value_or(SupportImpact::unspecified);
        changed();
    });
    // Ties one text area to one string of SupportDetails. The inner lambda copies the pointer to
    // member, since bindText's parameters are gone by the time the user types.
    const auto bindText = [this](OutlinedTextArea *field, QString SupportDetails::*member) {
        connect(field, &OutlinedTextArea::edited, this, [this, member](const QString &text) {
            m_state.supportDetails.*member = text;
            changed();
        });
    };
    bindText(m_report, &SupportDetails::report);
    bindText(m_nextAction, &SupportDetails::nextAction);
    bindText(m_verification, &SupportDetails::verification);
    bindText(m_remedy, &SupportDetails::remedy);

    showState();
    showRecords();
}

// Puts both support cards, the counter and the linking hint into one container, so showSections()
// can swap them for the notes with a single call. The controls it places must already exist.
void RecordEditorForm::buildSupportSections(QWidget *parent)
{
    m_supportSections = new QWidget(parent);
    auto *column = new QVBoxLayout(m_supportSections);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    QVBoxLayout *request = addSection(column, u"Support request"_s);
    request->addWidget(row(u"Request type"_s, m_kind));
    request->addWidget(row(u"Work impact"_s, m_impact));
    request->addWidget(m_reportCaption);
    request->addWidget(m_reportNote);
    m_report->setObjectName(u"editor-report"_s);
    request->addWidget(m_report);
    request->addWidget(caption(u"Next action"_s));
    m_nextAction->setObjectName(u"editor-next-action"_s);
    request->addWidget(m_nextAction);

    QVBoxLayout *verification = addSection(column, u"Verification & remedy"_s);
    verification->addWidget(
        caption(u"Record the observed result and what changed before marking the request complete."_s));
    verification->addWidget(caption(u"Verification evidence"_s));
    m_verification->setObjectName(u"editor-verification"_s);
    verification->addWidget(m_verification);
    verification->addWidget(caption(u"Plain-language remedy"_s));
    m_remedy->setObjectName(u"editor-remedy"_s);
    verification->addWidget(m_remedy);

    m_counter->setObjectName(u"editor-notes-counter"_s);
    m_counter->setContentsMargins(4, 0, 0, 0);
    column->addWidget(m_counter);
    auto *linking = caption(u"General IT requests can link directly to a client without a project."_s);
    linking->setContentsMargins(4, 0, 0, 0);
    column->addWidget(linking);
}

void RecordEditorForm::showState()
{
    const std::optional<WorkRecord> &record = m_state.request().record;
    const QString kept = m_title->text();
    // setText() would move the cursor to the end and drop the undo history, so an unchanged title
    // is left alone.
    if (kept != m_state.title)
        m_title->setText(m_state.title);
    // The flag is true for a new record and for one whose stored status is absent or empty; a
    // stored "Done" makes it false. It follows the record in the request, not the edit in m_state,
    // so picking a status does not alter it. Priority and work type work the same way.
    m_status->setChoices(m_state.options.value(EditorState::statusKey()),
                         !record || !hasStoredValue(record->status), m_state.status);
    m_priority->setChoices(m_state.options.value(EditorState::priorityKey()),
                           !record || !hasStoredValue(record->priority), m_state.priority);
    m_workType->setChoices(m_state.options.value(EditorState::workTypeKey()),
                           !record || !hasStoredValue(record->workType), m_state.workType());
    {
        // toggled also fires for setChecked(), and would run changed() while the form is only half
        // filled.
        const QSignalBlocker quiet(m_hasDue);
        m_hasDue->setChecked(m_state.hasDue);
    }
    // The handler that shows this row is silenced by the blocker above, so the row is set here.
    m_dueRow->setVisible(m_state.hasDue);
    {
        // userDateChanged fires for setDate() too, and would pass the fill off as a user's edit.
        const QSignalBlocker quiet(m_dueDate);
        m_dueDate->setDate(m_state.due);
    }
    m_notes->setText(m_state.summary);
    const SupportDetails &details = m_state.supportDetails;
    m_kind->setChoices(kindTitles(), false, details.kind.rawValue());
    m_impact->setChoices(impactTitles(), false, details.impact.rawValue());
    // An unset reportContinues counts as false: the field is then captioned as the original report
    // and the note about the linked page stays hidden.
    const bool continues = details.reportContinues.value_or(false);
    m_reportCaption->setText(continues ? u"Report excerpt"_s : u"Original report"_s);
    m_reportNote->setVisible(continues);
    m_report->setText(details.report);
    m_nextAction->setText(details.nextAction);
    m_verification->setText(details.verification);
    m_remedy->setText(details.remedy);
    // These calls only turn switches that exist; the set of switches changes in showRecords().
    m_owners->setChosen(m_state.ownerIDs);
    m_projects->setChosen(m_state.projectIDs);
    m_clients->setChosen(m_state.clientIDs);
    showSections();
    showCounter();
}

void RecordEditorForm::showRecords()
{
    const QHash<QString, QString> &names = m_model.memberNames();
    QStringList memberIDs = names.keys();
    // A hash returns its keys in no fixed order. Sorting by id gives the same list for the same
    // people, so SwitchList can keep its switches.
    std::sort(memberIDs.begin(), memberIDs.end(), PlainTextOrder::less);
    QList<SwitchList::Entry> members;
    for (const QString &id : std::as_const(memberIDs))
        members.append({id, names.value(id, u"Teammate"_s)});
    m_noMembers->setVisible(names.isEmpty());
    m_owners->setEntries(members, m_state.ownerIDs);

    const QList<WorkRecord> projects = m_model.lists().projects();
    m_projects->setEntries(recordEntries(projects), m_state.projectIDs);
    const QList<WorkRecord> clients = m_model.lists().clients();
    m_clients->setEntries(recordEntries(clients), m_state.clientIDs);
    showSections();
    // New switches join the end of the focus chain, so the order is set again once all three lists
    // are filled.
    orderTabs();
}

// Support sections and notes exclude each other. Projects need the tasks collection and at least
// one entry: a task with three projects and no clients in the model shows Projects and hides
// Clients. Hiding a section leaves its chosen ids in the state.
void RecordEditorForm::showSections()
{
    const bool tasks = m_state.request().collection == PelmCollection::tasks;
    m_supportSections->setVisible(m_state.isSupport());
    m_notesSection->setVisible(!m_state.isSupport());
    m_projectsSection->setVisible(tasks && !m_projects->entries().isEmpty());
    m_clientsSection->setVisible(!m_clients->entries().isEmpty());
}

void RecordEditorForm::showCounter()
{
    // The counter is hidden with the support sections. A switch to a support request goes through
    // showState(), which brings it up to date.
    if (!m_state.isSupport())
        return;
    // Counts the whole encoded summary, not one field, and in graphemes, so an emoji built from
    // several code points counts once. Exactly notesLimit is still within bounds; one more sets
    // the flag.
    const qsizetype count = Graphemes::count(m_state.encodedSummary());
    m_overLimit = count > EditorState::notesLimit;
    m_counter->setText(QString::number(count) + u" / 2,000 shared note characters"_s);
    m_counter->update();
}

// Handlers write m_state before calling this, because the counter is worked out from it.
void RecordEditorForm::changed()
{
    showCounter();
    Q_EMIT edited();
}

void RecordEditorForm::focusTitle()
{
    // QLineEdit selects its whole text when focus arrives by Tab. This reason avoids that, so
    // typing does not replace the title.
    m_title->setFocus(Qt::OtherFocusReason);
}

void RecordEditorForm::orderTabs()
{
    // Hidden controls stay in the chain, since Tab passes over them; one order therefore serves
    // both support requests and other records.
    QList<QWidget *> order{m_title, m_status, m_priority, m_workType};
    order.append(QList<QWidget *>(m_owners->switches().cbegin(), m_owners->switches().cend()));
    order << m_hasDue << m_dueDate << m_kind << m_impact << m_report->editor() << m_nextAction->editor()
          << m_verification->editor() << m_remedy->editor() << m_notes->editor();
    order.append(QList<QWidget *>(m_projects->switches().cbegin(), m_projects->switches().cend()));
    order.append(QList<QWidget *>(m_clients->switches().cbegin(), m_clients->switches().cend()));
    // Each call places one widget right after the one before, so the pairs run front to back: A-B,
    // then B-C, gives A, B, C.
    for (qsizetype index = 1; index < order.size(); ++index)
        setTabOrder(order.at(index - 1), order.at(index));
}

} // namespace Pelmora
