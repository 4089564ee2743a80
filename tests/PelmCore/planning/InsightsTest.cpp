/*
 * Pins the rules by which work records are ranked, flagged, focused and searched, each as a table
 * of rows that a Qt Test slot works through. Whatever depends on dates is judged at one moment,
 * tenthOfMarch() in the berlin() zone, so 2026-03-09 is yesterday throughout. Where the library
 * has two ways to one answer, both run on the same data and must agree: the full order and its
 * first records, the list of reasons and the yes or no, the direct search and SearchIndex.
 */
#include "PelmCore/planning/SearchIndex.h"
#include "PelmCore/planning/WorkAttention.h"
#include "PelmCore/planning/WorkFocus.h"
#include "PelmCore/planning/WorkspaceInsights.h"
#include "PelmCore/records/RecordHeaders.h"
#include "PelmCore/support/SupportDetails.h"
#include "support/PlanningFixtures.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace PlanningFixtures;

// Qt Test calls a slot once per row of the slot that has the same name plus _data, so a test that
// is renamed must take its data slot along.
class InsightsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void priorityRank_data();
    void priorityRank();
    void prioritized_data();
    void prioritized();
    // Reuses the table of prioritized(). The order column stays unread in firstPrioritized(),
    // which compares with the full sort instead.
    void firstPrioritized_data() { prioritized_data(); }
    void firstPrioritized();
    void attention_data();
    void attention();
    void anyAttention_data() { attention_data(); }
    // The reasons against days worked out once, and whether there are any.
    void anyAttention();
    void focus_data();
    void focus();
    void search_data();
    void search();
    void searchStoredSupport_data();
    void searchStoredSupport();
};

namespace {

// Sets workType to Support with a capital S, the spelling the attention rules look for. Passing
// std::nullopt leaves the request without a summary, which is a different case from a summary that
// holds no structured details.
WorkRecord supportRequest(const QString &id, const QString &title, std::optional<QString> summary)
{
    WorkRecord record = task(id, title, QStringLiteral("Inbox"));
    record.workType = QStringLiteral("Support");
    record.summary = std::move(summary);
    return record;
}

// SupportDetails writes the stored text itself, so rows built with this follow its format.
// searchStoredSupport() writes the text by hand instead, because there the exact escapes matter.
QString supportSummary(const QString &report, const QString &nextAction, const QString &remedy = {})
{
    SupportDetails details;
    details.report = report;
    details.nextAction = nextAction;
    details.remedy = remedy;
    return details.summary();
}

// Changes its own copy. Both lists have to be emptied: a record with ownerIDs but no owner names
// still counts as assigned, as the rows with owner ids only show.
WorkRecord unowned(WorkRecord record)
{
    record.owners.clear();
    record.ownerIDs.clear();
    return record;
}

} // namespace

void InsightsTest::priorityRank_data()
{
    QTest::addColumn<std::optional<QString>>("priority");
    QTest::addColumn<int>("rank");

    // Rank 4 is shared by a missing priority, an empty text, P4 and unknown wording, so priority
    // alone puts none of these ahead of another.
    QTest::newRow("none") << std::optional<QString>() << 4;
    QTest::newRow("P0") << std::optional<QString>(QStringLiteral("P0")) << 0;
    QTest::newRow("lower-case p1") << std::optional<QString>(QStringLiteral("p1")) << 1;
    QTest::newRow("P3") << std::optional<QString>(QStringLiteral("P3")) << 3;
    QTest::newRow("P4") << std::optional<QString>(QStringLiteral("P4")) << 4;
    // Case is ignored, but the whole text has to match: a trailing space or added words take P1
    // from rank 1 to rank 4.
    QTest::newRow("P1 and a space") << std::optional<QString>(QStringLiteral("P1 ")) << 4;
    QTest::newRow("P1 - High") << std::optional<QString>(QStringLiteral("P1 - High")) << 4;
    QTest::newRow("empty") << std::optional<QString>(QString()) << 4;
}

void InsightsTest::priorityRank()
{
    QFETCH(std::optional<QString>, priority);
    QFETCH(int, rank);

    QCOMPARE(WorkspaceInsights::priorityRank(priority), rank);
}

