/*
 * Checks the tools through which an assistant reads the loaded workspace, by running calls against
 * a model filled with made-up records and comparing the JSON text that comes back. A test builds
 * its records, load() wraps them in snapshots and gives these to the model, run() performs one
 * named call on it, and parsed() or titles() turn the answer into something to compare. The model
 * is made anew before each test and each data row, so a test that searches must load its own
 * records first. Much of what is compared is exact text, so key order, escaping and cut lengths
 * are part of what is checked.
 */
#include "Pelmora/assistant/WorkspaceTools.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// Holds 32 hexadecimal digits once the hyphens are dropped, which the lookup tests need to find it
// by its plain form.
const QString taskID = u"7a5c0000-0000-4000-8000-000000000001"_s;

WorkRecord record(PelmCollection collection, const QString &id, const QString &title)
{
    // From here on the name means the variable and hides the function; code that needs the
    // function beside such a variable has to write ::record, as the summary test does.
    WorkRecord record;
    record.collection = collection;
    record.id = id;
    record.title = title;
    return record;
}

// 25 open tasks "Task 01"…"Task 25", all P2 and due in the far future, so they sort by title.
QList<WorkRecord> manyTasks()
{
    QList<WorkRecord> tasks;
    // The title's number is padded to two digits so that text order is number order; unpadded,
    // "Task 10" would come before "Task 2". The ID is not padded: the first task is "task-1" with
    // the title "Task 01".
    for (int n = 1; n <= 25; ++n) {
        WorkRecord task =
            record(PelmCollection::tasks, u"task-%1"_s.arg(n), u"Task %1"_s.arg(n, 2, 10, QChar(u'0')));
        task.status = u"Next"_s;
        task.priority = u"P2"_s;
        task.dueDate = u"2999-01-01"_s;
        tasks.append(task);
    }
    return tasks;
}

CollectionSnapshot snapshot(PelmCollection collection, const QList<WorkRecord> &records)
{
    CollectionSnapshot snapshot;
    snapshot.collection = collection;
    snapshot.records = records;
    snapshot.complete = true;
    snapshot.updatedAt = QDateTime::currentDateTimeUtc();
    return snapshot;
}

// Text that is not a JSON array, broken JSON included, comes back as an object, empty if there was
// none to read. A wrong answer therefore shows up as missing values in the comparison that
// follows.
QJsonValue parsed(const QString &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Keeps the order of the answer, so comparing with a list checks the sorting as well. An error
// object is no array and gives an empty list.
QStringList titles(const QString &json)
{
    QStringList found;
    for (const QJsonValue &value : QJsonDocument::fromJson(json.toUtf8()).array())
        found.append(value.toObject().value(u"title"_s).toString());
    return found;
}

AIToolCall call(const QString &name, const QString &arguments)
{
    return {u"call"_s, name, arguments};
}

} // namespace

// Qt Test runs the private slots as tests: initTestCase() once at the start, init() before each
// test function and each data row, and a slot ending in _data to supply the rows of the test it is
// named after.
class WorkspaceToolsTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void offersFourToolsWithTheirSchemas();
    void labelsEachCall_data();
    void labelsEachCall();
    void searchReadsItsArguments_data();
    void searchReadsItsArguments();
    void searchFindsByTextAndWritesCompactRecords();
    void getFindsByExactOrCanonicalID_data();
    void getFindsByExactOrCanonicalID();
    void recordsAreCountedOncePerCollection();
    void fullRecordsShowTwentyProperties();
    void summaryCountsTasksAndProjects();
    void longResultsAreCutByCharacter();
    void unknownToolsAreErrors();

private:
    // Hands over all three collections each time, empty where the caller gave none, so a second
    // load within a test replaces what the first one put there.
    void load(QList<WorkRecord> tasks, QList<WorkRecord> projects = {}, QList<WorkRecord> clients = {})
    {
        m_model->setSnapshotsForTests(
            {{PelmCollection::tasks, snapshot(PelmCollection::tasks, tasks)},
             {PelmCollection::projects, snapshot(PelmCollection::projects, projects)},
             {PelmCollection::clients, snapshot(PelmCollection::clients, clients)}});
    }
    QString run(const QString &name, const QString &arguments) const
    {
        return WorkspaceTools(*m_model).run(call(name, arguments));
    }

    // Declared before the model so that it is destroyed after it: the cache path given to the
    // model lies in this folder, which is removed with the object.
    QTemporaryDir m_folder;
    std::unique_ptr<WorkspaceModel> m_model;
};

