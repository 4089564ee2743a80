/*
 * Builds the section's widgets once in the constructor and afterwards only refills them. The
 * model's signals start a zero-length timer, and its timeout runs `sync`, which reads the
 * snapshots and lists afresh and hands them to the status lines, the list and the empty text. The
 * linked requests are held only in the list's model, and `linked` reads them back from there.
 */
#include "Pelmora/support/RelatedSupport.h"

#include "PelmCore/records/SourceFreshness.h"
#include "PelmCore/support/WorkSupport.h"
#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/WorkspaceSourceStatus.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/model/FieldGroup.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/support/RelatedSupportList.h"
#include "Pelmora/support/SupportDeskStyle.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {} // namespace

RelatedSupport::RelatedSupport(WorkspaceModel &model, const WorkRecord &record, OpenRequest openRequest,
                               CreateRequest createRequest, PageClock clock, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_record(record)
    , m_clock(std::move(clock))
{
    setObjectName(u"related-support"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new HairlineRule(0.12));

    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new PelmSymbolView(u"lifepreserver"_s, 13, &BrandColors::ink));
    header->addWidget(new PelmLabel(u"Support requests"_s, SupportDeskStyle::headline(), &BrandColors::ink));
    header->addStretch(1);
    m_new = SupportDeskStyle::button(PelmButtonStyle::quiet, u"New request"_s, u"related-support-new"_s);
    // The connection owns the callback, since it is moved into the lambda and no member keeps it.
    // It is called without a test, so the caller has to pass a callable one.
    connect(m_new, &QAbstractButton::clicked, this,
            [createRequest = std::move(createRequest)] { createRequest(); });
    header->addWidget(m_new);
    column->addLayout(header);

    m_tasksStatus = new WorkspaceSourceStatus(PelmCollection::tasks);
    column->addWidget(m_tasksStatus);
    // Only a client's section shows the state of the projects. For other records the pointer stays
    // null, which `sync` tests before using it.
    if (record.collection == PelmCollection::clients) {
        m_projectsStatus = new WorkspaceSourceStatus(PelmCollection::projects);
        column->addWidget(m_projectsStatus);
    }
    m_empty = SupportDeskStyle::label(QString(), SupportDeskStyle::callout(), &BrandColors::muted);
    m_empty->setObjectName(u"related-support-empty"_s);
    column->addWidget(m_empty);
    m_list = new RelatedSupportList(std::move(openRequest));
    column->addWidget(m_list);

    // Signals that arrive before control returns to the event loop restart the same timer, so
    // three changes in a row lead to one `sync`, not three.
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &RelatedSupport::sync);
    connect(&model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (follows(FieldGroup::relatedRecords, field))
            m_pending.start();
    });
    connect(&model.lists(), &WorkspaceLists::recordsChanged, this, [this] { m_pending.start(); });
    // The first fill runs directly, so the section has its content before the constructor returns.
    sync();
}

QList<WorkRecord> RelatedSupport::linked() const
{
    return m_list->records()->records();
}

void RelatedSupport::sync()
{
    // A direct call does the work of a refresh that is still waiting, so that one is cancelled
    // rather than run a second time.
    m_pending.stop();
    const WorkspaceLists &lists = m_model.lists();
    const QDateTime now = m_clock.now();
    const std::optional<CollectionSnapshot> tasks = m_model.snapshot(PelmCollection::tasks);
    const std::optional<CollectionSnapshot> projects = m_model.snapshot(PelmCollection::projects);
    m_tasksStatus->setSnapshot(tasks);
    m_tasksStatus->setSyncing(m_model.syncing());
    if (m_projectsStatus) {
        m_projectsStatus->setSnapshot(projects);
        m_projectsStatus->setSyncing(m_model.syncing());
    }

    const QList<WorkRecord> linked =
        WorkSupport::linkedRequests(m_record, lists.workspaceTasks(), lists.projects());
    m_list->setRecords(linked);
    m_list->setVisible(!linked.isEmpty());
    // An empty list means "none linked" only when its sources are current. For a client both
    // count: current tasks with outdated projects still give the text that asks for a refresh.
    bool current = SourceFreshness::isCurrent(tasks, now);
    if (m_record.collection == PelmCollection::clients)
        current = current && SourceFreshness::isCurrent(projects, now);
    m_empty->setVisible(linked.isEmpty());
    m_empty->setText(current
                         ? u"No linked support requests in this snapshot."_s
                         : u"Refresh work items and related projects to check linked support requests."_s);
}

} // namespace Pelmora
