/*
 * Checks the state behind the record editor without opening a window: what it holds once opened,
 * when it blocks a save and what draft it hands over. Most tests build a request with the helpers
 * below, then take an EditorState through fill(), setOptions() and takeSnapshot(), the order that
 * loadedState() bundles. They then change its public fields directly, in place of form controls,
 * and compare what saveBlockedReason(), saveRefusal() and draft() answer. The tests share no
 * mutable state, since each builds its own records and editor.
 */
#include "PelmCore/support/SupportDetails.h"
#include "Pelmora/editor/EditorState.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// Handed to every EditorState in place of the real date, so the fallback due day is the same on
// each run. It equals the day in storedTask(), so a row that must tell a stored day from the
// fallback needs another one, such as 2026-10-25.
const QDate today(2026, 3, 29);

// Has no clients, so a test that needs them adds its own. The status and priority differ from the
// "Inbox" and "P2" of a new record, which shows whether stored values win over defaults.
WorkRecord storedTask()
{
    WorkRecord record;
    record.id = u"6b000002-0000-4000-8000-000000000004"_s;
    record.collection = PelmCollection::tasks;
    record.title = u"Write the kickoff agenda"_s;
    record.status = u"Next"_s;
    record.priority = u"P1"_s;
    record.ownerIDs = {u"person-a"_s};
    // In UTC this moment is already 07:30 on 30 March, so any conversion to UTC or to a zone
    // further east would shift the day.
    record.dueDate = u"2026-03-29T23:30:00-08:00"_s;
    record.summary = u"Ask the client for the brief."_s;
    record.projectIDs = {u"project-a"_s};
    record.workType = u"Task"_s;
    return record;
}

// editing() sets no support flag, so for this record isSupport() has to follow from the work type
// alone. The summary may be plain text or encoded support details.
WorkRecord storedRequest(const QString &summary)
{
    WorkRecord record = storedTask();
    record.workType = u"Support"_s;
    record.summary = summary;
    return record;
}

// The collection is copied from the record so that the two cannot disagree. A request that carries
// a record is an edit; creating() leaves the record empty.
EditorRequest editing(const WorkRecord &record)
{
    EditorRequest request;
    request.collection = record.collection;
    request.record = record;
    return request;
}

EditorRequest creating(PelmCollection collection, bool support = false)
{
    EditorRequest request;
    request.collection = collection;
    request.support = support;
    return request;
}

// An editor after a successful load of the given options.
EditorState
loadedState(const EditorRequest &request,
            const QHash<QString, QStringList> &options = EditorState::previewOptions(PelmCollection::tasks))
{
    // The snapshot comes last so that whatever fill() and setOptions() put in counts as the
    // starting point and not as an edit by the user. The two flags say that support is on offer
    // and that the options come from the schema; with the second one set, a new record may have
    // its default status replaced.
    EditorState state(request, today);
    state.fill();
    state.setOptions(options, true, true);
    state.takeSnapshot();
    return state;
}

// The id doubles as the title, as the relationship tests only care about which clients a project
// belongs to.
WorkRecord project(const QString &id, const QStringList &clientIDs)
{
    WorkRecord record;
    record.id = id;
    record.collection = PelmCollection::projects;
    record.title = id;
    record.clientIDs = clientIDs;
    return record;
}

// `count` user-perceived characters, each an "e" with a combining acute accent (two UTF-16 units).
QString accented(qsizetype count)
{
    // accented(2001) holds 4,002 UTF-16 units but 2,001 characters, so a limit that went by
    // QString::size() would give another answer than one that counts characters.
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += u"e\u0301"_s;
    return text;
}

} // namespace

// Qt Test runs each private slot as a test of its own. A slot with a partner ending in _data runs
// once for each row the partner adds, and QFETCH reads the columns by name, so names and types
// must match on both sides.
class EditorStateTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newRecordsOpenWithTheirDefaults_data();
    void newRecordsOpenWithTheirDefaults();
    void existingRecordFillsEveryField();
    void dueDateIsTheStoredCalendarDay_data();
    void dueDateIsTheStoredCalendarDay();
    void schemaWithoutTheDefaultStatus_data();
    void schemaWithoutTheDefaultStatus();
    void supportTypeFollowsTheBrand();
    void saveBlockedReasonsInOrder_data();
    void saveBlockedReasonsInOrder();
    void notesCountUserPerceivedCharacters_data();
    void notesCountUserPerceivedCharacters();
    void untouchedSupportNotesAreSentAsStored();
    void workTypeSwitchCarriesTheNotes();
    void relationshipWarning_data();
    void relationshipWarning();
    void closingARequestNeedsVerification();
    void draftSendsWhatWasChosen();
};

