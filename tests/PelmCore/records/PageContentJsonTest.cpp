/*
 * Checks the JSON form of NotionField and NotionPageContent, and when kept page text still counts
 * as current. The fixtures supply complete, valid values; the rule tests write one to JSON, remove
 * or replace a single key, and ask whether fromJson() still returns a value. Dates are stored as
 * seconds from the start of 2001 in UTC with their fraction, while the last edit time stays text
 * exactly as received. isCurrentFor() combines these two: the edit texts must match, and the check
 * must have come at least a minute after the edit.
 */
#include "PelmCore/records/NotionPageContent.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

NotionField linkField()
{
    return {u"Spec"_s, u"https://example.com/spec"_s,       u"url"_s,
            {},        QUrl(u"https://example.com/spec"_s), true};
}

// The counterpart of linkField(): it has related pages but no link and is incomplete. The mixed
// case of the page ids shows that reading does not normalise them.
NotionField relationField()
{
    return {u"Projects"_s, u"2 linked pages"_s, u"relation"_s, {u"p1"_s, u"P-2"_s}, std::nullopt, false};
}

// The initialiser stops before lastEditedAt, which therefore stays empty until a test sets it. The
// milliseconds in the check time matter to the round trip and to the one-minute limit.
NotionPageContent pageContent()
{
    return {u"2f1c0b6e-6a4d-4c53-9a8e-1b2c3d4e5f60"_s,
            u"Operating playbook"_s,
            u"# Rules\n\n- one / two\n"_s,
            {linkField(), relationField()},
            QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 789), QTimeZone::utc()),
            false,
            {u"Some properties are partly shown."_s}};
}

// Undefined asks the rule tests to remove the key, which is a different case from storing JSON
// null under it.
const QJsonValue absentField = QJsonValue(QJsonValue::Undefined);

} // namespace

class PageContentJsonTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fieldRoundTrip_data()
    {
        QTest::addColumn<NotionField>("field");
        QTest::newRow("with link") << linkField();
        QTest::newRow("relation, incomplete") << relationField();
        // The word "Empty" is an ordinary value to the JSON code and must come back unchanged, not
        // as an empty string.
        QTest::newRow("empty value marker")
            << NotionField{u"Due"_s, u"Empty"_s, u"date"_s, {}, std::nullopt, true};
    }

    void fieldRoundTrip()
    {
        QFETCH(NotionField, field);
        QCOMPARE(NotionField::fromJson(field.toJson()), field);
    }

    void fieldWithoutLinkHasNoUrlKey()
    {
        QJsonObject object = relationField().toJson();
        QVERIFY(!object.contains("url"_L1));
        // A missing url is written as no key, but an explicit null is read as the same thing, so
        // both forms give an equal field.
        object.insert(u"url"_s, QJsonValue::Null);
        QCOMPARE(NotionField::fromJson(object), relationField());
    }

    void fieldReadRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("readable");

        const auto row = [](const char *name, const char *key, const QJsonValue &value, bool readable) {
            QTest::newRow(name) << QString::fromLatin1(key) << value << readable;
        };
        row("name missing", "name", absentField, false);
        row("value null", "value", QJsonValue::Null, false);
        row("type missing", "type", absentField, false);
        row("relatedPageIDs missing", "relatedPageIDs", absentField, false);
        // The element type is checked too: a number in the list of ids makes the whole field
        // unreadable.
        row("relatedPageIDs with number", "relatedPageIDs", QJsonArray{1}, false);
        row("complete missing", "complete", absentField, false);
        row("complete null", "complete", QJsonValue::Null, false);
        row("url missing", "url", absentField, true);
        // A url may be absent, but one that is present has to be a link; bad text is refused and
        // not read as having no link.
        row("url not a link", "url", u"not a link"_s, false);
        row("url object", "url", QJsonObject{}, false);
        // The scheme is not limited to web addresses, so a mail link is readable.
        row("url of another scheme", "url", u"mailto:team@example.com"_s, true);
        row("unknown key", "id", u"Spec"_s, true);
    }

    void fieldReadRules()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, readable);

        // The link fixture is used because its object has a url key, so the row for a missing url
        // really removes something.
        QJsonObject object = linkField().toJson();
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        QCOMPARE(NotionField::fromJson(object).has_value(), readable);
    }

    void contentRoundTripKeepsCheckedAt()
    {
        const NotionPageContent content = pageContent();
        QCOMPARE(NotionPageContent::fromJson(content.toJson()), content);

        const QByteArray text = QJsonDocument(content.toJson()).toJson(QJsonDocument::Compact);
        const std::optional<NotionPageContent> read =
            NotionPageContent::fromJson(QJsonDocument::fromJson(text).object());
        QVERIFY(read);
        QCOMPARE(*read, content);
        // The milliseconds are compared separately from the whole value, so this check does not
        // depend on how content equality treats the date.
        QCOMPARE(read->checkedAt.toMSecsSinceEpoch(), content.checkedAt.toMSecsSinceEpoch());
    }

    void editTimeIsStoredOnlyWhenKnown()
    {
        NotionPageContent content = pageContent();
        QVERIFY(!content.toJson().contains("lastEditedAt"_L1));
        QCOMPARE(NotionPageContent::fromJson(content.toJson())->lastEditedAt, std::nullopt);

        content.lastEditedAt = u"2026-02-03T04:03:00.000Z"_s;
        // The text is stored as given, including its ".000Z"; turning it into a date and back
        // could change the spelling and break the comparison in isCurrentFor().
        QCOMPARE(content.toJson().value("lastEditedAt"_L1), QJsonValue(u"2026-02-03T04:03:00.000Z"_s));
        QCOMPARE(NotionPageContent::fromJson(content.toJson()), content);
    }

    // The text was checked at 04:05:06.789 on 3 February 2026 (pageContent).
    void currentForAListedEditTime_data()
    {
        QTest::addColumn<std::optional<QString>>("kept");
        QTest::addColumn<std::optional<QString>>("listed");
        QTest::addColumn<bool>("current");

        // This edit lies 126.789 seconds before the check, well past the minute, so the rows using
        // it depend only on the two texts.
        const std::optional<QString> early = u"2026-02-03T04:03:00.000Z"_s;
        QTest::newRow("the same edit time") << early << early << true;
        QTest::newRow("a later edit") << early << std::optional(u"2026-02-03T04:06:00.000Z"_s) << false;
        // Both texts name the same moment, but they are compared as text, so the missing
        // milliseconds are enough to make the content outdated.
        QTest::newRow("the same time written otherwise")
            << early << std::optional(u"2026-02-03T04:03:00Z"_s) << false;
        QTest::newRow("none listed") << early << std::optional<QString>() << false;
        QTest::newRow("none kept") << std::optional<QString>() << early << false;
        // Two empty optionals are equal, yet without a known edit time nothing shows the text to
        // be current, so the answer must be false.
        QTest::newRow("none either way") << std::optional<QString>() << std::optional<QString>() << false;
        // From 04:04:07.000 to 04:05:06.789 is 59.789 seconds, just short of the minute, so even
        // matching texts are not enough.
        const std::optional<QString> lastMinute = u"2026-02-03T04:04:07.000Z"_s;
        QTest::newRow("checked within the minute after the edit") << lastMinute << lastMinute << false;
        // From 04:04:06.789 to 04:05:06.789 is exactly 60 seconds; the limit itself counts as
        // current.
        const std::optional<QString> fullMinute = u"2026-02-03T04:04:06.789Z"_s;
        QTest::newRow("checked a full minute after the edit") << fullMinute << fullMinute << true;
    }

    void currentForAListedEditTime()
    {
        QFETCH(std::optional<QString>, kept);
        QFETCH(std::optional<QString>, listed);
        QFETCH(bool, current);

        NotionPageContent content = pageContent();
        content.lastEditedAt = kept;
        QCOMPARE(content.isCurrentFor(listed), current);
    }

    void contentEqualityComparesCheckedAtExactly()
    {
        NotionPageContent later = pageContent();
        // A single millisecond must make the contents unequal, which the default fixture date can
        // show because it is not rounded.
        later.checkedAt = later.checkedAt.addMSecs(1);
        QVERIFY(later != pageContent());
    }

    void contentReadRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("readable");

        const auto row = [](const char *name, const char *key, const QJsonValue &value, bool readable) {
            QTest::newRow(name) << QString::fromLatin1(key) << value << readable;
        };
        // These seven keys are required: each gets one row without the key and one with null, and
        // both must be refused.
        for (const char *key :
             {"id", "title", "markdown", "properties", "checkedAt", "complete", "warnings"}) {
            // The text behind qPrintable() lives only until the end of this statement, so it must
            // be passed on directly and not kept in a pointer.
            row(qPrintable(QString::fromLatin1(key) + u" missing"_s), key, absentField, false);
            row(qPrintable(QString::fromLatin1(key) + u" null"_s), key, QJsonValue::Null, false);
        }
        row("checkedAt as text", "checkedAt", u"2026-02-03T04:05:06Z"_s, false);
        row("markdown number", "markdown", 1, false);
        row("warnings with number", "warnings", QJsonArray{u"ok"_s, 2}, false);
        // A single unreadable property refuses the whole page, while an empty list of properties
        // is valid.
        row("one unreadable property", "properties", QJsonArray{linkField().toJson(), QJsonObject{}}, false);
        row("no properties", "properties", QJsonArray{}, true);
        row("unknown key", "url", u"https://www.notion.so/x"_s, true);
        // The edit time is the optional key: absent and null are both readable, but a value of
        // another type is still refused.
        row("lastEditedAt missing", "lastEditedAt", absentField, true);
        row("lastEditedAt null", "lastEditedAt", QJsonValue::Null, true);
        row("lastEditedAt number", "lastEditedAt", 1'700'000'000, false);
    }

    void contentReadRules()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, readable);

        QJsonObject object = pageContent().toJson();
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        QCOMPARE(NotionPageContent::fromJson(object).has_value(), readable);
    }

    void readsEscapedAndPlainSlashes()
    {
        // The raw string passes the backslashes on to the JSON parser, where "\/" and "/" both
        // mean a slash. The line breaks fall between JSON tokens and so do not enter any value.
        const QByteArray text = R"({"id":"a","title":"t","markdown":"a\/b / c","checkedAt":788918400.5,
            "complete":true,"warnings":[],"properties":[{"name":"Spec","value":"v","type":"url",
            "relatedPageIDs":[],"complete":true,"url":"https:\/\/example.com\/spec"}]})";
        const std::optional<NotionPageContent> content =
            NotionPageContent::fromJson(QJsonDocument::fromJson(text).object());
        QVERIFY(content);
        QCOMPARE(content->markdown, u"a/b / c"_s);
        QCOMPARE(content->properties.value(0).url, std::optional<QUrl>(QUrl(u"https://example.com/spec"_s)));
        // 788918400 seconds after the start of 2001 is 1 January 2026 in UTC, and the remaining .5
        // becomes 500 milliseconds.
        QCOMPARE(content->checkedAt, QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0, 500), QTimeZone::utc()));
    }
};

PELM_TEST_CLASS(PageContentJsonTest)

#include "PageContentJsonTest.moc"
