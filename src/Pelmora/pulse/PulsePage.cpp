/*
 * Builds the pulse page once and refills it from a fresh PulseFigures. The constructor makes the
 * signal tiles, the two cards over their list models and the finance button, then the follower,
 * whose callbacks lead to sync() and tick(). sync() puts new figures into the existing widgets;
 * tick() does the same and repaints the attention rows. Clicks on a tile go the other way: they
 * move the model to the plan area with that tile's filter or focus set.
 */
#include "Pelmora/pulse/PulsePage.h"

#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmPanel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/MetricTile.h"
#include "Pelmora/pages/OutsideLink.h"
#include "Pelmora/pages/PageFollower.h"
#include "Pelmora/pages/PageRule.h"
#include "Pelmora/pulse/OwnerCommitmentModel.h"
#include "Pelmora/pulse/OwnerListView.h"
#include "Pelmora/pulse/PulseCard.h"
#include "Pelmora/pulse/PulseFigures.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/records/RecordListView.h"
#include "Pelmora/records/RecordRowDelegate.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {} // namespace

PulsePage::PulsePage(WorkspaceModel &model, PageClock clock, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(std::move(clock))
{
    setObjectName(u"page-"_s + WorkspaceArea(WorkspaceArea::reports).id());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(new PelmKicker(u"Operational signals"_s));
    QFont titleFont = PelmFont::sans(30, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.9);
    heading->addWidget(new PelmLabel(u"Company pulse"_s, titleFont, &BrandColors::ink));
    m_scopeLine = new PelmLabel(QString(), PelmFont::sans(12, QFont::Normal), &BrandColors::muted);
    m_scopeLine->setObjectName(u"pulse-scope-line"_s);
    m_scopeLine->setWordWrap(true);
    heading->addWidget(m_scopeLine);
    column->addLayout(heading);

    column->addWidget(makeSignals());

    // The page owns the model and sync() fills it; the view and its delegate only read from it.
    m_owners = new OwnerCommitmentModel(this);
    auto *owners = new OwnerListView;
    owners->setObjectName(u"pulse-owners-list"_s);
    owners->setAccessibleName(u"Open commitments by owner"_s);
    owners->setModel(m_owners);
    m_commitments = new PulseCard(u"Open commitments by owner"_s, u"Ownership"_s, owners);
    m_commitments->setObjectName(u"pulse-commitments"_s);
    column->addWidget(m_commitments);

    m_attentionRecords = new RecordListModel(this);
    m_attentionList = new RecordListView(model, new RecordRowDelegate(model, RecordRow::Form::full, m_clock),
                                         {18, 0, true});
    m_attentionList->setModel(m_attentionRecords);
    m_attentionList->setObjectName(u"pulse-attention-list"_s);
    m_attentionList->setAccessibleName(u"Needs a conversation"_s);
    m_attention = new PulseCard(u"Needs a conversation"_s, u"Attention"_s, m_attentionList);
    m_attention->setObjectName(u"pulse-attention"_s);
    column->addWidget(m_attention);

    m_finance = new PelmButton(PelmButtonStyle::link, u"Open finance & cashflow index"_s);
    m_finance->setObjectName(u"pulse-finance"_s);
    m_finance->setAccessibleName(u"Open finance & cashflow index"_s);
    m_finance->setLabelFont(PelmFont::sans(11, QFont::Normal));
    // Reads m_financeURL at the time of the click, so the address is the one the last sync()
    // stored.
    QObject::connect(m_finance, &PelmButton::clicked, this,
                     [this] { OutsideLink::open(m_model, m_financeURL); });
    // Aligned left to keep the button at its own width; without it the column could stretch it
    // across the page.
    column->addWidget(m_finance, 0, Qt::AlignLeft);

    // sync() uses m_follower, so the follower has to exist before the first sync() below.
    m_follower = new PageFollower(
        model, FieldGroup::pageFigures, [this] { sync(); }, [this] { tick(); }, this);
    sync();
}

QWidget *PulsePage::makeSignals()
{
    auto *panel = new PelmPanel;
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The builder captures the locals by reference and is called only within makeSignals(). The
    // click handler outlives it and so holds its own copy of setFilter.
    const auto tile = [&](const QString &id, const QString &title, const QString &icon, MetricTile::Tone tone,
                          const std::function<void()> &setFilter) {
        auto *made = new MetricTile(title, icon, std::move(tone));
        made->setObjectName(id);
        // Navigating clears every filter and the focus; the tile's one filter comes after.
        QObject::connect(made, &MetricTile::clicked, this, [this, setFilter] {
            m_model.navigate(WorkspaceArea::plan);
            setFilter();
        });
        // A divider goes before each tile but the first, so three tiles get two; the stretch of 1
        // shares the width equally among the tiles.
        if (row->count() > 0)
            row->addWidget(PageRule::metricDivider());
        row->addWidget(made, 1);
        return made;
    };
    // Sets the same status that PulseFigures counts for this tile, so the two have to change
    // together.
    m_blocked = tile(u"pulse-blocked"_s, u"Blocked"_s, u"hand.raised"_s, &PelmColor::danger,
                     [this] { m_model.setStatusFilter(FieldFilter::of(u"Blocked"_s)); });
    m_overdue = tile(u"pulse-overdue"_s, u"Overdue"_s, u"clock"_s, &PelmColor::warn,
                     [this] { m_model.setDueFilter(DueFilter::overdue); });
    // This tile sets the work focus where the others set a filter, as missing owners are a focus
    // of the model.
    m_unassigned = tile(u"pulse-unassigned"_s, u"Unassigned"_s, u"person.crop.circle.badge.questionmark"_s,
                        &PelmColor::info, [this] { m_model.setWorkFocus(WorkFocus::unassigned); });
    return panel;
}

void PulsePage::tick()
{
    sync();
    // Overdue marks and attention reasons follow the clock though the records did not change.
    m_attentionList->repaintRows();
}

void PulsePage::sync()
{
    // Pending work of the follower is dropped first, as everything is read anew right here.
    m_follower->cancelPending();
    const PulseFigures figures = PulseFigures::of(m_model, m_clock);
    m_scopeLine->setText(figures.scopeLine);
    m_blocked->setCount(figures.blocked);
    m_overdue->setCount(figures.overdue);
    m_unassigned->setCount(figures.unassigned);

    // Filled even when the list is empty, so the hidden view keeps no rows from an earlier sync().
    m_owners->setOwners(figures.owners);
    if (figures.owners.isEmpty())
        m_commitments->showEmpty(u"person.2"_s, u"No owner data"_s, figures.tasksEmptyMessage);
    else
        m_commitments->showList();

    m_attentionRecords->setRecords(figures.attention);
    if (figures.attention.isEmpty())
        m_attention->showEmpty(u"bubble.left.and.bubble.right"_s, u"Nothing flagged"_s,
                               figures.attentionEmptyDetail);
    else
        m_attention->showList();

    // Without a link the address is cleared along with hiding the button, so none from an earlier
    // sync() stays behind.
    m_financeURL = figures.financeLink.value_or(QUrl());
    m_finance->setVisible(figures.financeLink.has_value());
}

} // namespace Pelmora