void EditorStateTests::newRecordsOpenWithTheirDefaults_data()
{
    QTest::addColumn<EditorRequest>("request");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("workType");
    QTest::addColumn<bool>("support");

    QTest::newRow("work item") << creating(PelmCollection::tasks) << u"New work item"_s << u"Inbox"_s
                               << u"Task"_s << false;
    QTest::newRow("project") << creating(PelmCollection::projects) << u"New project"_s << u"Discovery"_s
                             << u"Task"_s << false;
    QTest::newRow("support request") << creating(PelmCollection::tasks, true) << u"New support request"_s
                                     << u"Inbox"_s << u"Support"_s << true;
    // The stored "Next" has to win over "Inbox", the default status of a new task.
    QTest::newRow("existing record") << editing(storedTask()) << u"Edit shared record"_s << u"Next"_s
                                     << u"Task"_s << false;
}

// No options are set here, so the defaults must already be in place after fill() alone, before any
// schema has been read.
void EditorStateTests::newRecordsOpenWithTheirDefaults()
{
    QFETCH(EditorRequest, request);
    QFETCH(QString, title);
    QFETCH(QString, status);
    QFETCH(QString, workType);
    QFETCH(bool, support);

    // The title depends on the request only and is asked for before a state exists.
    QCOMPARE(EditorState::sheetTitle(request), title);
    EditorState state(request, today);
    state.fill();
    QCOMPARE(state.status, status);
    QCOMPARE(state.workType(), workType);
    QCOMPARE(state.isSupport(), support);
    // The whole value is compared with default details first. The two enum values are then pinned
    // one by one, because the first comparison would still pass if the defaults themselves
    // changed.
    if (support) {
        QCOMPARE(state.supportDetails, SupportDetails());
        QCOMPARE(state.supportDetails.kind, SupportKind::other);
        QCOMPARE(state.supportDetails.impact, SupportImpact::unspecified);
    }
    // due holds a valid day even while hasDue is false. Only hasDue tells whether the record has a
    // date, so the two must be read together.
    if (!request.record) {
        QCOMPARE(state.priority, u"P2"_s);
        QVERIFY(!state.hasDue);
        QCOMPARE(state.due, today);
    }
}

void EditorStateTests::existingRecordFillsEveryField()
{
    WorkRecord record = storedTask();
    // Taken away to show that a missing priority on a stored record is not filled with the "P2"
    // that a new record gets.
    record.priority.reset();
    record.clientIDs = {u"client-a"_s};
    EditorState state(editing(record), today);
    state.fill();
    QCOMPARE(state.title, record.title);
    // A record without a priority stays unspecified; a save then sends none.
    QCOMPARE(state.priority, QString());
    QCOMPARE(state.draft().priority, std::nullopt);
    QCOMPARE(state.summary, *record.summary);
    // Ids are compared as sets of NotionID, so neither their order nor their written form matters.
    QCOMPARE(state.ownerIDs, NotionID::setOf({u"person-a"_s}));
    QCOMPARE(state.projectIDs, NotionID::setOf({u"project-a"_s}));
    QCOMPARE(state.clientIDs, NotionID::setOf({u"client-a"_s}));

    // Filling again keeps what the user typed.
    state.title = u"Typed"_s;
    state.fill();
    QCOMPARE(state.title, u"Typed"_s);
}

