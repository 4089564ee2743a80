/*
 * Builds the window header's controls once and then shows, hides, fills and enables them from the
 * model. User actions go to the model, or out as a signal for the assistant; they do not change
 * the other controls directly. The model's change signals lead back to `reload`, which sets the
 * whole header anew from the current area, scope and running work. Because `reload` keeps no
 * memory of the previous state, it can run at any time and in any number.
 */
#include "Pelmora/header/WorkspaceHeader.h"

#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/controls/WorkspaceShortcuts.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/header/HeaderIconButton.h"
#include "Pelmora/header/HeaderTitle.h"
#include "Pelmora/header/SyncingIndicator.h"
#include "Pelmora/model/FieldGroup.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QAction>
#include <QHBoxLayout>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

// The options are the raw values themselves, so one string serves as the choice, as its title
// through `rawTitle`, and as the key that is turned back into a scope when chosen.
QVariantList scopeOptions()
{
    QVariantList options;
    for (const WorkspaceScope scope : WorkspaceScope::allCases())
        options.append(scope.rawValue());
    return options;
}

QVariantList personOptions()
{
    QVariantList options;
    for (const DemoPerson person : DemoPerson::allCases())
        options.append(person.rawValue());
    return options;
}

QString rawTitle(const QVariant &option)
{
    return option.toString();
}

// The create action of an area: a new project or work item, or a new support request.
bool hasCreate(WorkspaceArea area)
{
    // An area without a collection gives an empty optional, which equals neither value, so it has
    // no create button.
    const std::optional<PelmCollection> collection = area.collection();
    return collection == PelmCollection::projects || collection == PelmCollection::tasks;
}

QString createTitle(WorkspaceArea area)
{
    return newRecordTitle(area.collection().value_or(PelmCollection::tasks), area == WorkspaceArea::support);
}

bool hasRecordMeeting(WorkspaceArea area)
{
    return area == WorkspaceArea::meetings || area == WorkspaceArea::decisions;
}

QAction *windowShortcut(const QKeySequence &shortcut, QWidget *owner)
{
    // The action belongs to the header rather than to a button, so its enabled state is set apart
    // from the button's. `addAction` is needed because Qt fires an action's shortcut only once the
    // action is attached to a widget.
    auto *action = new QAction(owner);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(action);
    return action;
}

} // namespace

WorkspaceHeader::WorkspaceHeader(WorkspaceModel &model, QWidget *parent)
    : PelmSurface(&BrandColors::ground, parent)
    , m_model(model)
    , m_kicker(new PelmKicker(QString(), this))
    , m_title(new HeaderTitle(this))
    , m_scope(new PelmSegmented(scopeOptions(), model.scope().rawValue(), rawTitle, this))
    , m_person(new PelmSegmented(personOptions(), model.demoPerson().rawValue(), rawTitle, this))
    , m_syncing(new SyncingIndicator(this))
    , m_assistant(new HeaderIconButton(u"sparkles"_s, 12, this))
    , m_refresh(new HeaderIconButton(u"arrow.clockwise"_s, 11.5, this))
    , m_recordMeeting(new PelmButton(PelmButtonStyle::primary, u"Record meeting"_s, this))
    , m_create(new PelmButton(PelmButtonStyle::primary, QString(), this))
    , m_assistantShortcut(windowShortcut(WorkspaceShortcuts::assistant(), this))
    , m_recordMeetingShortcut(windowShortcut(WorkspaceShortcuts::recordMeeting(), this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_scope->setObjectName(u"workspace-scope"_s);
    m_scope->setAccessibleName(u"Workspace scope"_s);
    m_person->setObjectName(u"demo-person"_s);
    m_person->setAccessibleName(u"Preview person"_s);

    m_assistant->setAccessibleName(u"Workspace assistant"_s);
    m_assistant->setToolTip(
        WorkspaceShortcuts::help(u"Ask the workspace assistant"_s, WorkspaceShortcuts::assistant()));
    // ⌘R belongs to the application's menu command; the button only names it.
    m_refresh->setAccessibleName(u"Refresh"_s);
    m_refresh->setToolTip(
        WorkspaceShortcuts::help(u"Refresh shared records"_s, WorkspaceShortcuts::refresh()));

    m_recordMeeting->setSymbol(u"plus"_s);
    m_recordMeeting->setObjectName(u"record-meeting"_s);
    m_create->setSymbol(u"plus"_s);

    auto *layout = new QHBoxLayout(this);
    // The 18 above and below is counted again in the minimum height set further down; change the
    // two together.
    layout->setContentsMargins(28, 18, 28, 18);
    layout->setSpacing(14);
    layout->addWidget(m_kicker, 0, Qt::AlignVCenter);
    layout->addWidget(m_title, 0, Qt::AlignVCenter);
    // Takes the spare width, which keeps the title block on the left and the controls on the
    // right. Hidden widgets take no room in the layout, so the controls close up when one
    // disappears.
    layout->addStretch(1);
    for (QWidget *item : std::initializer_list<QWidget *>{m_scope, m_person, m_syncing, m_assistant,
                                                          m_refresh, m_recordMeeting, m_create})
        layout->addWidget(item, 0, Qt::AlignVCenter);
    // As tall on Today as on the areas with a title block, so the page below never shifts.
    setMinimumHeight(m_title->sizeHint().height() + 2 * 18);

    // A string that names no scope is ignored and the model keeps the one it has.
    connect(m_scope, &PelmSegmented::activated, this, [this](const QVariant &option) {
        if (const std::optional<WorkspaceScope> scope = WorkspaceScope::fromRawValue(option.toString()))
            m_model.setScope(*scope);
    });
    // The demo check is made again here, although `reload` hides the control outside the demo, so
    // that choosing a person cannot load demo data over a real workspace.
    connect(m_person, &PelmSegmented::activated, this, [this](const QVariant &option) {
        const std::optional<DemoPerson> person = DemoPerson::fromRawValue(option.toString());
        if (person && m_model.isDemo())
            m_model.loadDemo(*person);
    });
    // The button and the shortcut raise the same signal; opening the assistant is left to whoever
    // listens.
    connect(m_assistant, &HeaderIconButton::clicked, this, &WorkspaceHeader::assistantRequested);
    connect(m_assistantShortcut, &QAction::triggered, this, &WorkspaceHeader::assistantRequested);
    connect(m_refresh, &HeaderIconButton::clicked, this, &WorkspaceHeader::refresh);
    connect(m_recordMeeting, &PelmButton::clicked, this, &WorkspaceHeader::recordMeeting);
    connect(m_recordMeetingShortcut, &QAction::triggered, this, &WorkspaceHeader::recordMeeting);
    connect(m_create, &PelmButton::clicked, this, &WorkspaceHeader::create);

    // Only changes to fields in the header's group cause a reload. Anything new that `reload`
    // reads from the model must belong to that group, or the header will show an old value until
    // something else changes.
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (follows(FieldGroup::header, field))
            reload();
    });
    // Saving is reported by the write gate through its own signal, and the record and create
    // buttons depend on it.
    connect(&m_model.writes(), &WriteGate::savingChanged, this, &WorkspaceHeader::reload);
    // Needed for the first state: the controls were made with empty texts and with their default
    // visibility.
    reload();
}