void InsightsTest::prioritized_data()
{
    QTest::addColumn<QList<WorkRecord>>("records");
    QTest::addColumn<QStringList>("order");

    const std::optional<QString> open;
    // Just wraps a text in an optional, so it serves for priorities too, as in status("P0"), and
    // day is the same function under a second name. Inside t the parameter called status hides it.
    const auto status = [](const char *text) { return std::optional<QString>(QString::fromLatin1(text)); };
    const auto day = status;
    // Titles are read as UTF-8 because one of them has an accent; read as Latin-1, that letter
    // would become two others.
    const auto t = [](const char *id, const char *title, std::optional<QString> status,
                      std::optional<QString> due, std::optional<QString> priority = {}) {
        return task(QString::fromLatin1(id), QString::fromUtf8(title), std::move(status), std::move(due),
                    std::move(priority));
    };

    // yesterday is overdue and leads. blocked-today passes today although both are due on the same
    // day, and undated comes after them in spite of its P0. done-overdue has the oldest date, but
    // being finished outweighs that.
    QTest::newRow("overdue, then blocked, then due; finished last")
        << QList<WorkRecord>{t("done-overdue", "A", status("Done"), day("2026-03-01")),
                             t("today", "B", open, day("2026-03-10")),
                             t("blocked-today", "C", status("Blocked"), day("2026-03-10")),
                             t("undated", "D", open, open, status("P0")),
                             t("yesterday", "E", open, day("2026-03-09"))}
        << QStringList{QStringLiteral("yesterday"), QStringLiteral("blocked-today"), QStringLiteral("today"),
                       QStringLiteral("undated"), QStringLiteral("done-overdue")};
    // 09:00 at +01:00 falls on 10 March in Berlin, so the P0 record is not overdue and the blocked
    // one goes first even without a date. Comparing moments instead of days could make the first
    // record overdue.
    QTest::newRow("due today is not overdue")
        << QList<WorkRecord>{t("today", "A", open, day("2026-03-10T09:00:00.000+01:00"), status("P0")),
                             t("blocked-undated", "B", status("Blocked"), open)}
        << QStringList{QStringLiteral("blocked-undated"), QStringLiteral("today")};
    // Both records count as finished, so the earlier due date decides, 1 February before 1 March.
    // Were Closed read as open, that record would be overdue and lead.
    QTest::newRow("a finished blocked record is not blocked")
        << QList<WorkRecord>{t("closed", "A", status("Closed"), day("2026-03-01")),
                             t("finished", "B", status("Done"), day("2026-02-01"))}
        << QStringList{QStringLiteral("finished"), QStringLiteral("closed")};
    QTest::newRow("P2 before no priority")
        << QList<WorkRecord>{t("none", "A", open, open), t("p2", "B", open, open, status("P2"))}
        << QStringList{QStringLiteral("p2"), QStringLiteral("none")};
    // P1 - High has rank 4 and p3 has rank 3, so the text that merely begins with P1 comes second.
    QTest::newRow("P3 before another text, lower case counts")
        << QList<WorkRecord>{t("high", "A", open, open, status("P1 - High")),
                             t("p3", "B", open, open, status("p3"))}
        << QStringList{QStringLiteral("p3"), QStringLiteral("high")};
    // The due day is compared before the priority: 11 March with P3 beats 12 March with P0.
    QTest::newRow("earlier due day before priority")
        << QList<WorkRecord>{t("p0-later", "A", open, day("2026-03-12"), status("P0")),
                             t("p3-sooner", "B", open, day("2026-03-11"), status("P3"))}
        << QStringList{QStringLiteral("p3-sooner"), QStringLiteral("p0-later")};
    // Apple leads by title. The other two titles are equal once case and accents are ignored, so
    // the ids decide, a before b, against their input order.
    QTest::newRow("case and accents tie, id decides")
        << QList<WorkRecord>{t("b", "éclair", open, open), t("c", "Apple", open, open),
                             t("a", "Eclair", open, open)}
        << QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")};
    // Titles tie when case is ignored and the ids are the same, so only a stable sort leaves the
    // three in place. The list of ids cannot show that, which is why prioritized() also compares
    // whole records for this row.
    QTest::newRow("equal keys keep input order")
        << QList<WorkRecord>{t("same", "Same", open, open), t("same", "SAME", open, open),
                             t("same", "same", open, open)}
        << QStringList{QStringLiteral("same"), QStringLiteral("same"), QStringLiteral("same")};
}

