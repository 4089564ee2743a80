/*
 * Turns navigation, filter, sheet and appearance requests into changes of the model's published
 * fields, which go through assign and so announce only real changes. The record detail and the
 * sheets that may follow it take turns: a request made while a record is selected is parked, the
 * selection is cleared, and recordDetailDismissed opens what was parked. Changing scope and
 * changing account share one reset, so neither keeps the old filters or parked requests.
 */
#include "Pelmora/model/WorkspaceModel.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/platform/ApplicationLocation.h"
#include "PelmCore/platform/Settings.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/stores/ApplicationSupport.h"
#include "Pelmora/model/ModelMessages.h"

#include <QDir>

namespace Pelmora {

using namespace PelmCore;
using namespace Qt::StringLiterals;

// m_caches is built from m_cacheRoot, so the header must keep declaring the root before the
// caches.
WorkspaceModel::WorkspaceModel(NotionService service, const QString &cacheRoot, const QStringList &arguments,
                               QObject *parent)
    : QObject(parent)
    , m_connectionMessage(ModelMessages::connectPrompt())
    , m_service(std::move(service))
    , m_isDemo(ApplicationLocation::demoModeEnabled(arguments, AppBundle::main()))
    , m_cacheRoot(cacheRoot.isEmpty() ? QDir(ApplicationSupport::folder()).filePath(u"cache"_s) : cacheRoot)
    , m_caches(ModelCaches::under(m_cacheRoot))
{
    // A stored choice wins even in demo mode; the defaults apply only while nothing is stored.
    const QVariant stored = Settings().value(SettingKey::appearance);
    if (stored.isValid())
        m_appearance = stored.toString();
    else
        m_appearance = m_isDemo ? u"Light"_s : u"System"_s;

    // With both arguments and both features on, the support desk wins.
    const BrandFeatures features = Brand::current().features;
    if (arguments.contains(u"--contributions"_s) && features.contributions)
        m_area = WorkspaceArea::contributions;
    if (arguments.contains(u"--support"_s) && features.support)
        m_area = WorkspaceArea::support;
}

void WorkspaceModel::setScope(WorkspaceScope scope)
{
    assign(m_scope, scope, Field::scope);
    // Runs even when the scope is unchanged, so choosing the same scope again still clears the
    // filters and sheets.
    resetFiltersAndSheets();
}

void WorkspaceModel::resetFiltersAndSheets()
{
    clearSupportFilters();
    setSupportQueue(SupportQueue::open);
    setWorkFocus(WorkFocus::all);
    setSelected(std::nullopt);
    // Dropped as well, or a later recordDetailDismissed would open an editor asked for before the
    // reset.
    m_pendingEditor.reset();
    setEditor(std::nullopt);
    setMeetingCapture(std::nullopt);
    m_pendingMeeting.reset();
}

void WorkspaceModel::navigate(WorkspaceArea area)
{
    if (!area.isEnabled()) {
        setArea(WorkspaceArea::overview);
        return;
    }
    setArea(area);
    clearSupportFilters();
    setSupportQueue(SupportQueue::open);
    setWorkFocus(WorkFocus::all);
    setSelected(std::nullopt);
}

void WorkspaceModel::clearSupportFilters()
{
    setSearch(QString());
    setStatusFilter(FieldFilter::any());
    setOwnerFilter(FieldFilter::any());
    setPriorityFilter(FieldFilter::any());
    setDueFilter(DueFilter::all);
    setProjectFilter(QString());
    setClientFilter(QString());
    setSupportSelection(std::nullopt);
}

void WorkspaceModel::presentEditor(const EditorRequest &request)
{
    if (!m_selected) {
        setEditor(request);
        return;
    }
    // The detail closes first; the editor opens once it has gone (recordDetailDismissed).
    m_pendingEditor = request;
    // From here the request depends on recordDetailDismissed being called; until then it stays
    // parked.
    setSelected(std::nullopt);
}

void WorkspaceModel::newSupport(const std::optional<WorkRecord> &linkedTo)
{
    QStringList projectIDs;
    QStringList clientIDs;
    if (!m_projectFilter.isEmpty())
        projectIDs = {m_projectFilter};
    if (!m_clientFilter.isEmpty())
        clientIDs = {m_clientFilter};

    // Without a link, the filters supply the project and client. A linked record of a collection
    // not handled below keeps those values but skips the client lookup.
    if (!linkedTo) {
        const CollectionSnapshot projects = m_snapshots.value(PelmCollection::projects);
        for (const WorkRecord &project : projects.records) {
            if (NotionID(project.id) == NotionID(m_projectFilter)) {
                // A client filter outranks the project's own clients: for a project with clients A
                // and B, filter C gives C, and no filter gives A and B.
                if (clientIDs.isEmpty())
                    clientIDs = project.clientIDs;
                break;
            }
        }
    } else if (linkedTo->collection == PelmCollection::clients) {
        // The filtered project need not belong to this client, so it is not carried over.
        projectIDs.clear();
        clientIDs = {linkedTo->id};
    } else if (linkedTo->collection == PelmCollection::projects) {
        projectIDs = {linkedTo->id};
        clientIDs = linkedTo->clientIDs;
    }

    EditorRequest request;
    request.collection = PelmCollection::tasks;
    request.support = true;
    request.projectIDs = projectIDs;
    request.clientIDs = clientIDs;
    presentEditor(request);
}

void WorkspaceModel::startMeeting(const std::optional<WorkRecord> &linkedTo)
{
    MeetingCaptureRequest request;
    if (linkedTo && linkedTo->collection == PelmCollection::projects) {
        request.projectID = linkedTo->id;
        // The request holds one client, so a project with clients A and B passes on A alone.
        if (!linkedTo->clientIDs.isEmpty())
            request.clientID = linkedTo->clientIDs.constFirst();
    } else if (linkedTo && linkedTo->collection == PelmCollection::clients) {
        request.clientID = linkedTo->id;
    }

    if (!m_selected) {
        setMeetingCapture(request);
        return;
    }
    m_pendingMeeting = request;
    setSelected(std::nullopt);
}

void WorkspaceModel::recordDetailDismissed()
{
    // The exchange empties the slot before the setter announces, so a listener that calls back in
    // finds nothing left to open twice.
    if (m_pendingEditor)
        setEditor(std::exchange(m_pendingEditor, std::nullopt));
    if (m_pendingMeeting)
        setMeetingCapture(std::exchange(m_pendingMeeting, std::nullopt));
}

void WorkspaceModel::setAppearance(const QString &appearance)
{
    assign(m_appearance, appearance, Field::appearance);
    // Written even when the value is unchanged, so picking the default already shown still stores
    // it as a choice.
    Settings().setValue(SettingKey::appearance, appearance);
}

std::optional<ColorScheme> WorkspaceModel::colorScheme() const
{
    // The match is exact: "light" in lower case follows the system.
    if (m_appearance == u"Light")
        return ColorScheme::light;
    if (m_appearance == u"Dark")
        return ColorScheme::dark;
    return std::nullopt;
}

QList<PelmCollection> WorkspaceModel::enabledCollections() const
{
    QList<PelmCollection> enabled;
    for (const PelmCollection collection : PelmCollection::allCases()) {
        if (collection.isEnabled())
            enabled.append(collection);
    }
    return enabled;
}

} // namespace Pelmora
