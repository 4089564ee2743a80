/*
 * Checks how the workspace model moves between areas and which filters, details and sheets it
 * resets, opens or closes on the way. The tests call a model from makeModel() directly, without a
 * view, then read its state back or record its changed signals. Its fake transport is given no
 * answers, so what the tests see comes from their own calls. Sheets give way to an open record
 * detail: one requested meanwhile is parked until recordDetailDismissed(). Brand and settings are
 * shared by the process, so init() resets them before each test.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/FakeNotionTransport.h"
#include "support/ShellFixture.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// The id doubles as the title, so a test names only what matters to it.
WorkRecord record(PelmCollection collection, const QString &id, const QStringList &clientIDs = {})
{
    WorkRecord record;
    record.id = id;
    record.collection = collection;
    record.title = id;
    record.clientIDs = clientIDs;
    return record;
}

} // namespace

class ModelNavigationTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    // Runs after a failed test too, so a brand with switched-off features does not reach the next
    // one.
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void startAreaFromArguments_data();
    void startAreaFromArguments();
    void appearanceIsStoredAndMapped();
    void navigateToASwitchedOffAreaShowsToday();
    void navigateResetsFiltersQueueFocusAndDetail();
    void editorAndMeetingWaitForTheDetailToClose();
    void setScopeClosesEverySheet();
    void meetingLinks();
    void newSupportLinks_data();
    void newSupportLinks();

private:
    std::unique_ptr<WorkspaceModel> makeModel(const QStringList &arguments = {});

    QTemporaryDir m_config;
};

void ModelNavigationTests::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Set before the first init(), so that the settings reset there, and those the models store,
    // are kept in the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void ModelNavigationTests::init()
{
    PelmTest::ShellFixture::resetBrandAndSettings();
}

// Each call brings a new transport, but settings and cache folder are shared. A second model in
// the same test therefore sees what the first one stored, which the appearance test relies on.
std::unique_ptr<WorkspaceModel> ModelNavigationTests::makeModel(const QStringList &arguments)
{
    NotionService service(std::make_shared<const PelmTest::FakeNotionTransport>(), false);
    return std::make_unique<WorkspaceModel>(std::move(service), m_config.filePath(u"cache"_s), arguments);
}

void ModelNavigationTests::startAreaFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("contributionsOn");
    QTest::addColumn<QString>("area");

    QTest::newRow("none") << QStringList{} << true << u"Today"_s;
    QTest::newRow("contributions") << QStringList{u"--contributions"_s} << true << u"Contributions"_s;
    // The argument only asks for an area; with its feature off in the brand, the model starts on
    // Today.
    QTest::newRow("contributions switched off") << QStringList{u"--contributions"_s} << false << u"Today"_s;
    QTest::newRow("both: support wins")
        << QStringList{u"--support"_s, u"--contributions"_s} << true << u"Support"_s;
}

void ModelNavigationTests::startAreaFromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, contributionsOn);
    QFETCH(QString, area);
    BrandConfig brand = Brand::current();
    brand.features.contributions = contributionsOn;
    // The start area is read right after construction, so the brand has to be in use before the
    // model is made.
    Brand::use(brand);
    QCOMPARE(makeModel(arguments)->area().rawValue(), area);
}

// The appearance is stored as plain text, and only names the model knows map to a color scheme.
void ModelNavigationTests::appearanceIsStoredAndMapped()
{
    auto model = makeModel();
    QCOMPARE(model->appearance(), u"System"_s);
    QCOMPARE(model->colorScheme(), std::nullopt);
    // With nothing stored, a preview model starts as Light where a normal one starts as System.
    // Once Dark is stored, preview mode follows it as well.
    QCOMPARE(makeModel({u"--demo"_s})->appearance(), u"Light"_s);

    model->setAppearance(u"Dark"_s);
    QCOMPARE(model->colorScheme(), std::optional(ColorScheme::dark));
    QCOMPARE(makeModel({u"--demo"_s})->appearance(), u"Dark"_s);

    // An unknown name is stored and read back unchanged but maps to no scheme, just as System
    // does.
    model->setAppearance(u"Sepia"_s);
    QCOMPARE(model->colorScheme(), std::nullopt);
    QCOMPARE(makeModel()->appearance(), u"Sepia"_s);
}

void ModelNavigationTests::navigateToASwitchedOffAreaShowsToday()
{
    auto model = makeModel();
    model->setArea(WorkspaceArea::projects);
    model->setSearch(u"invoice"_s);
    model->setSelected(record(PelmCollection::tasks, u"t1"_s));
    // The brand changes while the model exists, so navigate() has to look at the features at the
    // time of the call and not at those from construction.
    BrandConfig brand = Brand::current();
    brand.features.support = false;
    Brand::use(brand);

    model->navigate(WorkspaceArea::support);
    QCOMPARE(model->area(), WorkspaceArea(WorkspaceArea::overview));
    // Falling back to Today is not a full navigation: the search text and the open detail survive,
    // whereas navigate() to an available area clears both.
    QCOMPARE(model->search(), u"invoice"_s);
    QVERIFY(model->selected());
}

void ModelNavigationTests::navigateResetsFiltersQueueFocusAndDetail()
{
    auto model = makeModel();
    // Each value is moved away from its default, so a reset that left one out would show. The plan
    // layout is moved too, but as the one choice that has to survive.
    model->setArea(WorkspaceArea::plan);
    model->setSearch(u"invoice"_s);
    model->setStatusFilter(FieldFilter::of(u"Blocked"_s));
    model->setOwnerFilter(FieldFilter::without());
    model->setDueFilter(DueFilter::overdue);
    model->setProjectFilter(u"p1"_s);
    model->setSupportQueue(SupportQueue::blocked);
    model->setWorkFocus(WorkFocus::attention);
    model->setPlanLayout(PlanLayout::list);
    model->setSelected(record(PelmCollection::tasks, u"t1"_s));
    // Created after the setup, so it holds only the signals of navigate() itself.
    QSignalSpy changes(model.get(), &WorkspaceModel::changed);

    // The area already shown: everything is reset all the same.
    model->navigate(WorkspaceArea::plan);
    QCOMPARE(model->search(), QString());
    QCOMPARE(model->statusFilter(), FieldFilter::any());
    QCOMPARE(model->ownerFilter(), FieldFilter::any());
    QCOMPARE(model->dueFilter(), DueFilter(DueFilter::all));
    QCOMPARE(model->projectFilter(), QString());
    QCOMPARE(model->supportQueue(), SupportQueue(SupportQueue::open));
    QCOMPARE(model->workFocus(), WorkFocus(WorkFocus::all));
    QCOMPARE(model->selected(), std::nullopt);
    QCOMPARE(model->planLayout(), PlanLayout(PlanLayout::list));
    // The area stays Plan, so it must not be announced as changed even though everything around it
    // was reset.
    QVERIFY(!changes.contains(QVariantList{QVariant::fromValue(WorkspaceModel::Field::area)}));
}

void ModelNavigationTests::editorAndMeetingWaitForTheDetailToClose()
{
    auto model = makeModel();
    model->setSelected(record(PelmCollection::tasks, u"t1"_s));
    EditorRequest edit;
    // The request closes the detail at once, but the editor stays absent until the detail reports
    // that it has gone.
    model->presentEditor(edit);
    QCOMPARE(model->selected(), std::nullopt);
    QCOMPARE(model->editor(), std::nullopt);

    // A detail is opened again while the editor is still parked, so the meeting gets parked beside
    // it and must not replace it.
    model->setSelected(record(PelmCollection::tasks, u"t1"_s));
    model->startMeeting(std::nullopt);
    QCOMPARE(model->meetingCapture(), std::nullopt);

    QList<WorkspaceModel::Field> order;
    connect(model.get(), &WorkspaceModel::changed, this,
            [&order](WorkspaceModel::Field field) { order.append(field); });
    model->recordDetailDismissed();
    QCOMPARE(model->editor(), std::optional(edit));
    QVERIFY(model->meetingCapture());
    // One dismissal releases both parked requests, the editor before the meeting.
    QCOMPARE(order, (QList{WorkspaceModel::Field::editor, WorkspaceModel::Field::meetingCapture}));

    // Nothing parked: nothing opens again.
    order.clear();
    model->recordDetailDismissed();
    QVERIFY(order.isEmpty());
}

void ModelNavigationTests::setScopeClosesEverySheet()
{
    auto model = makeModel();
    // No detail is open yet, so the editor opens at once. The meeting below comes after a
    // selection and is parked, which puts one open and one waiting sheet before the scope change.
    model->presentEditor(EditorRequest());
    model->setSelected(record(PelmCollection::tasks, u"t1"_s));
    model->startMeeting(std::nullopt); // parked behind the detail
    model->setStatusFilter(FieldFilter::of(u"Blocked"_s));

    model->setScope(WorkspaceScope::team);
    QCOMPARE(model->scope(), WorkspaceScope(WorkspaceScope::team));
    QCOMPARE(model->editor(), std::nullopt);
    QCOMPARE(model->statusFilter(), FieldFilter::any());
    // A parked meeting would open at this call, so its absence shows that setScope() dropped the
    // waiting request as well as the open editor.
    model->recordDetailDismissed();
    QCOMPARE(model->meetingCapture(), std::nullopt);
}

void ModelNavigationTests::meetingLinks()
{
    auto model = makeModel();
    // A project record links itself and the first of its clients: p1 with c1 and c2 gives project
    // p1 and client c1.
    model->startMeeting(record(PelmCollection::projects, u"p1"_s, {u"c1"_s, u"c2"_s}));
    QCOMPARE(model->meetingCapture()->projectID, std::optional(u"p1"_s));
    QCOMPARE(model->meetingCapture()->clientID, std::optional(u"c1"_s));

    // A task links neither, although it carries a client id. The links of the previous capture
    // must not linger either.
    model->startMeeting(record(PelmCollection::tasks, u"t1"_s, {u"c1"_s}));
    QCOMPARE(model->meetingCapture()->projectID, std::nullopt);
    QCOMPARE(model->meetingCapture()->clientID, std::nullopt);

    model->startMeeting(record(PelmCollection::clients, u"c9"_s));
    QCOMPARE(model->meetingCapture()->clientID, std::optional(u"c9"_s));
}

void ModelNavigationTests::newSupportLinks_data()
{
    QTest::addColumn<QVariant>("linkedTo"); // a WorkRecord, or null
    QTest::addColumn<QString>("projectFilter");
    QTest::addColumn<QString>("clientFilter");
    QTest::addColumn<QStringList>("projectIDs");
    QTest::addColumn<QStringList>("clientIDs");

    // An invalid QVariant counts as null, which the test turns into an absent record.
    const QVariant none;
    QTest::newRow("filters only") << none << u"p1"_s << u"c2"_s << QStringList{u"p1"_s}
                                  << QStringList{u"c2"_s};
    // The filter's project is linked by its id alone. The model holds no record for p9, so no
    // client can be taken from it.
    QTest::newRow("unknown project adds nothing")
        << none << u"p9"_s << QString() << QStringList{u"p9"_s} << QStringList{};
    QTest::newRow("client record ignores the filters")
        << QVariant::fromValue(record(PelmCollection::clients, u"c7"_s)) << u"p1"_s << QString()
        << QStringList{} << QStringList{u"c7"_s};
    // The record's own client wins over the filter: c5 is linked and c1 is ignored.
    QTest::newRow("project record") << QVariant::fromValue(
                                           record(PelmCollection::projects, u"p5"_s, {u"c5"_s}))
                                    << QString() << u"c1"_s << QStringList{u"p5"_s} << QStringList{u"c5"_s};
    // A task does not decide the links. Its client c5 is ignored, and both links come from the
    // filters, p9 and c1.
    QTest::newRow("task record keeps the filters")
        << QVariant::fromValue(record(PelmCollection::tasks, u"t1"_s, {u"c5"_s})) << u"p9"_s << u"c1"_s
        << QStringList{u"p9"_s} << QStringList{u"c1"_s};
}

void ModelNavigationTests::newSupportLinks()
{
    QFETCH(QVariant, linkedTo);
    QFETCH(QString, projectFilter);
    QFETCH(QString, clientFilter);
    QFETCH(QStringList, projectIDs);
    QFETCH(QStringList, clientIDs);

    auto model = makeModel();
    // The filters are set before the request because newSupport() fills the links from them when
    // no client or project record is given.
    model->setProjectFilter(projectFilter);
    model->setClientFilter(clientFilter);
    model->newSupport(linkedTo.isNull() ? std::nullopt : std::optional(linkedTo.value<WorkRecord>()));

    QVERIFY(model->editor());
    // A support request is an editor for the tasks collection with this flag set, so both have to
    // be checked.
    QVERIFY(model->editor()->support);
    QCOMPARE(model->editor()->collection, PelmCollection(PelmCollection::tasks));
    QCOMPARE(model->editor()->projectIDs, projectIDs);
    QCOMPARE(model->editor()->clientIDs, clientIDs);
}

PELM_TEST_CLASS(ModelNavigationTests)
#include "ModelNavigationTests.moc"
