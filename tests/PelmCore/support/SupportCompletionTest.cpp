/*
 * Checks the rule that decides whether a support request may take a closing status. One test
 * covers which status texts count as closing; the other passes a stored summary and a status to
 * the validator and compares the error it returns. Qt Test pairs each test slot with the slot of
 * the same name ending in _data and runs it once per row. Summaries are built through
 * SupportDetails, so the rows follow the real stored format.
 */
#include "PelmCore/support/SupportCompletion.h"

#include "PelmCore/support/SupportDetails.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// Varies only the two fields that completion depends on. Report and next step are always filled,
// and kind and impact keep their defaults, so a rejected row can only be due to verification or
// remedy.
QString detailsSummary(const QString &verification, const QString &remedy)
{
    SupportDetails details;
    details.report = u"Export fails for large files"_s;
    details.nextAction = u"Confirm with the client"_s;
    details.verification = verification;
    details.remedy = remedy;
    return details.summary();
}

// These texts are compared word for word with the returned error, so rewording a message in the
// validator means changing it here too.
const QString verificationMessage =
    u"Record how the result was verified before completing this support request."_s;
const QString remedyMessage =
    u"Record the remedy in plain language before completing this support request."_s;
const QString structuredMessage = u"Complete the structured support details before closing this request."_s;

} // namespace

class SupportCompletionTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void isSupportCompletionStatus_data()
    {
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<bool>("expected");

        QTest::newRow("Done padded") << std::optional<QString>(u" Done\n"_s) << true;
        QTest::newRow("RESOLVED") << std::optional<QString>(u"RESOLVED"_s) << true;
        QTest::newRow("complete") << std::optional<QString>(u"complete"_s) << true;
        QTest::newRow("Completed") << std::optional<QString>(u"Completed"_s) << true;
        // U+00A0 lies outside ASCII, so trimming has to strip Unicode white space for this row to
        // match.
        QTest::newRow("closed behind a no-break space") << std::optional<QString>(u"\u00a0closed"_s) << true;
        QTest::newRow("Archived") << std::optional<QString>(u"Archived"_s) << false;
        QTest::newRow("Former") << std::optional<QString>(u"Former"_s) << false;
        QTest::newRow("finished") << std::optional<QString>(u"finished"_s) << false;
        // Matching covers the whole trimmed word: a trailing full stop or an inner space makes it
        // a different status.
        QTest::newRow("Done with a full stop") << std::optional<QString>(u"Done."_s) << false;
        QTest::newRow("inner space") << std::optional<QString>(u"Re solved"_s) << false;
        QTest::newRow("empty") << std::optional<QString>(QString()) << false;
        QTest::newRow("absent") << std::optional<QString>() << false;
    }

    void isSupportCompletionStatus()
    {
        QFETCH(std::optional<QString>, status);
        QFETCH(bool, expected);
        QCOMPARE(SupportCompletion::isSupportCompletionStatus(status), expected);
    }

    void validateSupportCompletion_data()
    {
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("error");

        QTest::newRow("complete details")
            << std::optional<QString>(detailsSummary(u"Client confirmed"_s, u"Raised the limit"_s))
            << u"Done"_s << QString();
        // Free text has no fields to check, so it cannot close a request, however finished it
        // sounds.
        QTest::newRow("plain legacy text")
            << std::optional<QString>(u"Fixed it, all good"_s) << u"Done"_s << structuredMessage;
        QTest::newRow("no summary") << std::optional<QString>() << u"Resolved"_s << structuredMessage;
        QTest::newRow("header without details")
            << std::optional<QString>(u"Pelm Support v1\nnot json"_s) << u"Closed"_s << structuredMessage;
        // Both fields fail here, but one error is returned, which fixes the order of the checks.
        // White space alone counts as blank, just like a null string.
        QTest::newRow("verification and remedy blank: verification first")
            << std::optional<QString>(detailsSummary(u" \n"_s, QString())) << u"Done"_s
            << verificationMessage;
        QTest::newRow("remedy blank")
            << std::optional<QString>(detailsSummary(u"Client confirmed"_s, u"\t"_s)) << u"Completed"_s
            << remedyMessage;
        // The details would fail both checks, yet no error is expected: completeness matters only
        // when the status closes the request.
        QTest::newRow("incomplete details, status that does not close")
            << std::optional<QString>(detailsSummary(QString(), QString())) << u"In Progress"_s << QString();
    }

    void validateSupportCompletion()
    {
        QFETCH(std::optional<QString>, summary);
        QFETCH(QString, status);
        QFETCH(QString, error);

        const Result<void, PelmDataError> result =
            SupportCompletion::validateSupportCompletion(summary, status);
        // An empty expected error stands for success. QCOMPARE leaves the function on a mismatch,
        // so the lines below run only when result and row agree, and error() is read only from a
        // failed result.
        QCOMPARE(result.hasValue(), error.isEmpty());
        if (!result.hasValue()) {
            QCOMPARE(result.error().kind(), PelmDataError::Kind::invalidEdit);
            QCOMPARE(result.error().message(), error);
        }
    }
};

PELM_TEST_CLASS(SupportCompletionTest)

#include "SupportCompletionTest.moc"
