/*
 * Checks that WriteProperties turns edits and drafts into the property objects Notion takes on
 * writing, and refuses bad values with exact messages. Single values come first (text, date, ids,
 * option), then whole WorkChange and WorkDraft objects made of them. A data row gives expected
 * JSON or an error text, where an empty error means success, and most tests hand both to
 * compareOutcome(). The schemas are built here, so the allowed options are fixed, and init() sets
 * the company name that several messages quote.
 */
#include "PelmCore/codec/WriteProperties.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/records/WorkChange.h"
#include "PelmCore/records/WorkDraft.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// The ids here are all different and have 32 hexadecimal digits, so a row that should fail must
// repeat or damage one of them itself.
const QString writtenPageID = u"0f0f0f0f-0000-4000-8000-00000000000f"_s;
const QString personA = u"aaaaaaaa-0000-4000-8000-00000000000a"_s;
const QString personB = u"bbbbbbbb-0000-4000-8000-00000000000b"_s;
const QString projectP = u"c1c1c1c1-0000-4000-8000-0000000000c1"_s;
const QString clientC = u"d2d2d2d2-0000-4000-8000-0000000000d2"_s;

// 2,000 user-perceived characters of a single combined emoji each (woman, skin tone, joiner, laptop).
const QString combinedEmoji = u"👩🏽‍💻"_s;

QString repeated(const QString &unit, qsizetype times)
{
    return unit.repeated(times);
}

// "Café" is spelled with the single character U+00E9, which the option test compares with an e
// followed by a combining accent. The other lists are short, so a value such as "Waiting" is
// surely unknown.
CollectionSchema tasksSchema()
{
    return {PelmCollection::tasks,
            {{u"Status"_s, {u"Next"_s, u"In Progress"_s, u"Done"_s, u"Caf\u00e9"_s}},
             {u"Priority"_s, {u"High"_s, u"Low"_s}},
             {u"Work Type"_s, {u"Task"_s, u"Support"_s}}},
            {}};
}

// There is no "Work Type" entry here. One option test uses that to look up a property that has no
// options.
CollectionSchema projectsSchema()
{
    return {PelmCollection::projects,
            {{u"Status"_s, {u"Active"_s, u"Paused"_s}}, {u"Priority"_s, {u"High"_s}}},
            {}};
}

// QJsonObject keeps its keys sorted, so equal objects give equal bytes, and a failed comparison
// can print both sides as text.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The expected object in the same compact, key-sorted form the actual one is compared in.
QByteArray normalized(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    // A mistake in the expected JSON stops the run. Otherwise it would turn into an empty object
    // and could match a result that is empty too.
    if (error.error != QJsonParseError::NoError)
        qFatal("Bad expected JSON in test: %s", qPrintable(error.errorString()));
    return compact(document.object());
}

// For expected values that are easier to build than to write out, such as a text of 2,000
// characters.
QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(compact(object));
}

QJsonObject textItem(const QString &content)
{
    return {{u"text"_s, QJsonObject{{u"content"_s, content}}}};
}

// Gives, for example, {"people":[{"id":"..."}]}. The ids stay in the order given, which the tests
// rely on because that order must reach Notion.
QString idsJson(const QString &kind, const QStringList &ids)
{
    QJsonArray items;
    for (const QString &id : ids)
        items.append(QJsonObject{{u"id"_s, id}});
    return jsonText({{kind, items}});
}

// No field is set yet, so a row sets just the ones it is about, and the result shows that unset
// fields write nothing.
WorkChange taskChange()
{
    return WorkChange(PelmCollection::tasks, writtenPageID, false);
}

WorkChange projectChange()
{
    return WorkChange(PelmCollection::projects, writtenPageID, false);
}

// The members after the title are filled by position and left empty. If WorkDraft gains or moves a
// member, this list has to follow.
WorkDraft draft(PelmCollection collection, const QString &title)
{
    return WorkDraft{collection, title, {}, {}, {}, {}, {}, {}, {}, {}};
}

