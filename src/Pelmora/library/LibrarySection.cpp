/*
 * Builds the card for one collection and refills it on demand. The constructor lays out the fixed
 * widgets and wires clicks to the model's selection; showRows() then supplies everything that
 * changes. The section follows no model signals itself, so its owner must call showRows() after
 * each change that matters.
 */
#include "Pelmora/library/LibrarySection.h"

#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/WorkspaceSourceStatus.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/library/LibraryRowDelegate.h"
#include "Pelmora/library/LibraryTexts.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/FittedListView.h"
#include "Pelmora/pages/OutsideLink.h"
#include "Pelmora/records/RecordListModel.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

LibrarySection::LibrarySection(WorkspaceModel &model, PelmCollection collection, QWidget *parent)
    : PelmCard(parent)
    , m_model(model)
    , m_collection(collection)
    , m_counts(new PelmLabel(QString(), PelmFont::mono(10, QFont::Normal), &BrandColors::muted))
    , m_openSource(new PelmButton(PelmButtonStyle::link, u"Open source"_s))
    , m_status(new WorkspaceSourceStatus(collection))
    , m_message(new PelmLabel(QString(), PelmFont::sans(12, QFont::Normal), &BrandColors::muted))
    , m_rows(new RecordListModel(this))
    , m_list(new FittedListView)
{
    setObjectName(u"library-section-"_s + collection.rawValue());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    QString name = collection.rawValue();
    // Raises the first letter for display and for the list's accessible name. The raw value must
    // not be empty, as its first character is accessed unchecked.
    name[0] = name[0].toUpper();
    header->addWidget(new PelmLabel(name, PelmFont::sans(15, QFont::DemiBold), &BrandColors::ink));
    m_counts->setObjectName(u"library-section-counts"_s);
    header->addWidget(m_counts, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_openSource->setObjectName(u"library-open-source"_s);
    header->addWidget(m_openSource, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(m_status);
    m_message->setWordWrap(true);
    column->addWidget(m_message);

    m_list->setObjectName(u"library-rows"_s);
    m_list->setAccessibleName(name);
    // The view does not take ownership of its delegate, so the list is also passed as the
    // delegate's parent.
    m_list->setItemDelegate(new LibraryRowDelegate(model, m_list));
    m_list->setMouseTracking(true);
    m_list->setModel(m_rows);
    column->addWidget(m_list);

    const auto open = [this](const QModelIndex &index) {
        if (index.isValid())
            m_model.setSelected(m_rows->record(index.row()));
    };
    // Clicks and keyboard activation share one handler. Where the platform style activates on a
    // single click both signals fire, and the record is simply selected twice.
    connect(m_list, &QListView::clicked, this, open);
    connect(m_list, &QListView::activated, this, open);
    connect(m_openSource, &PelmButton::clicked, this,
            [this] { OutsideLink::open(m_model, m_collection.databaseURL()); });
}

// The caller must pass lists already narrowed to this collection, since nothing is filtered here,
// and one `now` for the whole pass so that sections agree on what is current.
void LibrarySection::showRows(const QList<WorkRecord> &all, const QList<WorkRecord> &rows,
                              const QDateTime &now)
{
    m_counts->setText(LibraryTexts::sectionCounts(m_model, m_collection, all, int(rows.size())));
    const auto snapshot = m_model.snapshots().constFind(m_collection);
    // A collection with no snapshot yet is passed on as nullopt, not as an empty snapshot.
    m_status->setSnapshot(snapshot == m_model.snapshots().cend() ? std::nullopt : std::optional(*snapshot));
    m_status->setSyncing(m_model.syncing());
    const QString message =
        LibraryTexts::sectionMessage(m_model, m_collection, all.size(), int(rows.size()), now);
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    m_rows->setRecords(rows);
    m_list->setVisible(!rows.isEmpty());
    // The row labels come from the model's page-text state and not from the records, so the rows
    // are repainted even when the record list is unchanged.
    m_list->viewport()->update();
}

} // namespace Pelmora