void EditorStateTests::dueDateIsTheStoredCalendarDay_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<bool>("hasDue");
    QTest::addColumn<QDate>("due");

    // A time and offset after the day never move it, whatever zone the editor runs in.
    QTest::newRow("day with a late time west of UTC")
        << std::optional(u"2026-03-29T23:30:00-08:00"_s) << true << QDate(2026, 3, 29);
    // Differs from the fallback day, so this row passes only if the day is really read from the
    // record.
    QTest::newRow("plain day") << std::optional(u"2026-10-25"_s) << true << QDate(2026, 10, 25);
    // Clocks in much of Europe go forward on this date, leaving it 23 hours long, so arithmetic in
    // hours could end up on a neighbouring day.
    QTest::newRow("day of a DST change") << std::optional(u"2026-03-29"_s) << true << QDate(2026, 3, 29);
    QTest::newRow("not a day") << std::optional(u"next Friday"_s) << false << today;
    // This has the shape of a day, so only a check against the calendar turns it down. Like text
    // that is no date at all, it leaves hasDue false and due at the fallback.
    QTest::newRow("impossible day") << std::optional(u"2026-02-30"_s) << false << today;
    QTest::newRow("none") << std::optional<QString>() << false << today;
}

void EditorStateTests::dueDateIsTheStoredCalendarDay()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(bool, hasDue);
    QFETCH(QDate, due);

    WorkRecord record = storedTask();
    record.dueDate = stored;
    // The snapshot is taken from the filled state and not from the stored text. That is why "next
    // Friday", which the editor holds as no date, still does not count as an unsaved change at the
    // end.
    EditorState state = loadedState(editing(record));
    QCOMPARE(state.hasDue, hasDue);
    QCOMPARE(state.due, due);
    // The first ten characters are the day: "2026-03-29T23:30:00-08:00" is sent as "2026-03-29".
    // stored is dereferenced only when hasDue is true, so the row without a date never reads an
    // empty optional.
    QCOMPARE(state.draft().dueDate, hasDue ? std::optional(stored->left(10)) : std::nullopt);
    // Opening and saving an untouched date is no change.
    QVERIFY(!state.hasUnsavedChanges());
}

void EditorStateTests::schemaWithoutTheDefaultStatus_data()
{
    QTest::addColumn<EditorRequest>("request");
    QTest::addColumn<bool>("fromSchema");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QString>("status");

    // "Inbox" is second in the list, so this row also shows that the first status is taken only
    // when the default is not offered.
    QTest::newRow("new item, default offered")
        << creating(PelmCollection::tasks) << true << QStringList{u"Next"_s, u"Inbox"_s} << u"Inbox"_s;
    // "Inbox" is not among the statuses of this schema, so keeping it would send a value that the
    // source does not list.
    QTest::newRow("new item takes the first status")
        << creating(PelmCollection::tasks) << true << QStringList{u"Triage"_s, u"Doing"_s} << u"Triage"_s;
    // With nothing to fall back on, the status becomes empty instead of staying at a default that
    // is not on offer.
    QTest::newRow("new item without statuses")
        << creating(PelmCollection::tasks) << true << QStringList() << QString();
    // The options are not from a schema here, so they say nothing about which statuses really
    // exist, and the default stays.
    QTest::newRow("preview never adjusts")
        << creating(PelmCollection::tasks) << false << QStringList{u"Triage"_s} << u"Inbox"_s;
    // Opening a record must not alter it, even when its status is missing from the options.
    QTest::newRow("existing record keeps its status")
        << editing(storedTask()) << true << QStringList{u"Triage"_s} << u"Next"_s;
}

void EditorStateTests::schemaWithoutTheDefaultStatus()
{
    QFETCH(EditorRequest, request);
    QFETCH(bool, fromSchema);
    QFETCH(QStringList, statuses);
    QFETCH(QString, status);

    EditorState state(request, today);
    state.fill();
    QHash<QString, QStringList> options;
    // An empty list stands for a schema without the status key, so the key is left out altogether
    // instead of being mapped to an empty list.
    if (!statuses.isEmpty())
        options.insert(EditorState::statusKey(), statuses);
    state.setOptions(options, true, fromSchema);
    // Options without any status still count as loaded; otherwise such a schema would leave the
    // editor waiting forever.
    QVERIFY(state.loaded);
    QCOMPARE(state.status, status);
}