bool WorkspaceHeader::showsScope(WorkspaceArea area)
{
    // Every area with a collection has the scope control, and so do the four named here whether or
    // not they have one.
    return area.collection().has_value() || area == WorkspaceArea::overview ||
           area == WorkspaceArea::timeline || area == WorkspaceArea::support ||
           area == WorkspaceArea::reports;
}

void WorkspaceHeader::reload()
{
    const WorkspaceArea area = m_model.area();
    const bool today = area == WorkspaceArea::overview;
    // The kicker and the title block are both filled, but one of them shows: on the overview the
    // kicker, elsewhere the title.
    m_kicker->setText(Brand::current().companyName + u" / "_s + m_model.lists().workspaceTitle());
    m_kicker->setVisible(today);
    m_title->setText(area.rawValue(), area.subtitle());
    m_title->setVisible(!today);

    const bool scoped = showsScope(area);
    m_scope->setSelection(m_model.scope().rawValue());
    m_scope->setVisible(scoped);
    m_person->setSelection(m_model.demoPerson().rawValue());
    // The person control needs both conditions: in the demo it is still hidden on an area without
    // a scope.
    m_person->setVisible(scoped && m_model.isDemo());

    m_syncing->setVisible(m_model.syncing());
    // A refresh cannot be started from the button while one is running; the indicator takes its
    // place as the sign of progress.
    m_refresh->setEnabled(!m_model.syncing());

    // The shortcut follows the same conditions, never the button's own state: the button reads as
    // disabled while a sheet covers the header, and a change of area under a sheet must not keep
    // the shortcut off once the sheet has gone.
    const bool canRecordMeeting = !m_model.meetingCapture() && !m_model.writes().saving();
    m_recordMeeting->setVisible(hasRecordMeeting(area));
    m_recordMeeting->setEnabled(canRecordMeeting);
    // The area is part of the condition because the shortcut has no visibility: without it, the
    // keys would start a meeting on areas where the button is hidden.
    m_recordMeetingShortcut->setEnabled(hasRecordMeeting(area) && canRecordMeeting);

    m_create->setVisible(hasCreate(area));
    // The title is made only for areas that have the button; a hidden button keeps its last text.
    if (hasCreate(area))
        m_create->setText(createTitle(area));
    // Off while an editor is open or a save is running, so a second new record cannot be begun
    // from here meanwhile.
    m_create->setEnabled(!m_model.editor() && !m_model.writes().saving());
}

void WorkspaceHeader::refresh()
{
    // Not kept: the refresh runs to its end on its own and guards itself against the model going away.
    m_model.refresh();
}

void WorkspaceHeader::recordMeeting()
{
    m_model.startMeeting(std::nullopt);
}

void WorkspaceHeader::create()
{
    const WorkspaceArea area = m_model.area();
    // Support goes first and returns, because its requests have their own way of being created
    // even if the area also has a collection.
    if (area == WorkspaceArea::support) {
        m_model.newSupport(std::nullopt);
        return;
    }
    EditorRequest request;
    // Dereferenced without a check: the button that leads here shows only where `hasCreate` found
    // projects or tasks. Another caller would have to make sure of a collection first.
    request.collection = *area.collection();
    m_model.presentEditor(request);
}

} // namespace Pelmora