// A failing Qt check returns from this helper and not from the test that called it. Callers should
// therefore make it their last step, as they do here, or the code after it would still run.
void compareOutcome(const Result<QJsonObject, PelmDataError> &actual, const QString &expected,
                    const QString &error)
{
    // The error text decides which branch applies. When it is set, the expected JSON is ignored,
    // so rows may leave that column empty.
    if (error.isEmpty()) {
        // The message is reported before value() is called, so an unexpected refusal shows its
        // reason in the log.
        if (!actual.hasValue())
            QFAIL(qPrintable(actual.error().message()));
        QCOMPARE(compact(actual.value()), normalized(expected));
    } else {
        QVERIFY(!actual.hasValue());
        // The kind is checked as well as the text: a refused value has to be reported as an
        // invalid edit.
        QCOMPARE(actual.error().kind(), PelmDataError::Kind::invalidEdit);
        QCOMPARE(actual.error().message(), error);
    }
}

} // namespace

// Qt Test takes the rows for a slot from the one named with _data, and runs init() and cleanup()
// around each row.
class WritePropertiesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_savedBrand = Brand::current();
        // Copied from the brand in use, so nothing but the company name differs from it.
        BrandConfig brand = m_savedBrand;
        // Option and work type errors quote this name, so it is fixed here to make the expected
        // messages hold under whichever brand the tests run with.
        brand.companyName = u"Acme Works"_s;
        Brand::use(brand);
    }
    // The brand is shared by the whole process, so the saved one has to return before other tests
    // read it.
    void cleanup() { Brand::use(m_savedBrand); }

    void validatedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");

        const QString limit = repeated(u"a"_s, 2000);
        // The limit applies after trimming: three characters before the text and three after it
        // bring it to 2,006 code units, and the 2,000 that remain are accepted.
        QTest::newRow("2,000 characters, padding trimmed")
            << u" \n\t"_s + limit + u"\r\n "_s << u"Title"_s << false << limit << QString();
        // One character over the limit. The name passed in opens the message, so the same check
        // serves several fields.
        QTest::newRow("2,001 characters") << limit + u"a"_s << u"Title"_s << false << QString()
                                          << u"Title must be 1 to 2,000 characters."_s;
        // One such emoji takes 7 UTF-16 units, so this text has 14,000 of them and still counts as
        // 2,000 characters. Counting with QString::size() would refuse it.
        QTest::newRow("2,000 combined emoji") << repeated(combinedEmoji, 2000) << u"Title"_s << false
                                              << repeated(combinedEmoji, 2000) << QString();
        // One emoji more is refused, which shows that the limit holds for combined characters too
        // and isn't simply skipped for them.
        QTest::newRow("2,001 combined emoji") << repeated(combinedEmoji, 2001) << u"Decision"_s << false
                                              << QString() << u"Decision must be 1 to 2,000 characters."_s;
        // An e with a combining accent is two units but one character: 1,999 × 2 + 7 = 4,005 units
        // make 2,000 characters.
        QTest::newRow("1,999 letters and one emoji")
            << repeated(u"e\u0301"_s, 1999) + combinedEmoji << u"Title"_s << false
            << repeated(u"e\u0301"_s, 1999) + combinedEmoji << QString();
        // Trimming leaves nothing, so a text of white space fails like an empty one unless empty
        // is allowed.
        QTest::newRow("blank title") << u"  \n\t "_s << u"Title"_s << false << QString()
                                     << u"Title must be 1 to 2,000 characters."_s;
        QTest::newRow("blank where allowed") << u"  \n "_s << u"Notes"_s << true << QString() << QString();
        // allowEmpty lifts the lower limit alone. The message stays the same, although this field
        // would accept an empty text.
        QTest::newRow("too long where empty is allowed")
            << limit + u"a"_s << u"Notes"_s << true << QString() << u"Notes must be 1 to 2,000 characters."_s;
        // Trimming must go beyond ASCII: a no-break space, line separator and NEL stand in front,
        // an ideographic space, paragraph separator and vertical tab behind.
        QTest::newRow("Unicode separators and NEL trimmed")
            << u"\u00a0\u2028\u0085Plan\u3000\u2029\u000b"_s << u"Meeting name"_s << false << u"Plan"_s
            << QString();
        // Trimming touches the two ends; the double space and the line break inside are part of
        // the text.
        QTest::newRow("inner white space kept")
            << u" Plan  the\nlaunch "_s << u"Title"_s << false << u"Plan  the\nlaunch"_s << QString();
    }

    void validatedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(bool, allowEmpty);
        QFETCH(QString, expected);
        QFETCH(QString, error);

        const Result<QString, PelmDataError> result = WriteProperties::validatedText(text, name, allowEmpty);
        if (error.isEmpty()) {
            QVERIFY(result.hasValue());
            // The value returned is the trimmed text, so callers write this and not their own
            // input.
            QCOMPARE(result.value(), expected);
        } else {
            QVERIFY(!result.hasValue());
            QCOMPARE(result.error().kind(), PelmDataError::Kind::invalidEdit);
            QCOMPARE(result.error().message(), error);
        }
    }

    void richText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");

        QTest::newRow("trimmed, one item")
            << u"\n Follow up with legal \n"_s
            << uR"({"rich_text": [{"text": {"content": "Follow up with legal"}}]})"_s << QString();
        // A blank text isn't an error here. It becomes an empty list, which is how a change clears
        // the notes.
        QTest::newRow("blank empties the field") << u" \n\t"_s << uR"({"rich_text": []})"_s << QString();
        // At the limit the text still goes out as a single item and isn't split.
        QTest::newRow("2,000 characters stay one item")
            << repeated(u"n"_s, 2000)
            << jsonText({{u"rich_text"_s, QJsonArray{textItem(repeated(u"n"_s, 2000))}}}) << QString();
        // richText() is given no field name, yet its error speaks of "Notes", so its messages suit
        // that field.
        QTest::newRow("2,001 characters")
            << repeated(u"n"_s, 2001) << QString() << u"Notes must be 1 to 2,000 characters."_s;
    }

    void richText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        compareOutcome(WriteProperties::richText(text), expected, error);
    }

    void dateProperty_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("a day") << u"2025-02-03"_s << true;
        // 2024 has a 29 February; the 2025 row below shows that the year is taken into account and
        // not just the month.
        QTest::newRow("leap day") << u"2024-02-29"_s << true;
        QTest::newRow("30 February") << u"2026-02-30"_s << false;
        QTest::newRow("29 February of a common year") << u"2025-02-29"_s << false;
        QTest::newRow("month 13") << u"2025-13-01"_s << false;
        QTest::newRow("one-digit month and day") << u"2026-2-3"_s << false;
        // The trailing space brings the text to ten characters, the length of a proper date, so a
        // check of the length alone would let it through.
        QTest::newRow("one-digit day padded to ten") << u"2026-02-3 "_s << false;
        // Writing takes whole days, although a due date that is read may carry a time.
        QTest::newRow("with a time") << u"2025-02-03T10:00"_s << false;
        QTest::newRow("day first") << u"03/02/2025"_s << false;
        QTest::newRow("slashes in place of hyphens") << u"2025/02/03"_s << false;
        // Dates aren't trimmed, unlike titles and notes, so one leading space is enough for a
        // refusal.
        QTest::newRow("leading space") << u" 2025-02-03"_s << false;
        // The full-width characters are digits in Unicode and the length is ten as well, so the
        // check has to ask for ASCII digits.
        QTest::newRow("full-width digits") << u"２０２５-02-03"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void dateProperty()
    {
        QFETCH(QString, day);
        QFETCH(bool, accepted);
        // The expected object is built for refused days too; compareOutcome() disregards it once
        // an error text is given. An accepted day is written exactly as entered.
        compareOutcome(WriteProperties::dateProperty(day),
                       jsonText({{u"date"_s, QJsonObject{{u"start"_s, day}}}}),
                       accepted ? QString() : u"Use a date in YYYY-MM-DD format."_s);
    }

    void idsProperty_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("people");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");

        // The bare form has 32 digits. The rows below cut one off, add one or swap the last to
        // reach the edges of what is accepted.
        const QString hyphenless = QString(personA).remove(u'-');
        // An empty list is valid and is written out, since that is what removes the people from a
        // field.
        QTest::newRow("none") << QStringList{} << true << uR"({"people": []})"_s << QString();
        // B goes in before A and comes out before A, hyphens included: ids are checked in one form
        // but written as given.
        QTest::newRow("order and text kept")
            << QStringList{personB, personA} << true << idsJson(u"people"_s, {personB, personA}) << QString();
        // The same page in two forms is one page given twice.
        QTest::newRow("one page with and without hyphens")
            << QStringList{personA, hyphenless} << false << QString()
            << u"relation must contain unique Notion IDs."_s;
        // Letter case doesn't make another id either, so the comparison for repeats must ignore
        // it.
        QTest::newRow("one page in two letter cases")
            << QStringList{personA, personA.toUpper()} << false << QString()
            << u"relation must contain unique Notion IDs."_s;
        // The repeat is not next to its twin, so comparing neighbours would not find it.
        QTest::newRow("repeated relation") << QStringList{projectP, clientC, projectP} << false << QString()
                                           << u"relation must contain unique Notion IDs."_s;
        QTest::newRow("repeated person") << QStringList{personA, personA} << true << QString()
                                         << u"people must contain unique Notion IDs."_s;
        // A malformed id gets the same message as a repeated one, so the text doesn't tell which
        // of the two went wrong.
        QTest::newRow("31 digits") << QStringList{hyphenless.chopped(1)} << false << QString()
                                   << u"relation must contain unique Notion IDs."_s;
        QTest::newRow("33 digits") << QStringList{hyphenless + u"a"_s} << false << QString()
                                   << u"relation must contain unique Notion IDs."_s;
        // The length stays at 32, so the letter g is the sole reason for the refusal.
        QTest::newRow("not hexadecimal") << QStringList{hyphenless.chopped(1) + u"g"_s} << true << QString()
                                         << u"people must contain unique Notion IDs."_s;
        // A good first id doesn't save the list: every id is checked, and one bad id refuses them
        // all.
        QTest::newRow("option-like text after a valid id")
            << QStringList{personA, u"--json"_s} << false << QString()
            << u"relation must contain unique Notion IDs."_s;
        QTest::newRow("empty id") << QStringList{QString()} << true << QString()
                                  << u"people must contain unique Notion IDs."_s;
    }

    void idsProperty()
    {
        QFETCH(QStringList, ids);
        QFETCH(bool, people);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        // The kind selects both the key in the JSON and the first word of the error, "people" or
        // "relation".
        compareOutcome(WriteProperties::idsProperty(ids, people ? WriteProperties::IdsKind::people
                                                                : WriteProperties::IdsKind::relation),
                       expected, error);
    }

    void option_data()
    {
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<CollectionSchema>("schema");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");

        // Expected value and error are both empty: the call succeeds but has nothing to write.
        // option() reads this pair as "no object".
        QTest::newRow("absent leaves the property alone")
            << std::optional<QString>() << u"Status"_s << tasksSchema() << QString() << QString();
        QTest::newRow("current option")
            << std::optional<QString>(u"In Progress"_s) << u"Status"_s << tasksSchema()
            << uR"({"select": {"name": "In Progress"}})"_s << QString();
        QTest::newRow("canonically equivalent spelling, written as given")
            << std::optional<QString>(u"Cafe\u0301"_s) << u"Status"_s << tasksSchema()
            << uR"({"select": {"name": "Cafe\u0301"}})"_s << QString();
        // Options are matched by case, so "high" doesn't find "High".
        QTest::newRow("other letter case")
            << std::optional<QString>(u"high"_s) << u"Priority"_s << tasksSchema() << QString()
            << u"high is not a current Priority option in Acme Works."_s;
        // The value isn't trimmed. Its own space plus the one in the message make the two spaces
        // in the expected text.
        QTest::newRow("trailing space")
            << std::optional<QString>(u"Next "_s) << u"Status"_s << tasksSchema() << QString()
            << u"Next  is not a current Status option in Acme Works."_s;
        // Equivalence covers different spellings of the same accent, not a missing one.
        QTest::newRow("accent dropped")
            << std::optional<QString>(u"Cafe"_s) << u"Status"_s << tasksSchema() << QString()
            << u"Cafe is not a current Status option in Acme Works."_s;
        // "Task" is a valid option of "Work Type" in this same schema, so the lookup has to go by
        // property name.
        QTest::newRow("option of another property")
            << std::optional<QString>(u"Task"_s) << u"Status"_s << tasksSchema() << QString()
            << u"Task is not a current Status option in Acme Works."_s;
        // A property the schema doesn't list accepts no value, and is reported just like an
        // unknown option.
        QTest::newRow("property without options")
            << std::optional<QString>(u"Task"_s) << u"Work Type"_s << projectsSchema() << QString()
            << u"Task is not a current Work Type option in Acme Works."_s;
        QTest::newRow("schema without any options")
            << std::optional<QString>(u"Held"_s) << u"Status"_s
            << CollectionSchema{PelmCollection::meetings, {}, {}} << QString()
            << u"Held is not a current Status option in Acme Works."_s;
        // An empty string that is set differs from an absent value: it is looked up and refused.
        QTest::newRow("empty value") << std::optional<QString>(QString()) << u"Status"_s << tasksSchema()
                                     << QString() << u" is not a current Status option in Acme Works."_s;
    }

    void option()
    {
        QFETCH(std::optional<QString>, value);
        QFETCH(QString, name);
        QFETCH(CollectionSchema, schema);
        QFETCH(QString, expected);
        QFETCH(QString, error);

        // There are two layers to tell apart: the Result says whether the value was refused, the
        // optional inside it whether there is anything to write.
        const Result<std::optional<QJsonObject>, PelmDataError> result =
            WriteProperties::option(value, name, schema);
        if (!error.isEmpty()) {
            QVERIFY(!result.hasValue());
            QCOMPARE(result.error().kind(), PelmDataError::Kind::invalidEdit);
            QCOMPARE(result.error().message(), error);
            // The remaining checks call value(), which a refused result doesn't have.
            return;
        }
        QVERIFY(result.hasValue());
        // Without this check an absent object would skip the comparison below, and a row that
        // expects JSON would pass unnoticed.
        QCOMPARE(result.value().has_value(), !expected.isEmpty());
        if (result.value())
            QCOMPARE(compact(*result.value()), normalized(expected));
    }

    void propertiesForChange_data()
    {
        QTest::addColumn<WorkChange>("change");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");

        // Every field is set once, to pin down the task names: "Task", "Assignee", "Due Date",
        // "Project Relation" and "Client Relation".
        WorkChange task = taskChange();
        task.title = u"\n Ship the release \t"_s;
        task.status = u"In Progress"_s;
        task.priority = u"High"_s;
        task.ownerIDs = QStringList{personA, personB};
        task.dueDate = u"2026-03-01"_s;
        task.summary = u" Waiting on review "_s;
        task.projectIDs = QStringList{projectP};
        task.clientIDs = QStringList{clientC};
        task.workType = u"Support"_s;
        // The expected edit time is not a property of the page, so it must leave no trace in the
        // result.
        task.expectedLastEditedAt = u"2026-02-01T10:00:00.000Z"_s;
        QTest::newRow("task, every field") << task << uR"({
            "Task": {"title": [{"text": {"content": "Ship the release"}}]},
            "Status": {"select": {"name": "In Progress"}},
            "Priority": {"select": {"name": "High"}},
            "Assignee": {"people": [{"id": "aaaaaaaa-0000-4000-8000-00000000000a"},
                                    {"id": "bbbbbbbb-0000-4000-8000-00000000000b"}]},
            "Due Date": {"date": {"start": "2026-03-01"}},
            "Notes": {"rich_text": [{"text": {"content": "Waiting on review"}}]},
            "Project Relation": {"relation": [{"id": "c1c1c1c1-0000-4000-8000-0000000000c1"}]},
            "Client Relation": {"relation": [{"id": "d2d2d2d2-0000-4000-8000-0000000000d2"}]},
            "Work Type": {"select": {"name": "Support"}}
        })"_s << QString();

        // Projects use names of their own: "Project", "Owner", "Target Date" and "Client". The
        // empty project list is dropped, whereas the empty client list is written and clears the
        // relation.
        WorkChange project = projectChange();
        project.title = u"Website relaunch"_s;
        project.status = u"Paused"_s;
        project.ownerIDs = QStringList{personA};
        project.dueDate = u"2026-06-30"_s;
        project.projectIDs = QStringList{};
        project.clientIDs = QStringList{};
        QTest::newRow("project, its own names, empty project links ignored") << project << uR"({
            "Project": {"title": [{"text": {"content": "Website relaunch"}}]},
            "Status": {"select": {"name": "Paused"}},
            "Owner": {"people": [{"id": "aaaaaaaa-0000-4000-8000-00000000000a"}]},
            "Target Date": {"date": {"start": "2026-06-30"}},
            "Client": {"relation": []}
        })"_s << QString();

        // Clearing writes an explicit null; leaving the property out would keep the old date.
        WorkChange clear = taskChange();
        clear.clearDueDate = true;
        QTest::newRow("cleared date") << clear << uR"({"Due Date": {"date": null}})"_s << QString();

        WorkChange clearProject = projectChange();
        clearProject.clearDueDate = true;
        QTest::newRow("cleared project date")
            << clearProject << uR"({"Target Date": {"date": null}})"_s << QString();

        // A field that is set but empty clears the property, while an unset field leaves it alone.
        // The two must not be confused, or an edit would wipe what it didn't touch.
        WorkChange emptied = taskChange();
        emptied.summary = u" \n "_s;
        emptied.ownerIDs = QStringList{};
        QTest::newRow("blank summary and no owners empty the fields")
            << emptied << uR"({"Notes": {"rich_text": []}, "Assignee": {"people": []}})"_s << QString();

        // The result is an empty object and not an error, so the caller has to notice for itself
        // that nothing needs writing.
        WorkChange onlyTimestamp = taskChange();
        onlyTimestamp.expectedLastEditedAt = u"2026-02-01T10:00:00.000Z"_s;
        QTest::newRow("nothing to write") << onlyTimestamp << u"{}"_s << QString();

        // The two requests contradict each other, and neither is given preference.
        WorkChange both = taskChange();
        both.clearDueDate = true;
        both.dueDate = u"2026-03-01"_s;
        QTest::newRow("date set and cleared")
            << both << QString() << u"Choose a due date or clear it, not both."_s;

        // Both faults are present, and the title's is the one reported, so the order of the checks
        // is part of what callers see.
        WorkChange badTitleFirst = both;
        badTitleFirst.title = u"   "_s;
        QTest::newRow("bad title reported before the date conflict")
            << badTitleFirst << QString() << u"Title must be 1 to 2,000 characters."_s;

        WorkChange longTitle = taskChange();
        longTitle.title = repeated(u"t"_s, 2001);
        QTest::newRow("title of 2,001 characters")
            << longTitle << QString() << u"Title must be 1 to 2,000 characters."_s;

        // Owners with a repeated id would be refused as well, but the status is checked first and
        // gives the message.
        WorkChange badStatus = taskChange();
        badStatus.status = u"Waiting"_s;
        badStatus.ownerIDs = QStringList{personA, personA};
        QTest::newRow("unknown status reported before bad owners")
            << badStatus << QString() << u"Waiting is not a current Status option in Acme Works."_s;

        WorkChange badDate = taskChange();
        badDate.dueDate = u"2026-2-3"_s;
        QTest::newRow("bad due date") << badDate << QString() << u"Use a date in YYYY-MM-DD format."_s;

        WorkChange repeatedClient = taskChange();
        repeatedClient.clientIDs = QStringList{clientC, clientC};
        QTest::newRow("repeated client")
            << repeatedClient << QString() << u"relation must contain unique Notion IDs."_s;

        // The empty list above was ignored for a project, but a real link is refused, since
        // dropping it silently would lose what the user asked for.
        WorkChange linkedProject = projectChange();
        linkedProject.projectIDs = QStringList{projectP};
        QTest::newRow("project linked to a project")
            << linkedProject << QString() << u"Projects cannot be linked as task children."_s;

        // The work type is an empty string and still counts as set, so being set is what is
        // refused here, whatever the value.
        WorkChange projectWorkType = projectChange();
        projectWorkType.workType = QString();
        QTest::newRow("project with an empty work type")
            << projectWorkType << QString() << u"Work Type is available only on Acme Works work items."_s;

        WorkChange unknownWorkType = taskChange();
        unknownWorkType.workType = u"Chore"_s;
        QTest::newRow("unknown work type")
            << unknownWorkType << QString() << u"Chore is not a current Work Type option in Acme Works."_s;
    }

    void propertiesForChange()
    {
        QFETCH(WorkChange, change);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        // The rows use tasks and projects alone. A row for another collection would get the
        // project schema and would need one of its own here.
        const CollectionSchema schema =
            change.collection() == PelmCollection::tasks ? tasksSchema() : projectsSchema();
        compareOutcome(WriteProperties::propertiesForChange(change, schema), expected, error);
    }

    void propertiesForDraft_data()
    {
        QTest::addColumn<WorkDraft>("values");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");

        // A draft writes its people and links even when they are empty, whereas an unset list in a
        // change writes nothing. Unset status, priority, date, notes and work type are left out in
        // both.
        QTest::newRow("task with only a title carries empty links and owners")
            << draft(PelmCollection::tasks, u" Call the client "_s) << uR"({
            "Task": {"title": [{"text": {"content": "Call the client"}}]},
            "Assignee": {"people": []},
            "Project Relation": {"relation": []},
            "Client Relation": {"relation": []}
        })"_s
            << QString();

        WorkDraft task = draft(PelmCollection::tasks, u"Fix the export"_s);
        task.status = u"Next"_s;
        task.priority = u"Low"_s;
        task.ownerIDs = {personB};
        task.dueDate = u"2026-04-15"_s;
        // A summary that is given but blank still writes "Notes", with an empty list; in the row
        // above, without a summary, the property is missing.
        task.summary = u"  "_s;
        task.projectIDs = {projectP};
        task.clientIDs = {clientC};
        task.workType = u"Task"_s;
        QTest::newRow("task, every field") << task << uR"({
            "Task": {"title": [{"text": {"content": "Fix the export"}}]},
            "Status": {"select": {"name": "Next"}},
            "Priority": {"select": {"name": "Low"}},
            "Assignee": {"people": [{"id": "bbbbbbbb-0000-4000-8000-00000000000b"}]},
            "Due Date": {"date": {"start": "2026-04-15"}},
            "Notes": {"rich_text": []},
            "Project Relation": {"relation": [{"id": "c1c1c1c1-0000-4000-8000-0000000000c1"}]},
            "Client Relation": {"relation": [{"id": "d2d2d2d2-0000-4000-8000-0000000000d2"}]},
            "Work Type": {"select": {"name": "Task"}}
        })"_s << QString();

        WorkDraft project = draft(PelmCollection::projects, u"Relaunch"_s);
        project.status = u"Active"_s;
        project.ownerIDs = {personA};
        project.dueDate = u"2026-09-01"_s;
        project.summary = u"Phase one"_s;
        // The second entry isn't an id at all. A project draft drops its project links before
        // checking them, while a change to a project refuses them.
        project.projectIDs = {projectP, u"not-an-id"_s};
        project.clientIDs = {clientC};
        QTest::newRow("project ignores project links, even invalid ones") << project << uR"({
            "Project": {"title": [{"text": {"content": "Relaunch"}}]},
            "Status": {"select": {"name": "Active"}},
            "Owner": {"people": [{"id": "aaaaaaaa-0000-4000-8000-00000000000a"}]},
            "Target Date": {"date": {"start": "2026-09-01"}},
            "Notes": {"rich_text": [{"text": {"content": "Phase one"}}]},
            "Client": {"relation": [{"id": "d2d2d2d2-0000-4000-8000-0000000000d2"}]}
        })"_s << QString();

        QTest::newRow("blank title") << draft(PelmCollection::tasks, u"\n"_s) << QString()
                                     << u"Title must be 1 to 2,000 characters."_s;

        // The work type is a valid option for tasks, so it is the collection that causes the
        // refusal.
        WorkDraft projectWorkType = draft(PelmCollection::projects, u"Relaunch"_s);
        projectWorkType.workType = u"Task"_s;
        QTest::newRow("project with a work type")
            << projectWorkType << QString() << u"Work Type is available only on Acme Works work items."_s;

        // For a task the project links are written, so here they are checked and the repeat is
        // refused.
        WorkDraft badProject = draft(PelmCollection::tasks, u"Fix"_s);
        badProject.projectIDs = {projectP, projectP};
        QTest::newRow("task with a repeated project")
            << badProject << QString() << u"relation must contain unique Notion IDs."_s;

        // Owners are checked for projects as for tasks; "me" is no id, and no shorthand is
        // accepted.
        WorkDraft badOwner = draft(PelmCollection::projects, u"Relaunch"_s);
        badOwner.ownerIDs = {u"me"_s};
        QTest::newRow("project with an invalid owner")
            << badOwner << QString() << u"people must contain unique Notion IDs."_s;

        // The form is right but February 2026 has 28 days, so a draft goes through the same
        // calendar check as a single date.
        WorkDraft badDay = draft(PelmCollection::tasks, u"Fix"_s);
        badDay.dueDate = u"2026-02-30"_s;
        QTest::newRow("impossible due day") << badDay << QString() << u"Use a date in YYYY-MM-DD format."_s;
    }

    void propertiesForDraft()
    {
        QFETCH(WorkDraft, values);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        // As with changes, whatever isn't a task is checked against the project schema.
        const CollectionSchema schema =
            values.collection == PelmCollection::tasks ? tasksSchema() : projectsSchema();
        compareOutcome(WriteProperties::propertiesForDraft(values, schema), expected, error);
    }

private:
    // Written by init() and read by cleanup(); the tests themselves leave it alone.
    BrandConfig m_savedBrand;
};

// The moc output follows the class because Q_OBJECT is used in a .cpp file, where it isn't
// compiled through a header.
PELM_TEST_CLASS(WritePropertiesTest)

#include "WritePropertiesTest.moc"