void WorkspaceToolsTests::initTestCase()
{
    // A failure here ends the run before any test starts, so no test works with user folders
    // placed in a folder that could not be made.
    QVERIFY(m_folder.isValid());
    PelmTest::keepUserFoldersIn(m_folder);
}

void WorkspaceToolsTests::init()
{
    m_model = std::make_unique<WorkspaceModel>(NotionService(std::nullopt), m_folder.filePath(u"cache"_s),
                                               QStringList());
}

void WorkspaceToolsTests::offersFourToolsWithTheirSchemas()
{
    QStringList names;
    // Parsing a schema and writing it back compactly must give the same size; one stray space
    // would make the original longer, and broken JSON would give size 0. Only sizes are compared
    // because Qt writes object keys sorted, while the schemas put "type" before "properties".
    for (const AIToolDefinition &tool : WorkspaceTools::definitions()) {
        names.append(tool.name);
        // Compact: the texts are sent as they stand.
        QCOMPARE(QJsonDocument::fromJson(tool.parametersJSON.toUtf8()).toJson(QJsonDocument::Compact).size(),
                 tool.parametersJSON.toUtf8().size());
    }
    // Fixes the order too. The lookups by position below rely on it, and a mismatch leaves the
    // test here, before at(1) or at(2) could run past the end of a shorter list.
    QCOMPARE(names, QStringList({u"search_work"_s, u"get_work_item"_s, u"workspace_summary"_s,
                                 u"propose_work_item"_s}));
    QCOMPARE(WorkspaceTools::definitions().at(1).parametersJSON,
             uR"({"type":"object","properties":{"id":{"type":"string"}},"required":["id"]})"_s);
    QCOMPARE(WorkspaceTools::definitions().at(2).parametersJSON, uR"({"type":"object","properties":{}})"_s);
}

void WorkspaceToolsTests::labelsEachCall_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::newRow("search") << u"search_work"_s << u"Searching the loaded workspace"_s;
    QTest::newRow("get") << u"get_work_item"_s << u"Reading a workspace record"_s;
    QTest::newRow("summary") << u"workspace_summary"_s << u"Checking workspace totals"_s;
    QTest::newRow("proposal") << u"propose_work_item"_s << u"Preparing a change for approval"_s;
    // A name that is no tool still gets a label, whereas run() answers such a name with an error
    // object.
    QTest::newRow("anything else") << u"delete_everything"_s << u"Checking the workspace"_s;
}

void WorkspaceToolsTests::labelsEachCall()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QCOMPARE(WorkspaceTools::activity(call(name, u"{}"_s)), label);
}

// Each count is what a search over the 25 tasks of manyTasks() returns: 12 where no usable limit
// is given, otherwise the limit held between 1 and 20. Arguments that cannot be read count as
// absent and are not an error.
void WorkspaceToolsTests::searchReadsItsArguments_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("count");

    QTest::newRow("empty object: blank query, 12") << u"{}"_s << 12;
    QTest::newRow("not JSON") << u"search for late things"_s << 12;
    QTest::newRow("an array") << u"[1,2]"_s << 12;
    QTest::newRow("limit 0 gives one") << uR"({"query":"","limit":0})"_s << 1;
    QTest::newRow("limit 50 gives twenty") << uR"({"limit":50})"_s << 20;
    QTest::newRow("limit as text counts as absent") << uR"({"limit":"5"})"_s << 12;
    QTest::newRow("limit 5.0 is whole") << uR"({"limit":5.0})"_s << 5;
    QTest::newRow("fractional limit counts as absent") << uR"({"limit":2.5})"_s << 12;
    // Three results show that the limit is still read beside an unusable query. Had 7 been taken
    // as text, only "Task 07" and "Task 17" would have matched.
    QTest::newRow("query as a number counts as blank") << uR"({"query":7,"limit":3})"_s << 3;
    // Eight titles contain both "task" and a 2, namely 02, 12 and 20 to 25, so the words need not
    // stand together. The P2 and the 2999 that all tasks share must not match, or the default 12
    // would come back.
    QTest::newRow("a query matching some") << uR"({"query":"task 2"})"_s << 8;
}