void InsightsTest::prioritized()
{
    QFETCH(QList<WorkRecord>, records);
    QFETCH(QStringList, order);

    const QList<WorkRecord> sorted = WorkspaceInsights::prioritized(records, tenthOfMarch(), berlin());
    QCOMPARE(ids(sorted), order);
    // QByteArray makes == compare characters; two plain char pointers would be compared by
    // address. The text must stay equal to the row's name, or the extra check no longer runs.
    if (QByteArray(QTest::currentDataTag()) == "equal keys keep input order") {
        QCOMPARE(sorted, records);
    }
}

// The first records of the order, for every length, are those of the whole order, ties included.
void InsightsTest::firstPrioritized()
{
    QFETCH(QList<WorkRecord>, records);

    const QList<WorkRecord> sorted = WorkspaceInsights::prioritized(records, tenthOfMarch(), berlin());
    // Runs from 0, which must give an empty list, to one more than there are records. mid() stops
    // at the end, so asking for 6 of 5 records must give 5.
    for (qsizetype count = 0; count <= records.size() + 1; ++count) {
        const QList<WorkRecord> first =
            WorkspaceInsights::firstPrioritized(records, count, tenthOfMarch(), berlin());
        QCOMPARE(first, sorted.mid(0, count));
    }
}

void InsightsTest::attention_data()
{
    QTest::addColumn<WorkRecord>("record");
    QTest::addColumn<QStringList>("reasons");

    // Tasks from the fixtures come with an owner, so Unassigned is expected only in rows that pass
    // through unowned().
    const auto r = [](std::optional<QString> status, std::optional<QString> due) {
        return task(QStringLiteral("t"), QStringLiteral("Task"), std::move(status), std::move(due));
    };
    const QString blocked = QStringLiteral("Blocked");

    // Being finished cancels the reasons: the due date has passed and nobody owns the record, yet
    // the list is empty.
    QTest::newRow("finished, blocked text, unassigned, overdue")
        << unowned(r(QStringLiteral("Done"), QStringLiteral("2026-03-01"))) << QStringList();
    // 9 March is one day before today, hence Overdue. Clearing owners leaves ownerIDs in place,
    // and those are enough to keep Unassigned out.
    WorkRecord idsOnly = r(blocked, QStringLiteral("2026-03-09"));
    idsOnly.owners.clear();
    QTest::newRow("overdue and blocked, owner ids only")
        << idsOnly << QStringList{QStringLiteral("Overdue"), QStringLiteral("Blocked")};
    // Blocked has to match in its exact case, unlike a priority, and a record due today is not
    // overdue yet.
    QTest::newRow("lower-case blocked, due today")
        << r(QStringLiteral("blocked"), QStringLiteral("2026-03-10")) << QStringList();
    QTest::newRow("no owners at all") << unowned(r({}, {})) << QStringList{QStringLiteral("Unassigned")};

    // Starts from a support request without a summary, so the missing next action joins the other
    // three reasons. Lists are compared in order, which makes this row fix the order in which
    // reasons are given.
    WorkRecord everything = unowned(supportRequest(QStringLiteral("s"), QStringLiteral("S"), std::nullopt));
    everything.status = blocked;
    everything.dueDate = QStringLiteral("2026-03-01");
    QTest::newRow("every reason, in order")
        << everything
        << QStringList{QStringLiteral("Overdue"), QStringLiteral("Blocked"), QStringLiteral("Unassigned"),
                       QStringLiteral("Next action missing")};
    // The no-break space counts as white space like the blanks, the tab and the line breaks, so
    // nothing is left of this next action.
    QTest::newRow("support, next action only white space")
        << supportRequest(QStringLiteral("s"), QStringLiteral("S"),
                          supportSummary(QStringLiteral("Export fails"), QStringLiteral(" \n\t\u00a0\n ")))
        << QStringList{QStringLiteral("Next action missing")};
    // A summary that holds no support details offers no next action, so the request is flagged and
    // not passed over.
    QTest::newRow("support, plain-text summary")
        << supportRequest(QStringLiteral("s"), QStringLiteral("S"), QStringLiteral("Export fails, call back"))
        << QStringList{QStringLiteral("Next action missing")};
    QTest::newRow("support with a next action")
        << supportRequest(QStringLiteral("s"), QStringLiteral("S"),
                          supportSummary(QStringLiteral("Export fails"), QStringLiteral("Reproduce it")))
        << QStringList();
    // The work type is matched in its exact case too: support in lower case makes an ordinary
    // task, whose plain summary raises no reason.
    WorkRecord plainTask = r({}, {});
    plainTask.summary = QStringLiteral("No structured details here");
    plainTask.workType = QStringLiteral("support");
    QTest::newRow("not a support request") << plainTask << QStringList();
}

