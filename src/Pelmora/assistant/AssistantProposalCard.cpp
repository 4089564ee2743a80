/*
 * Shows the assistant's pending proposal with its details, a create and a discard button, and the
 * progress or error of saving it. The constructor builds the fixed widgets once; `sync` fills them
 * from the two models and keeps no copy of the proposal. A click only calls the assistant, and its
 * effect appears at the next `sync`. Only the write gate's signal is connected here, so a changed
 * proposal or error also needs a call of `sync`.
 */
#include "Pelmora/assistant/AssistantProposalCard.h"

#include "PelmCore/records/NotionID.h"
#include "Pelmora/assistant/AssistantModel.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/controls/PelmSpinner.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/model/WriteGate.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// Past this height a summary scrolls inside the card, so the buttons stay in view.
constexpr int summaryHeight = 96;

// Finds the title to show for a related record's id, comparing both sides as `NotionID` values
// instead of raw strings. The collection is checked too, because the list passed in may mix
// several. No id, or no loaded record for it, gives nothing, and `sync` then leaves that detail
// out.
std::optional<QString> titleOf(const QList<WorkRecord> &records, const std::optional<QString> &id,
                               PelmCollection collection)
{
    if (!id)
        return std::nullopt;
    for (const WorkRecord &record : records) {
        if (record.collection == collection && NotionID(record.id) == NotionID(*id))
            return record.title;
    }
    return std::nullopt;
}

// Builds one caption and value pair: "Due" gives the object name "proposal-due", the caption "DUE"
// and an accessible name starting "Due: ". The widget has no parent yet, so the caller must add it
// to a layout, which hands it to an owner.
QWidget *metadataItem(const QString &label, const QString &value)
{
    auto *item = new QWidget;
    item->setObjectName(u"proposal-"_s + label.toLower());
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new PelmLabel(label.toUpper(), PelmFont::mono(8, QFont::Normal),
                                 [] { return BrandColors::subtle().opacity(0.8); }));
    auto *shown = new PelmLabel(value, PelmFont::sans(10.5, QFont::Medium), &BrandColors::muted);
    shown->setAccessibleName(label + u": "_s + value);
    row->addWidget(shown);
    return item;
}

} // namespace

// The widgets start without a parent and pass to the card when their layouts are installed.
// `m_metadataRow` is built on `m_metadata`, so the class must declare `m_metadata` first: members
// are initialised in the order of declaration, not of this list.
AssistantProposalCard::AssistantProposalCard(AssistantModel &assistant, WorkspaceModel &workspace,
                                             QWidget *parent)
    : QWidget(parent)
    , m_assistant(assistant)
    , m_workspace(workspace)
    , m_collection(new PelmLabel(QString(), PelmFont::mono(8.5, QFont::Normal), &BrandColors::muted))
    , m_title(new PelmLabel(QString(), PelmFont::sans(15, QFont::DemiBold), &BrandColors::ink))
    , m_metadata(new QWidget)
    , m_metadataRow(new QHBoxLayout(m_metadata))
    , m_summary(new PelmLabel(QString(), PelmFont::sans(12, QFont::Normal), &BrandColors::muted))
    , m_create(new PelmButton(PelmButtonStyle::primary, QString()))
    , m_discard(new PelmButton(PelmButtonStyle::quiet, u"Discard"_s))
    , m_spinner(new PelmSpinner(u"Saving"_s))
    , m_progress(new PelmLabel(u"Saving and checking the shared record…"_s,
                               PelmFont::sans(10.5, QFont::Normal), &BrandColors::muted))
    , m_error(new PelmLabel(QString(), PelmFont::sans(10.5, QFont::Normal), &PelmColor::danger))
{
    setObjectName(u"proposal-card"_s);
    // Gives 708, the message column's 760 less its inset of 26 on each side; these are the values
    // of `columnWidth` and `sideInset` in `AssistantMessageDelegate`, repeated here by hand.
    setMaximumWidth(760 - 2 * 26);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new PelmSymbolView(u"checkmark.shield"_s, 11, &BrandColors::ink));
    header->addWidget(
        new PelmLabel(u"Confirm before creating"_s, PelmFont::sans(12, QFont::DemiBold), &BrandColors::ink));
    header->addStretch(1);
    m_collection->setObjectName(u"proposal-collection"_s);
    header->addWidget(m_collection);
    column->addLayout(header);

    m_title->setObjectName(u"proposal-title"_s);
    m_title->setWordWrap(true);
    column->addWidget(m_title);

    m_metadataRow->setContentsMargins(0, 0, 0, 0);
    m_metadataRow->setSpacing(12);
    column->addWidget(m_metadata);

    m_summary->setObjectName(u"proposal-summary"_s);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_summaryArea = new PelmScrollArea(m_summary);
    m_summaryArea->setObjectName(u"proposal-summary-area"_s);
    m_summaryArea->setMaximumHeight(summaryHeight);
    column->addWidget(m_summaryArea);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_create->setObjectName(u"create-proposal"_s);
    m_discard->setObjectName(u"discard-proposal"_s);
    buttons->addWidget(m_create);
    buttons->addWidget(m_discard);
    buttons->addStretch(1);
    buttons->addWidget(m_spinner);
    m_progress->setObjectName(u"proposal-progress"_s);
    buttons->addWidget(m_progress);
    m_error->setObjectName(u"proposal-error"_s);
    m_error->setWordWrap(true);
    m_error->setMaximumWidth(320);
    buttons->addWidget(m_error);
    column->addLayout(buttons);

    // The returned task is not awaited: the coroutine carries on by itself and reports through the
    // assistant's fields.
    connect(m_create, &PelmButton::clicked, this, [this] { m_assistant.createProposal(); });
    connect(m_discard, &PelmButton::clicked, this, [this] { m_assistant.dismissProposal(); });
    // The create button depends on whether the workspace is saving, which can change through
    // writes that did not start on this card.
    connect(&m_workspace.writes(), &WriteGate::savingChanged, this, &AssistantProposalCard::sync);
    sync();
}