// The second argument of setOptions() says whether support is on offer. If it is not, the Support
// type disappears from the work types, except for a record that already has it.
void EditorStateTests::supportTypeFollowsTheBrand()
{
    const QHash<QString, QStringList> options = EditorState::previewOptions(PelmCollection::tasks);
    // List comparison minds the order, so the types that remain must also keep their places.
    const QStringList withoutSupport{u"Task"_s, u"Internal"_s};

    EditorState item(creating(PelmCollection::tasks), today);
    item.fill();
    item.setOptions(options, false, true);
    QCOMPARE(item.options.value(EditorState::workTypeKey()), withoutSupport);

    // Support is switched off here too, yet the full list stays: without the entry, the record's
    // own work type would be missing from its choices.
    EditorState request(editing(storedRequest(u"Printer jams"_s)), today);
    request.fill();
    request.setOptions(options, false, true);
    QCOMPARE(request.options.value(EditorState::workTypeKey()), options.value(EditorState::workTypeKey()));

    EditorState supported(creating(PelmCollection::tasks), today);
    supported.fill();
    supported.setOptions(options, true, true);
    QCOMPARE(supported.options.value(EditorState::workTypeKey()), options.value(EditorState::workTypeKey()));
}

// An empty reason stands for a save that may go ahead. The first rows break several rules at once
// to show which one is reported: the preview is also not loaded and has notes that are too long,
// and the row that waits for options has no title either.
void EditorStateTests::saveBlockedReasonsInOrder_data()
{
    QTest::addColumn<bool>("demo");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("reason");

    const QString notes2001 = accented(2001);
    QTest::newRow("preview outranks everything") << true << false << QString() << notes2001 << true
                                                 << u"Preview only · no company records will be changed."_s;
    QTest::newRow("options not loaded")
        << false << false << QString() << QString() << false << u"Waiting for the shared form options."_s;
    QTest::newRow("spaces and line breaks only")
        << false << true << u"  \n\t "_s << QString() << false << u"Add a title before saving."_s;
    QTest::newRow("notes over the limit") << false << true << u"Call"_s << notes2001 << false
                                          << u"Shorten the shared notes to 2,000 characters before saving."_s;
    // For an existing record, an empty title or summary column means that the filled value is left
    // alone.
    QTest::newRow("existing record unchanged")
        << false << true << QString() << QString() << true << u"No changes to save."_s;
    QTest::newRow("new record ready") << false << true << u"Call"_s << QString() << false << QString();
    // The trailing space is the whole edit. It is enough to allow a save, so the title is not
    // trimmed before it is compared with the snapshot.
    QTest::newRow("existing record edited")
        << false << true << u"Write the kickoff agenda "_s << QString() << true << QString();
}

void EditorStateTests::saveBlockedReasonsInOrder()
{
    QFETCH(bool, demo);
    QFETCH(bool, loaded);
    QFETCH(QString, title);
    QFETCH(QString, summary);
    QFETCH(bool, existing);
    QFETCH(QString, reason);

    EditorState state(existing ? editing(storedTask()) : creating(PelmCollection::tasks), today);
    state.fill();
    // Skipped for the rows that are not loaded, which leaves the state as it is while the options
    // are still being read.
    if (loaded) {
        state.setOptions(EditorState::previewOptions(PelmCollection::tasks), true, false);
        state.takeSnapshot();
    }
    // A new record does get the empty title, as that is what its row is about. An existing one
    // keeps its own, or the "unchanged" row would count as an edit.
    if (!title.isEmpty() || !existing)
        state.title = title;
    if (!summary.isEmpty())
        state.summary = summary;
    // value_or() turns "nothing in the way" into the empty string used in the table. The empty
    // project list keeps the relationship warning out of these rows.
    QCOMPARE(state.saveBlockedReason(demo, {}).value_or(QString()), reason);
}

void EditorStateTests::notesCountUserPerceivedCharacters_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<bool>("blocked");

    QTest::newRow("2,000 accented letters") << accented(2000) << false;
    QTest::newRow("2,001 accented letters") << accented(2001) << true;
    // One UTF-16 unit per letter, so both ways of counting agree here, while they differ for the
    // accented rows above.
    QTest::newRow("2,000 right-to-left letters") << QString(2000, QChar(0x05D0)) << false;
    QTest::newRow("2,001 right-to-left letters") << QString(2001, QChar(0x05D0)) << true;
    // Markup is text like any other: counted, never read.
    const QString tag = u"<b>"_s;
    // 666 × 3 + 2 = 2,000 characters, which just fits. The next row has 667 × 3 = 2,001, one too
    // many; with the tags stripped it would count as empty and pass.
    QTest::newRow("markup at the limit") << tag.repeated(666) + u"xy"_s << false;
    QTest::newRow("markup past the limit") << tag.repeated(667) << true;
}