void InsightsTest::attention()
{
    QFETCH(WorkRecord, record);
    QFETCH(QStringList, reasons);

    QCOMPARE(WorkAttention::reasons(record, tenthOfMarch(), berlin()), reasons);
}

void InsightsTest::focus_data()
{
    QTest::addColumn<WorkRecord>("record");
    QTest::addColumn<QStringList>("focuses");

    const auto r = [](std::optional<QString> status, std::optional<QString> due) {
        return task(QStringLiteral("t"), QStringLiteral("Task"), std::move(status), std::move(due));
    };
    const QString all = QStringLiteral("All work");
    const QString attention = QStringLiteral("Needs attention");
    const QString unassigned = QStringLiteral("Unassigned");

    // A finished record stays in All work but matches none of the narrower focuses, even when it
    // is unowned and past due.
    QTest::newRow("finished, unassigned, overdue")
        << unowned(r(QStringLiteral("Done"), QStringLiteral("2026-03-01"))) << QStringList{all};
    QTest::newRow("assigned, undated") << r({}, {}) << QStringList{all};
    QTest::newRow("unassigned") << unowned(r({}, {})) << QStringList{all, attention, unassigned};
    WorkRecord idsOnly = r({}, {});
    idsOnly.owners.clear();
    QTest::newRow("owner ids only") << idsOnly << QStringList{all};
    QTest::newRow("due today") << r({}, QStringLiteral("2026-03-10"))
                               << QStringList{all, QStringLiteral("Due today")};
    // 10 March plus 7 is 17 March, and that day still counts. Today is not part of the seven: the
    // row before this one matches Due today and not Next 7 days.
    QTest::newRow("due on the seventh day")
        << r({}, QStringLiteral("2026-03-17")) << QStringList{all, QStringLiteral("Next 7 days")};
    QTest::newRow("overdue") << r({}, QStringLiteral("2026-03-09")) << QStringList{all, attention};
    QTest::newRow("blocked") << r(QStringLiteral("Blocked"), {}) << QStringList{all, attention};
}

void InsightsTest::focus()
{
    QFETCH(WorkRecord, record);
    QFETCH(QStringList, focuses);

    QStringList matched;
    // A record can match several focuses. They are collected in the order of allCases(), so the
    // expected lists have to follow that order, and a focus that accepts too much shows up as an
    // extra name.
    for (WorkFocus focus : WorkFocus::allCases()) {
        if (focus.matches(record, tenthOfMarch(), berlin()))
            matched.append(focus.rawValue());
    }
    QCOMPARE(matched, focuses);
}