void WorkspaceToolsTests::searchReadsItsArguments()
{
    QFETCH(QString, arguments);
    QFETCH(int, count);
    load(manyTasks());
    const QStringList found = titles(run(u"search_work"_s, arguments));
    QCOMPARE(found.size(), count);
    // "Task 01" has no 2 in it and cannot lead that row's results. In the other rows the count, at
    // least 1, has been compared by now, so there is a first title to take.
    if (!arguments.contains(u"task 2"_s))
        QCOMPARE(found.constFirst(), u"Task 01"_s);
}

void WorkspaceToolsTests::searchFindsByTextAndWritesCompactRecords()
{
    WorkRecord task = record(PelmCollection::tasks, taskID, u"Fix the booking page"_s);
    task.status = u"Doing"_s;
    // Owners come from two places: these IDs, turned into names by the member list set below, and
    // the names in the record. The result merges them sorted and without repeats, so two IDs and
    // two names give three owners, as one name is in both.
    task.ownerIDs = {u"u-1"_s, u"u-2"_s};
    task.owners = {u"Sam"_s, u"Alex Rivera"_s};
    task.dueDate = u"2026-11-20T09:30:00.000+01:00"_s;
    task.summary = QString(400, u'a');
    task.projectIDs = {u"p-1"_s};
    task.url = QUrl(u"https://www.notion.so/Fix-7a5c"_s);
    load({task, record(PelmCollection::tasks, u"t2"_s, u"Call the printer"_s)},
         {record(PelmCollection::projects, u"p-1"_s, u"Booking"_s)});
    m_model->setMemberNamesForTests({{u"u-1"_s, u"Alex Rivera"_s}, {u"u-2"_s, u"Bo"_s}});

    // Keys come sorted and summaries are cut at 320 characters.
    const QString result = run(u"search_work"_s, uR"({"query":"booking page"})"_s);
    // Compares the whole text, which also fixes how absent values look: an empty array for the
    // client IDs and an empty string for the priority. The due date keeps its time and offset as
    // stored, and slashes in the address are written as \/.
    QCOMPARE(
        result,
        u"[{\"clientIDs\":[],\"due\":\"2026-11-20T09:30:00.000+01:00\",\"id\":\""_s + taskID +
            uR"(","kind":"tasks","owners":["Alex Rivera","Bo","Sam"],"priority":"","projectIDs":["p-1"],"status":"Doing","summary":")"_s +
            QString(320, u'a') +
            uR"(","title":"Fix the booking page","url":"https:\/\/www.notion.so\/Fix-7a5c"}])"_s);
    // The linked project's title is searched too.
    QCOMPARE(titles(run(u"search_work"_s, uR"({"query":"booking"})"_s)),
             QStringList({u"Booking"_s, u"Fix the booking page"_s}));
    QCOMPARE(titles(run(u"search_work"_s, uR"({"query":"printer"})"_s)),
             QStringList({u"Call the printer"_s}));
    // Finding nothing is a normal answer, an empty array, and not an error object as in a lookup
    // by ID.
    QCOMPARE(run(u"search_work"_s, uR"({"query":"nothing like it"})"_s), u"[]"_s);
}

void WorkspaceToolsTests::getFindsByExactOrCanonicalID_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");

    // An ID with 32 hexadecimal digits is compared without hyphens and without regard to case, in
    // whichever form either side has it. Other IDs ignore case only, so their hyphens must match.
    QTest::newRow("hyphens and capitals find the plain form")
        << u"7a5c00000000400080000000000000aa"_s << u"7A5C0000-0000-4000-8000-0000000000AA"_s << true;
    QTest::newRow("the plain form finds hyphens") << taskID << u"7a5c0000000040008000000000000001"_s << true;
    QTest::newRow("not 32 digits, in another case") << u"rec-1"_s << u"REC-1"_s << true;
    QTest::newRow("not 32 digits, hyphens count") << u"rec-1"_s << u"rec1"_s << false;
    QTest::newRow("exact text") << u"rec-1"_s << u"rec-1"_s << true;
    // The space is neither trimmed nor skipped, so this text is not taken for the 32-digit form
    // and equals no stored ID.
    QTest::newRow("a spaced id is no id") << taskID << u" "_s + taskID << false;
}

