#include "PelmCore/foundation/ErrorOutput.h"

#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

class ErrorOutputTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void redacted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("secrets");
        QTest::addColumn<QString>("expected");

        const QStringList none;
        QTest::newRow("nothing to redact") << u"network unreachable"_s << none << u"network unreachable"_s;
        QTest::newRow("the token, wherever it stands")
            << u"NOTION_API_TOKEN=abc-123-xyz; again:abc-123-xyz."_s << QStringList{u"abc-123-xyz"_s}
            << u"NOTION_API_TOKEN=[redacted]; again:[redacted]."_s;
        QTest::newRow("every secret given")
            << u"one=first-secret two=second-secret"_s << QStringList{u"first-secret"_s, u"second-secret"_s}
            << u"one=[redacted] two=[redacted]"_s;
        QTest::newRow("integration tokens")
            << u"bad secret_Ab12Cd34 then ntn_9z8y7x_6w-5v"_s << none << u"bad [redacted] then [redacted]"_s;
        QTest::newRow("GitHub tokens")
            << u"gho_16C7e42F292c6912E7710c838347Ae178B4a and github_pat_11ABC_def, ghs_x1"_s << none
            << u"[redacted] and [redacted], [redacted]"_s;
        QTest::newRow("bearer credentials, any case")
            << u"Authorization: Bearer a.b.c\nbearer\txyz"_s << none
            << u"Authorization: Bearer [redacted]\nbearer\t[redacted]"_s;
        QTest::newRow("token and basic authorization")
            << u"Authorization: token abc123\nauthorization: Basic dXNlcjpwYXNz"_s << none
            << u"Authorization: token [redacted]\nauthorization: Basic [redacted]"_s;
        QTest::newRow("blank secret redacts nothing of its own")
            << u"a b"_s << QStringList{QString()} << u"a b"_s;
    }

    void redacted()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, secrets);
        QFETCH(QString, expected);

        QCOMPARE(ErrorOutput::redacted(text, secrets), expected);
    }

    // Only the first bytes are kept; a secret the cut falls inside leaves none of itself behind.
    void cutShort_data()
    {
        QTest::addColumn<qsizetype>("before");
        QTest::addColumn<QString>("expectedEnd");

        const QString token = u"plain-token-7f3c9a"_s;
        QTest::newRow("cut after the token") << ErrorOutput::kept - token.size() - 2 << u"[redacted]xx…"_s;
        QTest::newRow("cut inside the token") << ErrorOutput::kept - 5 << u"xxx…"_s;
        QTest::newRow("cut after the token's first character") << ErrorOutput::kept - 1 << u"xxx…"_s;
    }

    void cutShort()
    {
        QFETCH(qsizetype, before);
        QFETCH(QString, expectedEnd);

        const QString token = u"plain-token-7f3c9a"_s;
        ErrorOutput output({u" "_s + token + u"\n"_s});
        QVERIFY(output.isEmpty());
        const QByteArray written = QByteArray(before, 'x') + token.toUtf8() + QByteArray(10'000, 'x');
        // In pieces, as a pipe gives it.
        for (qsizetype at = 0; at < written.size(); at += 1'000)
            output.append(written.constData() + at, std::min<qsizetype>(1'000, written.size() - at));

        const QString text = output.text();
        QVERIFY2(text.endsWith(expectedEnd), qPrintable(text.right(40)));
        QVERIFY(!text.contains(u"plain-"_s));
        QVERIFY(!text.contains(u"p…"_s));
        QVERIFY(text.size() <= ErrorOutput::kept + 1);
    }

    void shortOutputIsKeptWhole()
    {
        ErrorOutput output;
        output.append("no cut\n", 7);
        QCOMPARE(output.text(), u"no cut\n"_s);
    }

    // The variables that name a credential give their values; short values and other names do not.
    void secretsInTheEnvironment()
    {
        const QByteArrayList environment{"GH_TOKEN=gho_abcdefgh12",
                                         "NOTION_API_TOKEN=plain-token-7f3c9a",
                                         "OPENAI_API_KEY=sk-12345678",
                                         "DB_PASSWORD=hunter2hunter2",
                                         "GITHUB_TOKEN=short",
                                         "PATH=/usr/bin:/bin:/usr/local/bin",
                                         "KEYBOARD_LAYOUT=dvorak-programmer"};
        QCOMPARE(ErrorOutput::secretsIn(environment),
                 QStringList(
                     {u"gho_abcdefgh12"_s, u"plain-token-7f3c9a"_s, u"sk-12345678"_s, u"hunter2hunter2"_s}));
    }
};

PELM_TEST_CLASS(ErrorOutputTest)
#include "ErrorOutputTest.moc"