namespace {

// Only records is searched. projects and clients supply the titles behind a record's projectIDs
// and clientIDs and are not results themselves.
struct SearchFixture {
    QList<WorkRecord> records;
    QList<WorkRecord> projects;
    QList<WorkRecord> clients;
};

SearchFixture searchFixture()
{
    SearchFixture fixture;
    WorkRecord alphaBetaProject = task(QStringLiteral("p1"), QStringLiteral("Alpha Beta"));
    alphaBetaProject.collection = PelmCollection::projects;
    alphaBetaProject.summary = QStringLiteral("Pelm notes that look like a record header");
    // Has the same id as the project before it. The first one supplies the title, so r-linked is
    // found by alpha beta and not by gamma.
    WorkRecord laterDuplicate = task(QStringLiteral("p1"), QStringLiteral("Gamma duplicate"));
    laterDuplicate.collection = PelmCollection::projects;
    WorkRecord client = task(QStringLiteral("c1"), QStringLiteral("Müller GmbH"));
    client.collection = PelmCollection::clients;
    fixture.projects = {alphaBetaProject, laterDuplicate};
    fixture.clients = {client};

    WorkRecord planNotes =
        task(QStringLiteral("r-plan"), QStringLiteral("Alpha plan"), QStringLiteral("Doing"));
    planNotes.summary = QStringLiteral("Beta rollout next week");
    WorkRecord linked = task(QStringLiteral("r-linked"), QStringLiteral("Kickoff"));
    // The unknown id comes first, so the lookup has to go on past it to reach p1.
    linked.projectIDs = {QStringLiteral("missing"), QStringLiteral("p1")};
    linked.clientIDs = {QStringLiteral("c1")};
    WorkRecord ghost = task(QStringLiteral("r-ghost"), QStringLiteral("Orphan"));
    ghost.projectIDs = {QStringLiteral("missing")};
    WorkRecord cafe =
        task(QStringLiteral("r-cafe"), QStringLiteral("Café ÉCLAIR"), QStringLiteral("Blocked"));
    cafe.owners = {QStringLiteral("Zoë")};
    WorkRecord support = supportRequest(QStringLiteral("r-support"), QStringLiteral("Printer"),
                                        supportSummary(QStringLiteral("Invoices print blank"),
                                                       QStringLiteral("Call Bea"), QStringLiteral("driver")));
    // Puts the project among the searched records under an id of its own. Its title can be found,
    // but the word header in its summary must not be.
    WorkRecord projectRecord = alphaBetaProject;
    projectRecord.id = QStringLiteral("r-project");

    fixture.records = {
        planNotes,
        task(QStringLiteral("r-title-b"), QStringLiteral("alpha beta")),
        linked,
        task(QStringLiteral("r-title-a"), QStringLiteral("Alpha Beta")),
        task(QStringLiteral("r-alpha"), QStringLiteral("Alpha only")),
        ghost,
        cafe,
        support,
        projectRecord,
    };
    const QStringView headers[] = {RecordHeaders::contribution, RecordHeaders::evidence,
                                   RecordHeaders::coverage};
    // These records are titled Alpha Beta and would match that query in full, so their absence
    // from the results shows that a summary starting with one of the headers keeps a record out.
    // size() grows with each append, which gives the ids ledger-9, ledger-10 and ledger-11.
    for (QStringView header : headers) {
        WorkRecord ledger =
            task(QStringLiteral("ledger-%1").arg(fixture.records.size()), QStringLiteral("Alpha Beta"));
        ledger.summary = header.toString() + QStringLiteral("{\"alpha\":\"beta\"}");
        fixture.records.append(ledger);
    }
    return fixture;
}

} // namespace

void InsightsTest::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("blank query") << QStringLiteral("  \n\t\u00a0 ") << QStringList();
    // Three records have both words in the title and stand in id order. r-plan has alpha in its
    // title and beta in its summary; r-linked has neither in its title and gets both from project
    // p1. r-alpha lacks beta, and one missing word is enough to leave it out.
    QTest::newRow("all words in title, then some, then none")
        << QStringLiteral("ALPHA beta")
        << QStringList{QStringLiteral("r-project"), QStringLiteral("r-title-a"), QStringLiteral("r-title-b"),
                       QStringLiteral("r-plan"), QStringLiteral("r-linked")};
    QTest::newRow("first title of a duplicated project id") << QStringLiteral("gamma") << QStringList();
    QTest::newRow("linked client, accents folded")
        << QStringLiteral("MULLER kickoff") << QStringList{QStringLiteral("r-linked")};
    QTest::newRow("unknown project id is skipped") << QStringLiteral("missing") << QStringList();
    // The query writes the first accent as a separate combining character and leaves the second
    // one out. Both words still match, because query and record are folded alike.
    QTest::newRow("accents and case folded both ways")
        << QStringLiteral("cafe\u0301 eclair") << QStringList{QStringLiteral("r-cafe")};
    QTest::newRow("status and owner")
        << QStringLiteral("blocked zoe") << QStringList{QStringLiteral("r-cafe")};
    // The words of a query may come from different fields, here orphan from the title and tasks
    // from the collection.
    QTest::newRow("collection name") << QStringLiteral("orphan tasks")
                                     << QStringList{QStringLiteral("r-ghost")};
    QTest::newRow("support report and remedy")
        << QStringLiteral("blank driver") << QStringList{QStringLiteral("r-support")};
    // printer matches the title, so the result hangs on the second word. Header words and key
    // names stand in the stored summary but are not searchable text.
    QTest::newRow("support header words") << QStringLiteral("printer pelm") << QStringList();
    QTest::newRow("support key names") << QStringLiteral("printer nextAction") << QStringList();
    QTest::newRow("project notes starting with Pelm") << QStringLiteral("header") << QStringList();
    QTest::newRow("ledger records by header") << QStringLiteral("contribution") << QStringList();
}