void WorkspaceToolsTests::getFindsByExactOrCanonicalID()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, found);
    load({record(PelmCollection::tasks, stored, u"Stored"_s)});
    const QJsonObject result = parsed(WorkspaceTools(*m_model).get(asked)).toObject();
    // Both keys are compared in every row. A key that is absent reads as an empty string, so a hit
    // must carry no error and a miss no title.
    QCOMPARE(result.value(u"title"_s).toString(), found ? u"Stored"_s : QString());
    QCOMPARE(result.value(u"error"_s).toString(), found ? QString() : u"No loaded record with that ID."_s);
    // A number is not converted to text: it counts as no ID at all and gets the same answer as an
    // empty object, which differs from the one for an ID that no record has.
    QCOMPARE(run(u"get_work_item"_s, uR"({"id":7})"_s), uR"({"error":"Missing record ID."})"_s);
    QCOMPARE(run(u"get_work_item"_s, u"{}"_s), uR"({"error":"Missing record ID."})"_s);
}

// A record is told apart by its collection and ID together. Of the two tasks with one ID the first
// is kept, while the project with that same ID is a result of its own.
void WorkspaceToolsTests::recordsAreCountedOncePerCollection()
{
    WorkRecord first = record(PelmCollection::tasks, u"same"_s, u"Shared name first"_s);
    WorkRecord copy = record(PelmCollection::tasks, u"same"_s, u"Shared name copy"_s);
    load({first, copy}, {record(PelmCollection::projects, u"same"_s, u"Shared name project"_s)});
    QCOMPARE(titles(run(u"search_work"_s, uR"({"query":"shared"})"_s)),
             QStringList({u"Shared name first"_s, u"Shared name project"_s}));
}

void WorkspaceToolsTests::fullRecordsShowTwentyProperties()
{
    WorkRecord many = record(PelmCollection::tasks, u"many"_s, u"Many"_s);
    many.summary = QString(1300, u'b');
    QList<NotionField> fields;
    // Five fields and, above, 100 summary characters more than a full record shows, so both limits
    // are crossed: fields 21 to 25 are dropped from the end and the summary stops at 1200
    // characters, not at the 320 of a search result.
    for (int n = 1; n <= 25; ++n)
        fields.append({u"Field %1"_s.arg(n), u"Value %1"_s.arg(n), u"rich_text"_s, {}, {}, true});
    many.properties = fields;
    load({many, record(PelmCollection::tasks, u"none"_s, u"None"_s)});

    const QJsonObject full = parsed(WorkspaceTools(*m_model).get(u"many"_s)).toObject();
    const QJsonArray properties = full.value(u"properties"_s).toArray();
    QCOMPARE(properties.size(), 20);
    QCOMPARE(properties.last().toObject(),
             QJsonObject({{u"name"_s, u"Field 20"_s}, {u"value"_s, u"Value 20"_s}}));
    QCOMPARE(full.value(u"summary"_s).toString().size(), 1200);
    // The eleven keys of a search result and "properties".
    QCOMPARE(full.keys().size(), 12);
    // A record without fields still has the key, with an empty array; a missing key would compare
    // as undefined and fail.
    QCOMPARE(parsed(WorkspaceTools(*m_model).get(u"none"_s)).toObject().value(u"properties"_s),
             QJsonValue(QJsonArray()));
}

