#include "Pelmora/assistant/WorkItemProposal.h"
#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

const QString projectID = u"7a5c0000-0000-4000-8000-000000000101"_s;
const QString clientID = u"7a5c0000-0000-4000-8000-000000000201"_s;

WorkRecord loaded(PelmCollection collection, const QString &id)
{
    WorkRecord record;
    record.collection = collection;
    record.id = id;
    return record;
}

// The proposal's values as one line, or "none".
QString describe(const std::optional<WorkItemProposal> &proposal)
{
    if (!proposal)
        return u"none"_s;
    const auto text = [](const std::optional<QString> &value) { return value.value_or(u"-"_s); };
    return QStringList{proposal->kind.rawValue(),
                       u'[' + proposal->title + u']',
                       text(proposal->status),
                       text(proposal->priority),
                       text(proposal->dueDate),
                       proposal->summary ? QString::number(proposal->summary->size()) : u"-"_s,
                       proposal->projectID
                           ? (*proposal->projectID == projectID ? u"project"_s : *proposal->projectID)
                           : u"-"_s,
                       proposal->clientID ? u"client"_s : u"-"_s}
        .join(u' ');
}

} // namespace

class WorkItemProposalTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checksEachArgument_data();
    void checksEachArgument();
    void draftsWhatTheSaveWrites();
};

void WorkItemProposalTests::checksEachArgument_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no title") << uR"({"kind":"task"})"_s << u"none"_s;
    QTest::newRow("blank title") << uR"({"title":" \n "})"_s << u"none"_s;
    QTest::newRow("title not text") << uR"({"title":5})"_s << u"none"_s;
    QTest::newRow("not an object") << uR"(["title"])"_s << u"none"_s;
    QTest::newRow("trimmed title, task by default")
        << uR"({"title":"  Call Ana  "})"_s << u"tasks [Call Ana] - - - - - -"_s;
    QTest::newRow("Project with a capital")
        << uR"({"title":"T","kind":"Project"})"_s << u"projects [T] - - - - - -"_s;
    QTest::newRow("plural projects is a task")
        << uR"({"title":"T","kind":"projects"})"_s << u"tasks [T] - - - - - -"_s;
    QTest::newRow("status doing for a task")
        << uR"({"title":"T","kind":"task","status":"doing"})"_s << u"tasks [T] Doing - - - - -"_s;
    QTest::newRow("status doing for a project")
        << uR"({"title":"T","kind":"project","status":"doing"})"_s << u"projects [T] - - - - - -"_s;
    QTest::newRow("status In progress")
        << uR"({"title":"T","status":"In progress"})"_s << u"tasks [T] - - - - - -"_s;
    QTest::newRow("project status ACTIVE")
        << uR"({"title":"T","kind":"project","status":"ACTIVE"})"_s << u"projects [T] Active - - - - -"_s;
    QTest::newRow("priority p2") << uR"({"title":"T","priority":"p2"})"_s << u"tasks [T] - P2 - - - -"_s;
    QTest::newRow("priority P4") << uR"({"title":"T","priority":"P4"})"_s << u"tasks [T] - - - - - -"_s;
    QTest::newRow("priority high") << uR"({"title":"T","priority":"high"})"_s << u"tasks [T] - - - - - -"_s;
    QTest::newRow("due date with one-digit month")
        << uR"({"title":"T","due_date":"2026-1-05"})"_s << u"tasks [T] - - - - - -"_s;
    QTest::newRow("due date with a time")
        << uR"({"title":"T","due_date":"2026-01-05T10:00"})"_s << u"tasks [T] - - - - - -"_s;
    QTest::newRow("impossible month taken as it comes")
        << uR"({"title":"T","due_date":"2026-13-01"})"_s << u"tasks [T] - - 2026-13-01 - - -"_s;
    QTest::newRow("loaded project and client")
        << uR"({"title":"T","project_id":")"_s + projectID + uR"(","client_id":")"_s + clientID + uR"("})"_s
        << u"tasks [T] - - - - project client"_s;
    // The loaded project is named in another form of its id; the proposal takes the record's own.
    QTest::newRow("project id in capitals")
        << uR"({"title":"T","project_id":")"_s + projectID.toUpper() + uR"("})"_s
        << u"tasks [T] - - - - project -"_s;
    QTest::newRow("a client id given as project")
        << uR"({"title":"T","project_id":")"_s + clientID + uR"("})"_s << u"tasks [T] - - - - - -"_s;
    QTest::newRow("empty summary") << uR"({"title":"T","summary":""})"_s << u"tasks [T] - - - - - -"_s;
    QTest::newRow("summary cut to 4000")
        << uR"({"title":"T","summary":")"_s + QString(5000, u's') + uR"("})"_s
        << u"tasks [T] - - - 4000 - -"_s;
}

void WorkItemProposalTests::checksEachArgument()
{
    QFETCH(QString, arguments);
    QFETCH(QString, expected);
    const QJsonObject object = QJsonDocument::fromJson(arguments.toUtf8()).object();
    QCOMPARE(describe(WorkItemProposal::fromArguments(object, {loaded(PelmCollection::projects, projectID)},
                                                      {loaded(PelmCollection::clients, clientID)})),
             expected);
}

void WorkItemProposalTests::draftsWhatTheSaveWrites()
{
    WorkItemProposal task{QUuid::createUuid(), PelmCollection::tasks,       u"Call Ana"_s, u"Next"_s, u"P1"_s,
                          u"2026-12-01"_s,     u"Ask about the invoice."_s, projectID,     clientID};
    QCOMPARE(task.draft(), WorkDraft({PelmCollection::tasks,
                                      u"Call Ana"_s,
                                      u"Next"_s,
                                      u"P1"_s,
                                      {},
                                      u"2026-12-01"_s,
                                      u"Ask about the invoice."_s,
                                      {projectID},
                                      {clientID},
                                      u"Task"_s}));
    const WorkItemProposal project{
        QUuid::createUuid(), PelmCollection::projects, u"Launch site"_s, {}, {}, {}, {}, {}, {}};
    QCOMPARE(
        project.draft(),
        WorkDraft({PelmCollection::projects, u"Launch site"_s, {}, {}, {}, {}, {}, {}, {}, std::nullopt}));
}

PELM_TEST_CLASS(WorkItemProposalTests)

#include "WorkItemProposalTests.moc"