void InsightsTest::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, found);

    const SearchFixture fixture = searchFixture();
    QCOMPARE(ids(WorkspaceInsights::search(query, fixture.records, fixture.projects, fixture.clients)),
             found);
    // The text the model keeps folded finds the same, in the same order.
    const SearchIndex index(fixture.records, fixture.projects, fixture.clients);
    QStringList indexed;
    // The index answers with positions in the list it was built from, so they have to be looked up
    // in fixture.records; a list in another order would yield the wrong ids.
    for (const qsizetype position : index.search(WorkspaceInsights::queryTokens(query)))
        indexed.append(fixture.records.at(position).id);
    QCOMPARE(indexed, found);
}

void InsightsTest::searchStoredSupport_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");

    // Reports as they stand in the stored JSON, escapes and all.
    QTest::newRow("escaped quotes") << QStringLiteral(R"(press \"reset\" twice)")
                                    << QStringLiteral("\"reset\"") << true;
    QTest::newRow("escaped slash") << QStringLiteral(R"(driver\/firmware)")
                                   << QStringLiteral("driver/firmware") << true;
    QTest::newRow("escaped backslash") << QStringLiteral(R"(C:\\temp)") << QStringLiteral("c:\\temp") << true;
    QTest::newRow("escaped accent") << QStringLiteral(R"(caf\u00e9 machine)") << QStringLiteral("CAFE")
                                    << true;
    // In the raw string \b is a JSON escape, in the query a C++ one. Both stand for the backspace
    // character.
    QTest::newRow("escaped control character") << QStringLiteral(R"(a\bc)") << QStringLiteral("a\bc") << true;
    QTest::newRow("word after an escaped line break")
        << QStringLiteral(R"(first\nsecond)") << QStringLiteral("second") << true;
    // The stored text does contain nsecond, made of the escape's n and the word after it. The
    // parsed report has a line break there, so a search of the stored text alone would find too
    // much.
    QTest::newRow("escape letter is no letter of the report")
        << QStringLiteral(R"(first\nsecond)") << QStringLiteral("nsecond") << false;
    QTest::newRow("unpaired surrogate read as a question mark")
        << QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd") << QStringLiteral("ab?cd") << true;
    // Every summary built by the test has Not recorded as its impact, so the word is in the stored
    // text but in no searched field.
    QTest::newRow("kind and impact are not searched")
        << QStringLiteral("toner") << QStringLiteral("recorded") << false;
    // The quotes end the report early, and the text added behind them then leaves three quotes in
    // a row, which does not parse. toner is in the stored text, but no parsed field holds it.
    QTest::newRow("stored text that is no JSON")
        << QStringLiteral("toner\",\"verification\":\"\"") << QStringLiteral("toner") << false;
}

// The stored text of a support request is looked at before it is parsed: whatever it holds, a
// request is found exactly by the words of its parsed fields.
void InsightsTest::searchStoredSupport()
{
    QFETCH(QString, report);
    QFETCH(QString, query);
    QFETCH(bool, found);

    // The report goes in without any escaping, since the rows bring their own escapes.
    const QString summary = RecordHeaders::support.toString() +
                            QStringLiteral(R"({"impact":"Not recorded","kind":"Other","nextAction":"",)") +
                            QStringLiteral(R"("remedy":"","report":")") + report +
                            QStringLiteral(R"(","verification":""})");
    const QList<WorkRecord> records = {
        supportRequest(QStringLiteral("r-support"), QStringLiteral("Printer"), summary)};
    // printer matches the title in every row, so whether the record is found depends on the row's
    // own query.
    QCOMPARE(WorkspaceInsights::search(QStringLiteral("printer ") + query, records, {}, {}).size(),
             found ? 1 : 0);
    const QStringList tokens = WorkspaceInsights::queryTokens(QStringLiteral("printer ") + query);
    // Asks the index about position 0, the only record. A negative rank means that the record does
    // not match.
    QCOMPARE(SearchIndex(records, {}, {}).rank(0, SearchIndex::matchers(tokens)) >= 0, found);
}

// The form that takes ready-made days must give the same reasons as the one attention() calls with
// a moment and a zone, and any() must be true exactly when that list is not empty.
void InsightsTest::anyAttention()
{
    QFETCH(WorkRecord, record);
    QFETCH(QStringList, reasons);
    const DueFilter::Days days = DueFilter::Days::at(tenthOfMarch(), berlin());
    QCOMPARE(WorkAttention::reasons(record, days), reasons);
    QCOMPARE(WorkAttention::any(record, days), !reasons.isEmpty());
}

// The moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
PELM_TEST_CLASS(InsightsTest)
#include "InsightsTest.moc"