void EditorStateTests::notesCountUserPerceivedCharacters()
{
    QFETCH(QString, notes);
    QFETCH(bool, blocked);

    EditorState state = loadedState(creating(PelmCollection::tasks));
    state.title = u"Call back"_s;
    state.summary = notes;
    QCOMPARE(state.saveBlockedReason(false, {}).has_value(), blocked);
    // draft() hands over the notes in full even when they are over the limit. It does not check
    // them, so a caller has to ask saveBlockedReason() first.
    QCOMPARE(state.draft().summary, std::optional(notes));
}

// Plain notes of a stored request appear as the report. As long as no detail is touched they must
// go back letter for letter, or a change of title alone would rewrite them in the encoded form.
void EditorStateTests::untouchedSupportNotesAreSentAsStored()
{
    const QString legacy = u"The printer on floor 2 jams.\nIt started on Monday."_s;
    EditorState state = loadedState(editing(storedRequest(legacy)));
    QVERIFY(state.isSupport());
    QCOMPARE(state.supportDetails.report, legacy);
    state.title = u"Printer jams on floor 2"_s;
    QCOMPARE(state.encodedSummary(), legacy);
    QCOMPARE(state.draft().summary, std::optional(legacy));

    // A single changed detail is enough to have all of them encoded. Parsing the result must give
    // back equal details, so the old report with its line break has to survive the round trip as
    // well.
    state.supportDetails.nextAction = u"Order a new roller"_s;
    const QString encoded = state.encodedSummary();
    QVERIFY(encoded.startsWith(u"Pelm Support v1\n"_s));
    QCOMPARE(SupportDetails::parse(encoded), std::optional(state.supportDetails));
}

// The notes move into the report on the way to Support and come back encoded in the summary on the
// way out, so switching back and forth loses nothing that was typed.
void EditorStateTests::workTypeSwitchCarriesTheNotes()
{
    EditorState state = loadedState(creating(PelmCollection::tasks));
    state.summary = u"Laptop will not boot"_s;
    state.setWorkType(u"Support"_s);
    QVERIFY(state.isSupport());
    QCOMPARE(state.supportDetails.report, u"Laptop will not boot"_s);

    state.supportDetails.nextAction = u"Book a repair"_s;
    state.setWorkType(u"Task"_s);
    QVERIFY(!state.isSupport());
    // The summary now holds the encoded text, with both the report and the next action in it.
    QCOMPARE(SupportDetails::parse(state.summary), std::optional(state.supportDetails));

    // A change between two other types touches nothing.
    const QString notes = state.summary;
    state.setWorkType(u"Internal"_s);
    QCOMPARE(state.summary, notes);
}

void EditorStateTests::relationshipWarning_data()
{
    QTest::addColumn<bool>("support");
    QTest::addColumn<QStringList>("chosenProjects");
    QTest::addColumn<QStringList>("chosenClients");
    QTest::addColumn<bool>("warns");

    QTest::newRow("project of another client")
        << true << QStringList{u"p-a"_s} << QStringList{u"c-b"_s} << true;
    // One client in common is enough: "c-b" is not a client of the project, but "c-a" is.
    QTest::newRow("project of the chosen client")
        << true << QStringList{u"p-a"_s} << QStringList{u"c-a"_s, u"c-b"_s} << false;
    // A project that names no client cannot contradict the choice.
    QTest::newRow("project without clients")
        << true << QStringList{u"p-none"_s} << QStringList{u"c-b"_s} << false;
    // "p-gone" is not in the list given to the check, so its clients are unknown and no conflict
    // is claimed.
    QTest::newRow("project not loaded") << true << QStringList{u"p-gone"_s} << QStringList{u"c-b"_s} << false;
    QTest::newRow("no client chosen") << true << QStringList{u"p-a"_s} << QStringList() << false;
    QTest::newRow("not a support request")
        << false << QStringList{u"p-a"_s} << QStringList{u"c-b"_s} << false;
}

