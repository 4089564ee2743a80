/*
 * Pins how support details are written to and read from the summary text: a header line followed
 * by a JSON object. The tests go from exact output, through round trips and strict parsing, to the
 * fallback that turns unparsable text into a report. The last group covers saving over existing
 * text, where an unchanged record must keep its stored form. Two sample records, one with every
 * field and one without the optional ones, feed most of the rows.
 */
#include "PelmCore/support/SupportDetails.h"

#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// The values are positional, so reordering the members of SupportDetails would silently move texts
// between fields. The addresses are there to show that slashes are written unescaped.
SupportDetails filledDetails()
{
    return {SupportKind::software,
            SupportImpact::blocked,
            u"Sign-in fails at https://app.example.com/login"_s,
            u"Check the release"_s,
            u"Signed in on staging"_s,
            u"Clear the cache as shown at https://example.com/help"_s,
            u"INT-42"_s,
            true};
}

// Pins the column type, so concatenations become a QString rather than a string builder.
std::optional<QString> text(const QString &value)
{
    return value;
}

// Verification and remedy are empty but present, while the two trailing optionals are left out and
// stay absent. The tests rely on that difference: empty text is written, an absent value is not.
SupportDetails plainDetails()
{
    return {SupportKind::it, SupportImpact::workaround, u"Printer offline"_s, u"Restart spooler"_s, {}, {}};
}

} // namespace

class SupportDetailsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void summaryIsStoredExactly_data()
    {
        QTest::addColumn<SupportDetails>("details");
        QTest::addColumn<QByteArray>("expected");

        // Keys are sorted by name, indented by two spaces, with a space on both sides of the
        // colon. QJsonDocument's indented output looks different, so it cannot replace this layout
        // without changing stored text.
        QTest::newRow("every field, slashes unescaped")
            << filledDetails()
            << QByteArray("Pelm Support v1\n"
                          "{\n"
                          "  \"impact\" : \"Cannot keep working\",\n"
                          "  \"intakeID\" : \"INT-42\",\n"
                          "  \"kind\" : \"App or website\",\n"
                          "  \"nextAction\" : \"Check the release\",\n"
                          "  \"remedy\" : \"Clear the cache as shown at "
                          "https://example.com/help\",\n"
                          "  \"report\" : \"Sign-in fails at "
                          "https://app.example.com/login\",\n"
                          "  \"reportContinues\" : true,\n"
                          "  \"verification\" : \"Signed in on staging\"\n"
                          "}");
        // An absent intakeID or reportContinues drops its key altogether, whereas empty
        // verification and remedy are still written as "".
        QTest::newRow("optionals absent: six keys") << plainDetails()
                                                    << QByteArray("Pelm Support v1\n"
                                                                  "{\n"
                                                                  "  \"impact\" : \"Workaround available\",\n"
                                                                  "  \"kind\" : \"General IT\",\n"
                                                                  "  \"nextAction\" : \"Restart spooler\",\n"
                                                                  "  \"remedy\" : \"\",\n"
                                                                  "  \"report\" : \"Printer offline\",\n"
                                                                  "  \"verification\" : \"\"\n"
                                                                  "}");
        SupportDetails escaped = plainDetails();
        escaped.report = u"Caf\u00e9 \"menu\"\n\tback\\slash"_s;
        escaped.reportContinues = false;
        // Quote, line feed, tab and backslash are escaped, while é stays as its two UTF-8 bytes C3
        // A9. A false flag is written, since only an absent one is left out.
        QTest::newRow("escapes, UTF-8, false flag")
            << escaped
            << QByteArray("Pelm Support v1\n"
                          "{\n"
                          "  \"impact\" : \"Workaround available\",\n"
                          "  \"kind\" : \"General IT\",\n"
                          "  \"nextAction\" : \"Restart spooler\",\n"
                          "  \"remedy\" : \"\",\n"
                          "  \"report\" : \"Caf\xc3\xa9 \\\"menu\\\"\\n\\tback"
                          "\\\\slash\",\n"
                          "  \"reportContinues\" : false,\n"
                          "  \"verification\" : \"\"\n"
                          "}");
    }

    void summaryIsStoredExactly()
    {
        QFETCH(SupportDetails, details);
        QFETCH(QByteArray, expected);
        // Comparing bytes rather than parsed JSON makes spacing, key order and escaping part of
        // the check.
        QCOMPARE(details.summary().toUtf8(), expected);
    }

    void summaryParsesBackForEveryKindAndImpact()
    {
        // Three kinds times four impacts give 12 combinations, each parsed back with the optionals
        // set and again without them, so 24 round trips. A new case joins the loop once allCases()
        // lists it.
        for (SupportKind kind : SupportKind::allCases()) {
            for (SupportImpact impact : SupportImpact::allCases()) {
                SupportDetails details = filledDetails();
                details.kind = kind;
                details.impact = impact;
                QCOMPARE(SupportDetails::parse(details.summary()), details);
                details.intakeID.reset();
                details.reportContinues.reset();
                QCOMPARE(SupportDetails::parse(details.summary()), details);
            }
        }
    }

    void parse_data()
    {
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<std::optional<SupportDetails>>("expected");

        const QString header = u"Pelm Support v1\n"_s;
        // Holds the four required texts with no closing brace, so that a row can append more keys
        // or leave the object open.
        const QString required = uR"("report":"Printer offline","nextAction":"Restart spooler",)"
                                 uR"("verification":"","remedy":"")"_s;
        // The explicit QString return type matters: returning the % expression itself could hand
        // back a string builder that refers to temporaries already destroyed.
        const auto withKind = [&](const QString &kind, const QString &impact) -> QString {
            return header % u"{\"kind\":\""_s % kind % u"\",\"impact\":\""_s % impact % u"\","_s % required;
        };
        // A typed empty optional, because the type streamed into a row must match its column;
        // std::nullopt has a type of its own.
        const std::optional<SupportDetails> none;
        SupportDetails withIntake = plainDetails();
        withIntake.intakeID = u"C-7"_s;

        QTest::newRow("compact, other key order")
            << text(withKind(u"General IT"_s, u"Workaround available"_s) % u"}"_s)
            << std::optional(plainDetails());
        // Parsing does not depend on the layout that summary() writes: blank lines, tabs, CRLF and
        // white space after the closing brace are all accepted.
        QTest::newRow("other layout, white space after the object")
            << text(header %
                    u"\n\t{ \"verification\" : \"\", \"remedy\":\"\",\r\n \"report\": \"Printer offline\","
                    "\"nextAction\": \"Restart spooler\", \"impact\": \"Workaround available\","
                    "\"kind\":\"General IT\", \"intakeID\" : \"C-7\" }\n  "_s)
            << std::optional(withIntake);
        // A JSON null in an optional key reads as absent, but in a required key it rejects the
        // whole text, as the "required text is null" row shows.
        QTest::newRow("null optionals are absent")
            << text(withKind(u"General IT"_s, u"Workaround available"_s) %
                    u",\"intakeID\":null,\"reportContinues\":null}"_s)
            << std::optional(plainDetails());
        QTest::newRow("unknown keys ignored") << text(withKind(u"General IT"_s, u"Workaround available"_s) %
                                                      u",\"priority\":\"P1\",\"extra\":{\"a\":[1,2]}}"_s)
                                              << std::optional(plainDetails());
        QTest::newRow("absent summary") << std::optional<QString>() << none;
        QTest::newRow("plain text") << text(u"Printer offline"_s) << none;
        // The header is 16 characters including its line feed, so mid(16) removes it and leaves
        // the JSON behind the lower-case one.
        QTest::newRow("header in other letter case")
            << text(u"pelm support v1\n"_s % withKind(u"General IT"_s, u"Improvement"_s).mid(16) % u"}"_s)
            << none;
        // The header must start at the first character; nothing is trimmed before the comparison.
        QTest::newRow("blank before header")
            << text(u" "_s % withKind(u"General IT"_s, u"Improvement"_s) % u"}"_s) << none;
        QTest::newRow("header only") << text(header) << none;
        // An empty remedy is fine, but a missing key is not, so a partial object yields no details
        // at all.
        QTest::newRow("remedy missing")
            << text(header % uR"({"kind":"Other","impact":"Improvement","report":"r","nextAction":"",)"
                             uR"("verification":""})"_s)
            << none;
        // An unknown kind or impact rejects the text instead of falling back to a default such as
        // Other.
        QTest::newRow("unknown kind") << text(withKind(u"Hardware"_s, u"Improvement"_s) % u"}"_s) << none;
        QTest::newRow("kind in other letter case")
            << text(withKind(u"general it"_s, u"Improvement"_s) % u"}"_s) << none;
        QTest::newRow("unknown impact") << text(withKind(u"Other"_s, u"Urgent"_s) % u"}"_s) << none;
        QTest::newRow("required text is null")
            << text(header % uR"({"kind":"Other","impact":"Improvement","report":null,"nextAction":"",)"
                             uR"("verification":"","remedy":""})"_s)
            << none;
        QTest::newRow("report is a number")
            << text(header % uR"({"kind":"Other","impact":"Improvement","report":5,"nextAction":"",)"
                             uR"("verification":"","remedy":""})"_s)
            << none;
        // Optional keys may be missing or null, but a value of the wrong type is an error: 42 is
        // not turned into "42", nor "true" into a flag.
        QTest::newRow("intakeID is a number")
            << text(withKind(u"Other"_s, u"Improvement"_s) % u",\"intakeID\":42}"_s) << none;
        QTest::newRow("reportContinues is text")
            << text(withKind(u"Other"_s, u"Improvement"_s) % u",\"reportContinues\":\"true\"}"_s) << none;
        // Only white space may follow the object, so a note typed below the JSON makes the text
        // unparsable.
        QTest::newRow("text after the object")
            << text(withKind(u"Other"_s, u"Improvement"_s) % u"}\nThanks"_s) << none;
        QTest::newRow("array instead of object") << text(header % u"[]"_s) << none;
        // withKind() leaves the object open, and this row does not add the closing brace.
        QTest::newRow("broken JSON") << text(withKind(u"Other"_s, u"Improvement"_s)) << none;
    }

    void parse()
    {
        QFETCH(std::optional<QString>, summary);
        QFETCH(std::optional<SupportDetails>, expected);
        QCOMPARE(SupportDetails::parse(summary), expected);
    }

    void fromLegacy_data()
    {
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<SupportDetails>("expected");

        // The shape given to text that does not parse: the text becomes the report, kind is other,
        // impact is unspecified, and the remaining fields are empty or absent.
        const auto freeText = [](const QString &report) {
            SupportDetails details{SupportKind::other, SupportImpact::unspecified, report, {}, {}, {}};
            return details;
        };
        // Valid JSON behind a correct header, but without nextAction, verification and remedy, so
        // it does not decode to details.
        const QString brokenHeader =
            u"Pelm Support v1\n{\"kind\":\"Other\",\"impact\":\"Improvement\",\"report\":\"r\"}"_s;

        QTest::newRow("structured") << std::optional(filledDetails().summary()) << filledDetails();
        QTest::newRow("absent: empty report") << std::optional<QString>() << freeText(QString());
        // Leading and trailing white space and line breaks survive, as the report must hold the
        // stored text unchanged.
        QTest::newRow("free text kept as stored") << text(u"  Laptop will not boot.\nTried twice.  \n"_s)
                                                  << freeText(u"  Laptop will not boot.\nTried twice.  \n"_s);
        QTest::newRow("header in other case stays text")
            << text(u"PELM SUPPORT V1\n{}"_s) << freeText(u"PELM SUPPORT V1\n{}"_s);
        // The whole text goes into the report, header included, so nothing the user had stored is
        // lost when decoding fails.
        QTest::newRow("undecodable JSON keeps the header in the report")
            << text(brokenHeader) << freeText(brokenHeader);
    }

    void fromLegacy()
    {
        QFETCH(std::optional<QString>, summary);
        QFETCH(SupportDetails, expected);
        QCOMPARE(SupportDetails::fromLegacy(summary), expected);
    }

    void summaryPreservingExisting_data()
    {
        QTest::addColumn<std::optional<QString>>("existing");
        QTest::addColumn<SupportDetails>("details");
        QTest::addColumn<QString>("expected");

        // Same content as plainDetails(), but with another key order, no spacing and an extra
        // "source" key, so a rewrite would be visible.
        const QString otherLayout =
            u"Pelm Support v1\n{\"verification\":\"\",\"remedy\":\"\",\"report\":\"Printer offline\","
            "\"nextAction\":\"Restart spooler\",\"impact\":\"Workaround available\",\"kind\":\"General IT\","
            "\"source\":\"mail\"}"_s;
        SupportDetails changed = plainDetails();
        changed.nextAction = u"Replace toner"_s;
        const QString freeText = u"Printer offline "_s;
        // Takes the path of an editor: stored text is loaded through fromLegacy() and handed back,
        // once untouched and once with a new next step.
        SupportDetails fromFreeText = SupportDetails::fromLegacy(freeText);
        SupportDetails editedFreeText = fromFreeText;
        editedFreeText.nextAction = u"Call vendor"_s;
        SupportDetails intakeEmpty = plainDetails();
        // The optional now holds an empty string, which differs from holding no value.
        intakeEmpty.intakeID = QString();

        // When the details match what the existing text decodes to, that text comes back exactly,
        // including the unknown key.
        QTest::newRow("unchanged, other layout and extra key")
            << std::optional(otherLayout) << plainDetails() << otherLayout;
        // One changed field causes a full rewrite from the details, and the "source" key is
        // dropped.
        QTest::newRow("changed field") << std::optional(otherLayout) << changed << changed.summary();
        QTest::newRow("absent optional became empty text")
            << std::optional(otherLayout) << intakeEmpty << intakeEmpty.summary();
        // Opening and saving a free-text request leaves it as free text, trailing space included.
        // Only a real edit, as in the next row, converts it to the structured form.
        QTest::newRow("untouched free text") << std::optional(freeText) << fromFreeText << freeText;
        QTest::newRow("edited free text")
            << std::optional(freeText) << editedFreeText << editedFreeText.summary();
        QTest::newRow("no existing text")
            << std::optional<QString>() << plainDetails() << plainDetails().summary();
    }

    void summaryPreservingExisting()
    {
        QFETCH(std::optional<QString>, existing);
        QFETCH(SupportDetails, details);
        QFETCH(QString, expected);
        QCOMPARE(details.summary(existing), expected);
    }

    // Raw values are what the summary stores, so changing one would stop existing texts from
    // parsing. Lookup is exact: other letter case or a trailing space finds nothing. The lists
    // below also fix the order of allCases().
    void rawValuesAreExact()
    {
        QVERIFY(SupportKind::fromRawValue(u"App or website") == SupportKind::software);
        QVERIFY(!SupportKind::fromRawValue(u"app or website"));
        QVERIFY(SupportImpact::fromRawValue(u"Cannot keep working") == SupportImpact::blocked);
        QVERIFY(!SupportImpact::fromRawValue(u"Not recorded "));

        QStringList kinds;
        for (SupportKind kind : SupportKind::allCases())
            kinds << kind.rawValue();
        QCOMPARE(kinds, (QStringList{u"App or website"_s, u"General IT"_s, u"Other"_s}));
        QStringList impacts;
        for (SupportImpact impact : SupportImpact::allCases())
            impacts << impact.rawValue();
        QCOMPARE(impacts, (QStringList{u"Not recorded"_s, u"Cannot keep working"_s, u"Workaround available"_s,
                                       u"Improvement"_s}));
    }
};

PELM_TEST_CLASS(SupportDetailsTest)
#include "SupportDetailsTest.moc"