void WorkspaceToolsTests::summaryCountsTasksAndProjects()
{
    QList<WorkRecord> tasks;
    const auto task = [](const QString &id, const QString &status, const QString &due, bool owned) {
        WorkRecord record = ::record(PelmCollection::tasks, id, id);
        record.status = status;
        record.dueDate = due;
        if (owned)
            record.owners = {u"Alex"_s};
        return record;
    };
    // Of these five tasks and the six added below, the two with the status "Done" are finished,
    // leaving 9 open. The late one that is not done is the only overdue and the only unassigned
    // one, and "blocked" in small letters does not count as blocked, which leaves 1.
    tasks << task(u"blocked"_s, u"Blocked"_s, u"2999-01-01"_s, true)
          << task(u"lower blocked"_s, u"blocked"_s, u"2999-01-01"_s, true)
          << task(u"late"_s, u"Next"_s, u"2000-01-01"_s, false)
          << task(u"late but done"_s, u"Done"_s, u"2000-01-01"_s, false)
          << task(u"blocked and done"_s, u"Done"_s, u"2999-01-01"_s, true);
    for (int n = 0; n < 6; ++n)
        tasks << task(u"open %1"_s.arg(n), u"Next"_s, u"2999-01-01"_s, true);
    WorkRecord finishedProject = record(PelmCollection::projects, u"p2"_s, u"Old"_s);
    finishedProject.status = u"Complete"_s;
    load(tasks, {record(PelmCollection::projects, u"p1"_s, u"New"_s), finishedProject});

    const QJsonObject summary = parsed(run(u"workspace_summary"_s, u"ignored"_s)).toObject();
    QCOMPARE(summary.value(u"activeProjects"_s).toInt(), 1);
    QCOMPARE(summary.value(u"openWork"_s).toInt(), 9);
    QCOMPARE(summary.value(u"blocked"_s).toInt(), 1);
    QCOMPARE(summary.value(u"overdue"_s).toInt(), 1);
    QCOMPARE(summary.value(u"unassigned"_s).toInt(), 1);
    const QJsonArray attention = summary.value(u"worstAttention"_s).toArray();
    // The list stops at 8 entries although 9 tasks are open, with the overdue task in front of the
    // blocked one.
    QCOMPARE(attention.size(), 8);
    QCOMPARE(attention.first().toObject().value(u"id"_s).toString(), u"late"_s);

    // Replaces the records above with none. The counts must then be present as 0 and the list as
    // an empty array.
    load({});
    QCOMPARE(parsed(run(u"workspace_summary"_s, u"{}"_s)).toObject(),
             QJsonObject({{u"activeProjects"_s, 0},
                          {u"blocked"_s, 0},
                          {u"openWork"_s, 0},
                          {u"overdue"_s, 0},
                          {u"unassigned"_s, 0},
                          {u"worstAttention"_s, QJsonArray()}}));
}

void WorkspaceToolsTests::longResultsAreCutByCharacter()
{
    // A JSON string of n characters is n + 2 with its quotes.
    QCOMPARE(WorkspaceTools::json(QString(17998, u'x')).size(), 18000);
    // With its quotes this comes to 18001 characters, one over the limit. The opening quote and
    // the 17999 letters fill the 18000 that are kept, so the closing quote is lost and "…" is
    // added after them: a cut result is no longer valid JSON.
    const QString cut = WorkspaceTools::json(QString(17999, u'x'));
    QCOMPARE(cut, u"\""_s + QString(17999, u'x') + u"…"_s);
    // An accented letter written as two code points counts once.
    const QString accented = u"e\u0301"_s.repeated(17998);
    // The marked letters take two QChars each, so counting QChars would cut far too early. 17998
    // letters and two quotes just fit; one letter more loses the closing quote, and the cut never
    // parts a letter from its mark.
    const QString oneMore = accented + u"e\u0301"_s;
    QCOMPARE(WorkspaceTools::json(accented), u"\""_s + accented + u"\""_s);
    QCOMPARE(WorkspaceTools::json(oneMore), u"\""_s + accented + u"e\u0301…"_s);
}

void WorkspaceToolsTests::unknownToolsAreErrors()
{
    // This tool is among the definitions and has a label, yet run() does not carry it out and
    // answers as it does for a name it has never heard of. Names must also match in case.
    QCOMPARE(run(u"propose_work_item"_s, uR"({"title":"x"})"_s),
             uR"({"error":"Unknown tool propose_work_item."})"_s);
    QCOMPARE(run(u"Search_Work"_s, u"{}"_s), uR"({"error":"Unknown tool Search_Work."})"_s);
}

PELM_TEST_CLASS(WorkspaceToolsTests)

#include "WorkspaceToolsTests.moc"