void EditorStateTests::relationshipWarning()
{
    QFETCH(bool, support);
    QFETCH(QStringList, chosenProjects);
    QFETCH(QStringList, chosenClients);
    QFETCH(bool, warns);

    const QList<WorkRecord> projects{project(u"p-a"_s, {u"c-a"_s}), project(u"p-none"_s, {})};
    EditorState state = loadedState(creating(PelmCollection::tasks, support));
    // Without a title, saveBlockedReason() would have a reason of its own, and the rows that
    // expect none would fail.
    state.title = u"Reset the router"_s;
    state.projectIDs = NotionID::setOf(chosenProjects);
    state.clientIDs = NotionID::setOf(chosenClients);
    const QString text =
        u"A selected project belongs to a different client. Check the project and client links before saving."_s;
    // The three calls have to agree, so that the text of the warning is also the reason why the
    // save does not go ahead.
    QCOMPARE(state.relationshipWarning(projects), warns ? std::optional(text) : std::nullopt);
    QCOMPARE(state.saveBlockedReason(false, projects), warns ? std::optional(text) : std::nullopt);
    QCOMPARE(state.saveRefusal(projects), warns ? std::optional(text) : std::nullopt);

    // Projects never carry the warning.
    EditorState projectState = loadedState(creating(PelmCollection::projects));
    // In the first row this is the very pair, "p-a" with "c-b", that warns on a support request.
    projectState.projectIDs = state.projectIDs;
    projectState.clientIDs = state.clientIDs;
    QCOMPARE(projectState.relationshipWarning(projects), std::nullopt);
}

// The rule applies to the step into "Done" and not to the status as such, which is why a new
// request and a stored one get different answers.
void EditorStateTests::closingARequestNeedsVerification()
{
    const QString unverified =
        u"Record how the result was verified before completing this support request."_s;
    EditorState request = loadedState(creating(PelmCollection::tasks, true));
    request.title = u"Reset the router"_s;
    request.status = u"Done"_s;
    QCOMPARE(request.saveRefusal({}), std::optional(unverified));
    // Both fields are filled before asking again, so this test settles nothing about a
    // verification without a remedy.
    request.supportDetails.verification = u"Router answers again"_s;
    request.supportDetails.remedy = u"Restarted it"_s;
    QCOMPARE(request.saveRefusal({}), std::nullopt);

    // Stored as done already and left so: the editor lets the model decide.
    WorkRecord done = storedRequest(u"Printer jams"_s);
    done.status = u"Done"_s;
    EditorState stored = loadedState(editing(done));
    // Gives the save something to send while the status and the details stay as stored, still
    // without a verification.
    stored.title = u"Printer jams on floor 2"_s;
    QCOMPARE(stored.saveRefusal({}), std::nullopt);
}

void EditorStateTests::draftSendsWhatWasChosen()
{
    // Project options are passed because loadedState() falls back to those of tasks, and a new
    // record whose default status is not on offer would take the first one in the list.
    EditorState project = loadedState(creating(PelmCollection::projects),
                                      EditorState::previewOptions(PelmCollection::projects));
    project.title = u"  Website relaunch "_s;
    project.priority.clear();
    project.hasDue = true;
    project.due = QDate(2026, 10, 25);
    const WorkDraft draft = project.draft();
    QCOMPARE(draft.collection, PelmCollection::projects);
    // The title goes as typed; the model decides what to trim.
    QCOMPARE(draft.title, u"  Website relaunch "_s);
    QCOMPARE(draft.status, std::optional(u"Discovery"_s));
    QCOMPARE(draft.priority, std::nullopt);
    QCOMPARE(draft.dueDate, std::optional(u"2026-10-25"_s));
    // Notes left empty are sent as an empty text, whereas an empty priority is sent as no value.
    QCOMPARE(draft.summary, std::optional(QString()));
    // workType() answers "Task" for a new project too, so it is the draft that has to leave it
    // out.
    QCOMPARE(draft.workType, std::nullopt);

    EditorState task = loadedState(creating(PelmCollection::tasks));
    QCOMPARE(task.draft().workType, std::optional(u"Task"_s));
    // due holds a day here as well, but hasDue is false, so none is sent.
    QCOMPARE(task.draft().dueDate, std::nullopt);
}

PELM_TEST_CLASS(EditorStateTests)

#include "EditorStateTests.moc"
