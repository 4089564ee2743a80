/*
 * Checks how HelperRefusal::read turns a helper's exit status and error text into a typed refusal,
 * or into nothing. One table supplies the inputs with the expected kind, wait and subcommand, and
 * one test body runs once per row. Several rows pair the same text with a different status, since
 * neither the text nor the status is enough alone.
 */
#include "PelmCore/notion/HelperRefusal.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <optional>

using namespace PelmCore;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The lines the published helper writes, verbose, for a request Notion refused.
const QString rateLimited =
    u"> GET https://api.notion.com/v1/users/me\n"
    u"> authorization: <redacted>\n"
    u"< 429 Too Many Requests\n"
    u"< content-type: application/json\n"
    u"< Retry-After: 7\n"
    u"error: Public API request failed (429 Too Many Requests rate_limited): You have "
    u"been rate limited. Please try again in a few minutes.\n"_s;

} // namespace

class HelperRefusalTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errors");
        QTest::addColumn<std::optional<HelperRefusal::Kind>>("kind");
        QTest::addColumn<qint64>("retryAfterMilliseconds");
        QTest::addColumn<QString>("subcommand");

        // Test data must have exactly the type its column was declared with, so a bare Kind is
        // wrapped in an optional here; the qint64 casts below serve the same purpose.
        const auto kind = [](HelperRefusal::Kind value) { return std::optional(value); };
        const std::optional<HelperRefusal::Kind> none;
        // The header gives seconds and the result is in milliseconds, so "Retry-After: 7" becomes
        // 7,000.
        QTest::newRow("rate limit with its wait")
            << 5 << rateLimited << kind(HelperRefusal::Kind::rateLimited) << qint64(7'000) << QString();
        // With no Retry-After line the wait falls back to one second.
        QTest::newRow("rate limit, wait unsaid")
            << 5 << u"error: Public API request failed (429 Too Many Requests rate_limited): slow down"_s
            << kind(HelperRefusal::Kind::rateLimited) << qint64(1'000) << QString();
        // The wait is capped at 3,600,000 ms, one hour. The header name is in lower case here, so
        // matching must ignore case.
        QTest::newRow("rate limit, absurd wait capped")
            << 5 << u"< retry-after: 999999999\nerror: (429 Too Many Requests rate_limited)"_s
            << kind(HelperRefusal::Kind::rateLimited) << qint64(3'600'000) << QString();
        QTest::newRow("unknown subcommand")
            << 2 << u"error: unrecognized subcommand 'datasources'\n\nUsage: ntn [OPTIONS] <COMMAND>\n"_s
            << kind(HelperRefusal::Kind::unknownSubcommand) << qint64(0) << u"datasources"_s;
        // The same message counts only with status 2; with status 1 it is no refusal.
        QTest::newRow("unknown subcommand, other status")
            << 1 << u"error: unrecognized subcommand 'datasources'"_s << none << qint64(0) << QString();
        QTest::newRow("integration token required")
            << 4
            << u"error: Public API commands currently require NOTION_API_TOKEN.\n  hint: Set "
               u"NOTION_API_TOKEN to "
               u"a Notion integration token.\n"_s
            << kind(HelperRefusal::Kind::needsIntegrationToken) << qint64(0) << QString();
        QTest::newRow("token text, other status")
            << 5 << u"error: Public API commands currently require NOTION_API_TOKEN."_s << none << qint64(0)
            << QString();
        QTest::newRow("any other failure")
            << 5 << u"error: Public API request failed (404 Not Found object_not_found)"_s << none
            << qint64(0) << QString();
        // Status 0 wins over the text, even when that text describes a rate limit.
        QTest::newRow("success says nothing") << 0 << rateLimited << none << qint64(0) << QString();
    }

    void read()
    {
        QFETCH(int, status);
        QFETCH(QString, errors);
        QFETCH(std::optional<HelperRefusal::Kind>, kind);
        QFETCH(qint64, retryAfterMilliseconds);
        QFETCH(QString, subcommand);

        const std::optional<HelperRefusal> refusal = HelperRefusal::read(status, errors);
        // QCOMPARE leaves the function on a mismatch, so past this line both optionals are set or
        // both are empty, and the dereferences below hold.
        QCOMPARE(refusal.has_value(), kind.has_value());
        if (!refusal)
            return;
        QCOMPARE(refusal->kind, *kind);
        QCOMPARE(qint64(refusal->retryAfter.count()), retryAfterMilliseconds);
        QCOMPARE(refusal->subcommand, subcommand);
    }
};

PELM_TEST_CLASS(HelperRefusalTest)
#include "HelperRefusalTest.moc"
