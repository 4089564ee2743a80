/*
 * Lists the enabled collections with the state of their last load. The constructor builds a row
 * for each collection and keeps it in m_rows; refresh() then looks up each row's snapshot in the
 * model by collection. The model's changed signal leads back to refresh(), so rows are updated in
 * place and never rebuilt.
 */
#include "Pelmora/settings/SourceHealthCard.h"

#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/KickerHeading.h"
#include "Pelmora/controls/WorkspaceSourceStatus.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

SourceHealthCard::SourceHealthCard(WorkspaceModel &model, QWidget *parent)
    : PelmCard(parent)
    , m_model(model)
{
    setObjectName(u"source-health-card"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new KickerHeading(u"Connection"_s, u"Source health"_s, KickerHeading::Inset::panel));
    // The enabled collections are read only here, so the set and order of the rows stay fixed for
    // the life of the card.
    for (const PelmCollection collection : model.enabledCollections()) {
        auto *row = new WorkspaceSourceStatus(collection);
        row->setObjectName(u"source-health-"_s + collection.rawValue());
        row->setShowsTimestamp(true);
        auto *inset = new QHBoxLayout;
        inset->setContentsMargins(18, 9, 18, 9);
        inset->addWidget(row);
        column->addLayout(inset);
        auto *rule = new QHBoxLayout;
        rule->setContentsMargins(18, 0, 0, 0);
        rule->addWidget(new HairlineRule);
        column->addLayout(rule);
        m_rows.append(row);
    }
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        // Other fields have no effect on a row, so their changes are ignored.
        if (field == WorkspaceModel::Field::snapshots || field == WorkspaceModel::Field::syncing)
            refresh();
    });
    refresh();
}

void SourceHealthCard::refresh()
{
    const auto &snapshots = m_model.snapshots();
    for (WorkspaceSourceStatus *row : std::as_const(m_rows)) {
        const auto found = snapshots.constFind(row->collection());
        // A collection with no snapshot is handed nullopt, which replaces whatever the row held
        // before. The explicit optional gives both branches of the conditional a common type.
        row->setSnapshot(found == snapshots.cend() ? std::nullopt
                                                   : std::optional<CollectionSnapshot>(*found));
        row->setSyncing(m_model.syncing());
    }
}

} // namespace Pelmora
