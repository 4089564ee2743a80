/*
 * Checks a single contribution from typed amount to stored summary and back, along with its
 * validation messages, its split into two shares and its evidence key. Most tests start from
 * valid(), change what the case is about and compare the result with a table row. The written
 * summary is pinned byte by byte, while parsing must accept other JSON layouts but refuse values
 * that validation would refuse. An empty optional stands for "refused" in the amount table and for
 * "no error" in the validation table.
 */
#include "PelmCore/contributions/Contribution.h"

#include "PelmCore/records/WorkRecord.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// The text must be readable, because the result is dereferenced unchecked. Decimal::fromText takes
// more than Contribution::amountFrom does, such as "-0.01" and "1.005", which the validation rows
// need.
Decimal number(const QString &text)
{
    return *Decimal::fromText(text);
}

// The base for most cases. It has to pass validation itself, or a row that changes one field could
// get its error from another; the row "valid" checks this.
Contribution valid()
{
    return {ContributionKind::delivery,         u"2026-03-14"_s,         number(u"12.5"_s), 60,
            u"https://example.com/issues/42"_s, u"Shipped the import"_s, std::nullopt};
}

// Sets an id and the summary and leaves the other fields at their defaults, because parsing is
// tested on the summary alone.
WorkRecord summarizedTask(const std::optional<QString> &summary)
{
    WorkRecord record;
    record.id = u"a1"_s;
    record.summary = summary;
    return record;
}

} // namespace

class ContributionTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void amountText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("amount");

        const auto none = std::optional<QString>();
        QTest::newRow("0") << u"0"_s << std::optional(u"0"_s);
        QTest::newRow("0.5") << u"0.5"_s << std::optional(u"0.5"_s);
        QTest::newRow("12.34") << u"12.34"_s << std::optional(u"12.34"_s);
        // The value is kept but not the spelling: the trailing zero is gone when the amount is
        // turned back into text.
        QTest::newRow("1.50 keeps its value") << u"1.50"_s << std::optional(u"1.5"_s);
        QTest::newRow("999999999.99") << u"999999999.99"_s << std::optional(u"999999999.99"_s);
        QTest::newRow("leading zero") << u"01"_s << none;
        QTest::newRow("point without decimals") << u"1."_s << none;
        QTest::newRow("no digit before the point") << u".5"_s << none;
        QTest::newRow("three decimals") << u"1.234"_s << none;
        QTest::newRow("minus sign") << u"-1"_s << none;
        QTest::newRow("plus sign") << u"+1"_s << none;
        QTest::newRow("decimal comma") << u"1,5"_s << none;
        QTest::newRow("grouping comma") << u"1,000"_s << none;
        QTest::newRow("leading space") << u" 1"_s << none;
        // A regular expression ending in $ would let this through, since $ also matches just
        // before a final line break.
        QTest::newRow("trailing line break") << u"1\n"_s << none;
        // Refused when typed, although a stored summary may use an exponent in a JSON number, as
        // the merisPercent of 5e1 in parseRefuses_data() shows.
        QTest::newRow("exponent") << u"1e3"_s << none;
        QTest::newRow("empty") << QString() << none;
    }

    void amountText()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, amount);

        const std::optional<Decimal> value = Contribution::amountFrom(text);
        // Turns the parsed value into optional text, so one comparison covers both refused input
        // and the exact value.
        QCOMPARE(value ? std::optional(value->toString()) : std::nullopt, amount);
    }

    void validation_data()
    {
        QTest::addColumn<Contribution>("contribution");
        QTest::addColumn<std::optional<QString>>("error");

        // The messages are compared word for word, so changing one in the program means changing
        // it here.
        const auto dateError = std::optional(u"Choose a valid contribution date."_s);
        const auto amountError = std::optional(u"Enter a nonnegative amount below 1 billion."_s);
        const auto placesError = std::optional(u"Use at most two decimal places."_s);
        const auto percentError = std::optional(u"Meris's allocation must be from 0 to 100%."_s);
        const auto sourceError = std::optional(u"Add an HTTPS evidence link without credentials."_s);
        const auto noteError = std::optional(u"Explain the work, revenue credit, or payer attribution."_s);
        const auto lengthError = std::optional(u"Shorten the note or evidence link."_s);
        // Each call changes a fresh copy of valid(), so rows cannot affect each other.
        const auto with = [](auto change) {
            Contribution contribution = valid();
            change(contribution);
            return contribution;
        };

        QTest::newRow("valid") << valid() << std::optional<QString>();
        QTest::newRow("30 February") << with([](Contribution &c) { c.date = u"2026-02-30"_s; }) << dateError;
        // The date must have the full yyyy-MM-dd form; a month or day without its leading zero is
        // refused even though the day exists.
        QTest::newRow("one-digit month")
            << with([](Contribution &c) { c.date = u"2026-3-14"_s; }) << dateError;
        QTest::newRow("one-digit day") << with([](Contribution &c) { c.date = u"2026-03-4"_s; }) << dateError;
        QTest::newRow("time part") << with([](Contribution &c) { c.date = u"2026-03-14T10:00:00Z"_s; })
                                   << dateError;
        // 2028 is a leap year, so 29 February exists and there is no error.
        QTest::newRow("leap day") << with([](Contribution &c) { c.date = u"2028-02-29"_s; })
                                  << std::optional<QString>();
        // Date, amount and note are all wrong here. Only one message is returned, and the date's
        // comes first.
        QTest::newRow("date checked first") << with([](Contribution &c) {
            c.date = u"tomorrow"_s;
            c.amount = Decimal(-1);
            c.note.clear();
        }) << dateError;
        QTest::newRow("zero amount") << with([](Contribution &c) { c.amount = Decimal(); })
                                     << std::optional<QString>();
        QTest::newRow("negative amount")
            << with([](Contribution &c) { c.amount = number(u"-0.01"_s); }) << amountError;
        // NaN compares false with every number, so a check that only asks whether the amount is
        // below zero or too large would let it pass.
        QTest::newRow("NaN amount") << with([](Contribution &c) { c.amount = Decimal::nan(); })
                                    << amountError;
        // The upper limit is exclusive: one billion fails, while 999,999,999.99, the largest
        // amount below it with two decimals, passes.
        QTest::newRow("1,000,000,000")
            << with([](Contribution &c) { c.amount = Decimal(1'000'000'000); }) << amountError;
        QTest::newRow("999,999,999.99") << with([](Contribution &c) { c.amount = number(u"999999999.99"_s); })
                                        << std::optional<QString>();
        QTest::newRow("1.005") << with([](Contribution &c) { c.amount = number(u"1.005"_s); }) << placesError;
        // A double would round this to exactly 1 and find no extra decimals, so the check has to
        // work on the decimal value.
        QTest::newRow("1.0000000000000000001")
            << with([](Contribution &c) { c.amount = number(u"1.0000000000000000001"_s); }) << placesError;
        QTest::newRow("percent below 0")
            << with([](Contribution &c) { c.merisPercent = -1; }) << percentError;
        QTest::newRow("percent above 100")
            << with([](Contribution &c) { c.merisPercent = 101; }) << percentError;
        QTest::newRow("percent 100 passes")
            << with([](Contribution &c) { c.merisPercent = 100; }) << std::optional<QString>();
        QTest::newRow("http link") << with([](Contribution &c) { c.source = u"http://example.com/a"_s; })
                                   << sourceError;
        // URL schemes are case-insensitive by standard, but the link must start with lower-case
        // https.
        QTest::newRow("upper-case scheme")
            << with([](Contribution &c) { c.source = u"HTTPS://example.com/a"_s; }) << sourceError;
        QTest::newRow("no host") << with([](Contribution &c) { c.source = u"https:///a"_s; }) << sourceError;
        QTest::newRow("user name") << with([](Contribution &c) {
            c.source = u"https://meris@example.com/a"_s;
        }) << sourceError;
        // The user name is empty and only a password is given, so a check of the user name alone
        // would miss this link.
        QTest::newRow("password") << with([](Contribution &c) {
            c.source = u"https://:secret@example.com/a"_s;
        }) << sourceError;
        QTest::newRow("not a link") << with([](Contribution &c) { c.source = u"see the invoice"_s; })
                                    << sourceError;
        // The link is not trimmed before it is checked.
        QTest::newRow("link with a leading space")
            << with([](Contribution &c) { c.source = u" https://example.com/a"_s; }) << sourceError;
        QTest::newRow("blank note") << with([](Contribution &c) { c.note = u" \n\t "_s; }) << noteError;
        // 800 spaces are both blank and too long. The blank-note message wins, so that check comes
        // before the length check.
        QTest::newRow("blank note that is too long")
            << with([](Contribution &c) { c.note = QString(800, u' '); }) << noteError;
        QTest::newRow("700-character note")
            << with([](Contribution &c) { c.note = QString(700, u'x'); }) << std::optional<QString>();
        QTest::newRow("701-character note")
            << with([](Contribution &c) { c.note = QString(701, u'x'); }) << lengthError;
        // Each "e" with its combining accent is one visible character but two UTF-16 units. The
        // note has 1400 units and still passes, so the limit cannot be checked with
        // QString::size().
        QTest::newRow("700 characters of two code units each")
            << with([](Contribution &c) { c.note = u"e\u0301"_s.repeated(700); }) << std::optional<QString>();
        QTest::newRow("500-character link")
            << with([](Contribution &c) { c.source = u"https://example.com/"_s + QString(480, u'a'); })
            << std::optional<QString>();
        QTest::newRow("501-character link")
            << with([](Contribution &c) { c.source = u"https://example.com/"_s + QString(481, u'a'); })
            << lengthError;
    }

    void validation()
    {
        QFETCH(Contribution, contribution);
        QFETCH(std::optional<QString>, error);
        QCOMPARE(contribution.validationError(), error);
    }

    // Pins the stored form exactly: a header line, then compact JSON with its keys in alphabetical
    // order.
    void summaryBytes_data()
    {
        QTest::addColumn<Contribution>("contribution");
        QTest::addColumn<QByteArray>("summary");

        Contribution correction{ContributionKind::revenue,
                                u"2026-03-14"_s,
                                number(u"1250.50"_s),
                                25,
                                u"https://example.com/invoices/42#paid"_s,
                                u"Invoice \"Q1\"\tpaid by Café Nord"_s,
                                u"b2c3d4e5-0000-4000-8000-000000000001"_s};
        // The amount 1250.50 is written as 1250.5, slashes are escaped as \/, the tab as \t, and é
        // stays as its two UTF-8 bytes. The link keeps its fragment here, which only the evidence
        // key drops.
        QTest::newRow("correction with escapes")
            << correction
            << QByteArray("Pelm contribution v1\n"
                          "{\"amount\":1250.5,\"date\":\"2026-03-14\",\"kind\":\"Revenue brought "
                          "in\",\"merisPercent\":25,"
                          "\"note\":\"Invoice \\\"Q1\\\"\\tpaid by Caf"
                          "\xc3\xa9"
                          " Nord\",\"source\":\"https:\\/\\/example.com\\/invoices\\/42#paid\","
                          "\"supersedes\":\"b2c3d4e5-0000-4000-8000-000000000001\"}");
        // A million is written in plain digits, without an exponent. With no target, the
        // supersedes key is left out and not written as null.
        Contribution whole = valid();
        whole.amount = Decimal(1'000'000);
        QTest::newRow("whole amount, no supersedes")
            << whole
            << QByteArray(
                   "Pelm contribution v1\n"
                   "{\"amount\":1000000,\"date\":\"2026-03-14\",\"kind\":\"Delivery "
                   "effort\",\"merisPercent\":60,"
                   "\"note\":\"Shipped the import\",\"source\":\"https:\\/\\/example.com\\/issues\\/42\"}");
        // JSON has no way to write NaN, so the object is omitted and only the header with its line
        // break remains.
        Contribution nan = valid();
        nan.amount = Decimal::nan();
        QTest::newRow("unwritable amount: header alone") << nan << QByteArray("Pelm contribution v1\n");
    }

    void summaryBytes()
    {
        QFETCH(Contribution, contribution);
        QFETCH(QByteArray, summary);
        QCOMPARE(contribution.summary().toUtf8(), summary);
    }

    void parseRoundTrips()
    {
        Contribution contribution = valid();
        contribution.supersedes = u"a0"_s;
        // Holds characters that are easily damaged on the way: a slash, quotes, the line separator
        // U+2028 and an emoji that takes two UTF-16 units.
        contribution.note = u"Paid / split\u2028with \"quotes\" and \U0001F600"_s;
        const std::optional<Contribution> parsed =
            Contribution::parse(summarizedTask(contribution.summary()));
        // QVERIFY leaves the test when it fails, so the next line does not dereference an empty
        // optional.
        QVERIFY(parsed);
        QVERIFY(*parsed == contribution);
    }

    void parseRefuses_data()
    {
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<bool>("readable");

        const auto headed = [](const char *json) {
            return std::optional<QString>(u"Pelm contribution v1\n"_s + QString::fromUtf8(json));
        };
        // The four text fields, all valid, so that a row built with them is decided by the amount,
        // percent or target it adds. The slashes are not escaped here, which the parser must also
        // accept.
        const char *fields = "\"date\":\"2026-03-14\",\"kind\":\"Delivery "
                             "effort\",\"note\":\"n\",\"source\":\"https://example.com/a\"";
        // The pointer from constData() is valid only until the end of this statement; headed()
        // copies the text into a QString before that.
        const auto with = [&](const char *more) {
            return headed(QByteArray("{" + QByteArray(fields) + "," + more + "}").constData());
        };

        QTest::newRow("valid") << with("\"amount\":12.5,\"merisPercent\":50") << true;
        // Keys may come in any order and with any spacing. 5e1 is read as the whole number 50, and
        // a null supersedes counts as no target.
        QTest::newRow("any layout, unknown keys ignored")
            << headed(
                   "{ \"merisPercent\" : 5e1 ,\n \"extra\": [1, {}], \"amount\": 1.50, \"supersedes\": null, "
                   "\"date\":\"2026-03-14\",\"kind\":\"Delivery effort\",\"note\":\"n\","
                   "\"source\":\"https:\\/\\/example.com\\/a\"}")
            << true;
        QTest::newRow("no summary") << std::optional<QString>() << false;
        QTest::newRow("header with a leading space")
            << std::optional<QString>(u" "_s + *with("\"amount\":12.5,\"merisPercent\":50")) << false;
        QTest::newRow("other header") << std::optional(u"Pelm Support v1\n{}"_s) << false;
        QTest::newRow("broken JSON") << headed("{\"amount\":12.5,") << false;
        QTest::newRow("not an object") << headed("[]") << false;
        // Well-formed JSON is not enough: the amount must also keep to two decimals, as in
        // validation.
        QTest::newRow("three decimal places") << with("\"amount\":1.005,\"merisPercent\":50") << false;
        // Read as a double, this would become 1 and be accepted, so the number's digits must
        // survive the JSON reading.
        QTest::newRow("twenty significant digits")
            << with("\"amount\":1.0000000000000000001,\"merisPercent\":50") << false;
        QTest::newRow("amount as text") << with("\"amount\":\"12.5\",\"merisPercent\":50") << false;
        QTest::newRow("amount null") << with("\"amount\":null,\"merisPercent\":50") << false;
        QTest::newRow("amount missing") << with("\"merisPercent\":50") << false;
        QTest::newRow("fractional percent") << with("\"amount\":12.5,\"merisPercent\":50.5") << false;
        QTest::newRow("percent out of range") << with("\"amount\":12.5,\"merisPercent\":101") << false;
        // This is 2 to the power of 64. Cut down to 64 bits it would become 0, a valid percent, so
        // overflow has to be refused.
        QTest::newRow("percent beyond 64 bits")
            << with("\"amount\":12.5,\"merisPercent\":18446744073709551616") << false;
        QTest::newRow("supersedes not text")
            << with("\"amount\":12.5,\"merisPercent\":50,\"supersedes\":7") << false;
        // The kind must match its stored text exactly; here only the first letter's case differs.
        QTest::newRow("unknown kind") << headed("{\"amount\":1,\"date\":\"2026-03-14\",\"kind\":\"delivery "
                                                "effort\",\"merisPercent\":1,\"note\":\"n\","
                                                "\"source\":\"https://example.com/a\"}")
                                      << false;
        QTest::newRow("note missing")
            << headed("{\"amount\":1,\"date\":\"2026-03-14\",\"kind\":\"Delivery effort\",\"merisPercent\":1,"
                      "\"source\":\"https://example.com/a\"}")
            << false;
        QTest::newRow("30 February") << headed("{\"amount\":1,\"date\":\"2026-02-30\",\"kind\":\"Delivery "
                                               "effort\",\"merisPercent\":1,\"note\":\"n\","
                                               "\"source\":\"https://example.com/a\"}")
                                     << false;
        // The object is complete and valid by itself, but nothing except the object may follow the
        // header.
        QTest::newRow("text after the object")
            << headed("{\"amount\":1,\"date\":\"2026-03-14\",\"kind\":\"Delivery "
                      "effort\",\"merisPercent\":1,\"note\":\"n\",\"source\":\"https://example.com/a\"} x")
            << false;
    }

    void parseRefuses()
    {
        QFETCH(std::optional<QString>, summary);
        QFETCH(bool, readable);

        const WorkRecord record = summarizedTask(summary);
        QCOMPARE(Contribution::parse(record).has_value(), readable);
        // isLedger() looks at the header alone, so broken JSON below it still makes a ledger
        // record that cannot be parsed. The ledger relies on this to list such records and set
        // them aside. A task without a summary gives false.
        QCOMPARE(Contribution::isLedger(record), summary && summary->startsWith(u"Pelm contribution v1\n"_s));
    }

    void allocation_data()
    {
        QTest::addColumn<QString>("amount");
        // QTest checks each value's type against its column, so the rows wrap the percent in
        // qint64; a plain int would not match.
        QTest::addColumn<qint64>("percent");
        QTest::addColumn<QString>("meris");
        QTest::addColumn<QString>("tavo");

        // 50% of 10.01 is 5.005, which rounds up to 5.01. The other share is the remainder, 5, and
        // not a second rounding.
        QTest::newRow("10.01 at 50%") << u"10.01"_s << qint64(50) << u"5.01"_s << u"5"_s;
        QTest::newRow("0%") << u"10.01"_s << qint64(0) << u"0"_s << u"10.01"_s;
        QTest::newRow("100%") << u"10.01"_s << qint64(100) << u"10.01"_s << u"0"_s;
        QTest::newRow("a third") << u"100"_s << qint64(33) << u"33"_s << u"67"_s;
        // 49% of 0.01 is 0.0049, which rounds to 0, so the whole cent goes to the other share.
        QTest::newRow("rounding down") << u"0.01"_s << qint64(49) << u"0"_s << u"0.01"_s;
        QTest::newRow("largest amount")
            << u"999999999.99"_s << qint64(50) << u"500000000"_s << u"499999999.99"_s;
    }

    void allocation()
    {
        QFETCH(QString, amount);
        QFETCH(qint64, percent);
        QFETCH(QString, meris);
        QFETCH(QString, tavo);

        Contribution contribution = valid();
        contribution.amount = number(amount);
        contribution.merisPercent = percent;
        QCOMPARE(contribution.allocated(true).toString(), meris);
        QCOMPARE(contribution.allocated(false).toString(), tavo);
        // The two shares must add up to the amount exactly. Rounding each separately would turn
        // 10.01 at 50% into 5.01 twice, or 10.02.
        QVERIFY(contribution.allocated(true) + contribution.allocated(false) == contribution.amount);
    }

    void evidenceKey_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("key");

        // The key joins kind, date and link with bars. The ledger treats active entries with equal
        // keys as duplicates, so whatever is dropped from the link makes more entries collide.
        const QString prefix = u"Delivery effort|2026-03-14|"_s;
        QTest::newRow("fragment dropped")
            << u"https://example.com/Issues/42#comment-1"_s << prefix + u"https://example.com/Issues/42"_s;
        // The # goes too, so a link with an empty fragment has the same key as one without.
        QTest::newRow("empty fragment") << u"https://example.com/a#"_s << prefix + u"https://example.com/a"_s;
        // Even the host keeps its case, so links that differ only there give different keys.
        QTest::newRow("case and query kept")
            << u"https://Example.com/A?x=1"_s << prefix + u"https://Example.com/A?x=1"_s;
        // Text that is no link is kept whole, including what follows the #.
        QTest::newRow("not a link: unchanged") << u"not a link#x"_s << prefix + u"not a link#x"_s;
    }

    void evidenceKey()
    {
        QFETCH(QString, source);
        QFETCH(QString, key);

        Contribution contribution = valid();
        contribution.source = source;
        QCOMPARE(contribution.evidenceKey(), key);
    }

    // The titles are the texts stored in summaries, so changing one would make records already
    // written with it unreadable. The order of allCases() is pinned as well.
    void kinds()
    {
        QStringList titles;
        QStringList units;
        for (ContributionKind kind : ContributionKind::allCases()) {
            titles.append(kind.rawValue());
            units.append(kind.unit());
            QVERIFY(ContributionKind::fromRawValue(kind.rawValue()) == kind);
        }
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // between macro arguments.
        QCOMPARE(titles, (QStringList{u"Delivery effort"_s, u"Revenue brought in"_s, u"Compute funded"_s,
                                      u"Other costs funded"_s}));
        QCOMPARE(units, (QStringList{u"hours"_s, u"USD"_s, u"USD"_s, u"USD"_s}));
        // A trailing space is enough for no match; the text is not trimmed.
        QVERIFY(!ContributionKind::fromRawValue(u"Delivery effort "_s));
    }
};

PELM_TEST_CLASS(ContributionTest)
#include "ContributionTest.moc"