// Can be called at any time and as often as needed, as it derives everything from the current
// state. Without a proposal it hides the card and leaves the old texts in place unseen.
void AssistantProposalCard::sync()
{
    const std::optional<WorkItemProposal> &proposal = m_assistant.proposal();
    setVisible(proposal.has_value());
    if (!proposal)
        return;
    const bool task = proposal->kind == PelmCollection::tasks;
    m_collection->setText(task ? u"TASKS"_s : u"PROJECTS"_s);
    m_title->setText(proposal->title);

    // `takeAt` hands over ownership of the item but does not delete its widget, so both are
    // deleted. The closing stretch is an item too, with a null widget; were it left in, each call
    // would add another.
    while (QLayoutItem *item = m_metadataRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<WorkRecord> records = m_workspace.lists().assistantRecords();
    QList<std::pair<QString, std::optional<QString>>> items{
        {u"Status"_s, proposal->status},
        {u"Priority"_s, proposal->priority},
        {u"Due"_s, proposal->dueDate},
        {u"Project"_s,
         titleOf(m_workspace.lists().projects(), proposal->projectID, PelmCollection::projects)},
        {u"Client"_s, titleOf(records, proposal->clientID, PelmCollection::clients)},
    };
    // Read from the draft, the same form `createProposal` saves, so the card shows the type that
    // would be written.
    if (const std::optional<QString> type = proposal->draft().workType)
        items.append({u"Type"_s, type});
    for (const auto &[label, value] : items) {
        if (value) {
            QWidget *item = metadataItem(label, *value);
            m_metadataRow->addWidget(item);
            // Children added to a parent already on screen start out hidden, so each is shown
            // explicitly.
            item->show();
        }
    }
    m_metadataRow->addStretch(1);

    m_summary->setText(proposal->summary.value_or(QString()));
    m_summaryArea->setVisible(proposal->summary.has_value());
    // A short summary takes its own height; a long one scrolls within the card.
    const int textWidth = std::max(200, (width() > 0 ? width() : maximumWidth()) - 28 - 12);
    // The width leaves out the card's two margins of 14 and 12 more, and never falls below 200;
    // while the card has no width, its maximum gives 708 - 28 - 12 = 668. A text 40 high gets 40,
    // one 150 high gets 96 and scrolls.
    m_summaryArea->setFixedHeight(std::min(summaryHeight, m_summary->heightForWidth(textWidth)));

    const bool demo = m_workspace.isDemo();
    m_create->setText(demo ? u"Preview only"_s : task ? u"Create task"_s : u"Create project"_s);
    // Off during any save of the workspace, not just this proposal's, so a second write cannot be
    // started from here meanwhile.
    m_create->setEnabled(!demo && !m_workspace.writes().saving());
    // Compared by id, so a newer proposal that arrives during a save does not show the earlier
    // one's progress. An empty `creatingProposal` equals no id.
    const bool creating = m_assistant.creatingProposal() == proposal->id;
    m_spinner->setVisible(creating);
    m_progress->setVisible(creating);
    const std::optional<QString> &error = m_assistant.proposalError();
    m_error->setText(error.value_or(QString()));
    // An error gives way to the progress line while this proposal is being saved.
    m_error->setVisible(error.has_value() && !creating);
}

void AssistantProposalCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colours are resolved against this widget at each paint and not stored, so a repaint is
    // enough to pick up others.
    ContinuousRoundedRect::paintOutlined(painter, QRectF(rect()), 12, BrandColors::raised().resolved(*this),
                                         BrandColors::ink().opacity(0.22).resolved(*this));
}

} // namespace Pelmora
