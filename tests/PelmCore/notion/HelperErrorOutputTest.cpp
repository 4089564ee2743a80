/*
 * Data-driven Qt tests for scrubbing credentials from helper error text and for capping how much
 * of it is stored. One pair of slots checks the static redaction on whole strings; the others feed
 * bytes through append() and read the result with text(). In the capped cases redaction and
 * truncation meet, so the expected endings depend on where the token lies relative to
 * HelperErrorOutput::kept.
 */
#include "PelmCore/notion/HelperErrorOutput.h"

#include "support/TestRegistry.h"

#include <QTest>

#include <optional>

using namespace PelmCore;
using namespace Qt::StringLiterals;

class HelperErrorOutputTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void redacted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QString>("expected");

        // Typed as the column's optional, because QTest matches each streamed value against the
        // declared column type.
        const std::optional<QString> none;
        QTest::newRow("nothing to redact") << u"network unreachable"_s << none << u"network unreachable"_s;
        QTest::newRow("the token, wherever it stands")
            << u"NOTION_API_TOKEN=abc-123-xyz; again:abc-123-xyz."_s
            << std::optional<QString>(u"abc-123-xyz"_s)
            << u"NOTION_API_TOKEN=[redacted]; again:[redacted]."_s;
        // With no token supplied, these must be recognised by their prefix alone.
        QTest::newRow("integration tokens")
            << u"bad secret_Ab12Cd34 then ntn_9z8y7x_6w-5v"_s << none << u"bad [redacted] then [redacted]"_s;
        QTest::newRow("bearer credentials, any case")
            << u"Authorization: Bearer a.b.c\nbearer\txyz"_s << none
            << u"Authorization: Bearer [redacted]\nbearer\t[redacted]"_s;
        // An empty search string matches at every position, so a naive replace would scatter
        // markers through the text.
        QTest::newRow("blank token redacts nothing of its own")
            << u"a b"_s << std::optional<QString>(QString()) << u"a b"_s;
    }

    void redacted()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, token);
        QFETCH(QString, expected);

        QCOMPARE(HelperErrorOutput::redacted(text, token), expected);
    }

    // Only the first bytes are kept; a token the cut falls inside leaves none of itself behind.
    void cutShort_data()
    {
        QTest::addColumn<qsizetype>("before");
        QTest::addColumn<QString>("expectedEnd");

        const QString token = u"plain-token-7f3c9a"_s;
        // The token is 18 characters, so it ends two bytes before the limit: it is redacted whole
        // and two x's follow before the ellipsis.
        QTest::newRow("cut after the token")
            << HelperErrorOutput::kept - token.size() - 2 << u"[redacted]xx…"_s;
        // Only the token's first five bytes fit, and they must vanish, leaving the filler x's
        // directly before the ellipsis.
        QTest::newRow("cut inside the token") << HelperErrorOutput::kept - 5 << u"xxx…"_s;
        QTest::newRow("cut after the token's first character") << HelperErrorOutput::kept - 1 << u"xxx…"_s;
    }

    void cutShort()
    {
        QFETCH(qsizetype, before);
        QFETCH(QString, expectedEnd);

        const QString token = u"plain-token-7f3c9a"_s;
        // The surrounding space and newline are absent from the written bytes, so redaction works
        // only if the token is trimmed first.
        HelperErrorOutput output(u" "_s + token + u"\n"_s);
        QVERIFY(output.isEmpty());
        // The 10,000 trailing bytes push the total past the limit in every row, so the cut always
        // happens.
        const QByteArray written = QByteArray(before, 'x') + token.toUtf8() + QByteArray(10'000, 'x');
        // In pieces, as a pipe gives it.
        for (qsizetype at = 0; at < written.size(); at += 1'000)
            output.append(written.constData() + at, std::min<qsizetype>(1'000, written.size() - at));

        const QString text = output.text();
        QVERIFY2(text.endsWith(expectedEnd), qPrintable(text.right(40)));
        QVERIFY(!text.contains(u"plain-"_s));
        QVERIFY(!text.contains(u"p…"_s));
        // The extra one is the ellipsis, a single UTF-16 unit.
        QVERIFY(text.size() <= HelperErrorOutput::kept + 1);
    }

    void shortOutputIsKeptWhole()
    {
        HelperErrorOutput output(std::nullopt);
        output.append("no cut\n", 7);
        QCOMPARE(output.text(), u"no cut\n"_s);
    }
};

PELM_TEST_CLASS(HelperErrorOutputTest)
#include "HelperErrorOutputTest.moc"
