/*
 * Checks how a SharedEvidenceReport is built from settings and a snapshot, turned into summary
 * text, and read back from a WorkRecord that carries this text. Building shortens long texts and
 * copies the contributor unchecked; parsing does the reverse, refusing unknown contributors but
 * accepting any length. The summary is a header line followed by one line of JSON, and its exact
 * characters are pinned as well as its round trip. Everything runs in memory with fixed ids and
 * times, so no case depends on the clock or on files.
 */
#include "PelmCore/contributions/SharedEvidenceReport.h"

#include "PelmCore/contributions/EvidenceSettings.h"
#include "PelmCore/contributions/EvidenceSnapshot.h"
#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/records/WorkRecord.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// JSON texts in tests are written with single quotes, which no test text needs otherwise.
QString reportJson(QStringView text)
{
    return text.toString().replace(u'\'', u'"');
}

// Four emoji joined by three zero-width joiners: seven code points and 11 UTF-16 units, but one
// character to a reader. A cut that counted units or code points could split it.
const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"_s;

// The id is fixed in place of the random default, since the summary test compares the complete
// text.
EvidenceSettings tavoSettings()
{
    EvidenceSettings settings;
    settings.deviceID = u"6F1C2A4E-0B7D-4C1A-9E55-3D2B1A0F9C88"_s;
    settings.contributor = u"Tavo"_s;
    settings.enabled = true;
    return settings;
}

// The half second shows whether fractions survive, and the time lies an hour later than the
// coverage times used below, so the two cannot be mistaken for each other.
EvidenceSnapshot snapshotWith(QList<EvidenceCoverage> coverage, QString sharedStatus)
{
    return EvidenceSnapshot({}, std::move(coverage), StoredDate::fromSeconds(788918400.5),
                            std::move(sharedStatus));
}

// Id and title are the same for every case, so a different outcome can only come from the summary.
WorkRecord taskWithSummary(QString summary)
{
    WorkRecord record;
    record.id = u"coverage-task"_s;
    record.title = u"Tavo · automatic source coverage"_s;
    record.summary = std::move(summary);
    return record;
}

} // namespace

class SharedEvidenceReportTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildCutsTextsAtCharacterBoundaries_data()
    {
        // One text is used both as a coverage detail, cut at 140 characters, and as the shared
        // status, cut at 180, so each row shows both limits.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expectedDetail");
        QTest::addColumn<QString>("expectedSync");

        // The spaces at both ends stay: building cuts but does not trim.
        QTest::newRow("short texts stay whole")
            << u" Read 3 items. "_s << u" Read 3 items. "_s << u" Read 3 items. "_s;
        QTest::newRow("exactly at the limits")
            << QString(140, u'd') << QString(140, u'd') << QString(140, u'd');
        QTest::newRow("one past the detail limit")
            << QString(141, u'd') << QString(140, u'd') << QString(141, u'd');
        QTest::newRow("200 characters") << QString(200, u's') << QString(140, u's') << QString(180, u's');
        // The 140th and 180th characters are a family emoji of seven code points: kept whole.
        QTest::newRow("family emoji as the last kept character")
            << QString(139, u'x') + family + QString(39, u'y') + family + u"tail"_s
            << QString(139, u'x') + family << QString(139, u'x') + family + QString(39, u'y') + family;
        // The emoji is character 141, so it is dropped whole from the detail and kept in the sync
        // text, which has room up to 180.
        QTest::newRow("family emoji just past the limit")
            << QString(140, u'x') + family << QString(140, u'x') << QString(140, u'x') + family;
    }

    void buildCutsTextsAtCharacterBoundaries()
    {
        QFETCH(QString, text);
        QFETCH(QString, expectedDetail);
        QFETCH(QString, expectedSync);

        const QDateTime checked = StoredDate::fromSeconds(788914800);
        // Two coverages with different texts show that the order is kept and that each detail is
        // cut by itself.
        const SharedEvidenceReport report(
            tavoSettings(),
            snapshotWith({EvidenceCoverage(EvidenceKind::timing, checked, u"Checked"_s, text),
                          EvidenceCoverage(EvidenceKind::email, checked, u"Paused"_s, u"Off."_s)},
                         text));
        // Checked before the at() calls below, which assert on an index out of range.
        QCOMPARE(report.sources.size(), 2);
        QCOMPARE(report.sources.at(0).detail, expectedDetail);
        QCOMPARE(report.sources.at(0).kind, EvidenceKind::timing);
        QCOMPARE(report.sources.at(0).checkedAt, checked);
        QCOMPARE(report.sources.at(0).status, u"Checked"_s);
        QCOMPARE(report.sources.at(1).detail, u"Off."_s);
        QCOMPARE(report.sync, expectedSync);
    }

    void buildCopiesIdentityAndSnapshotTime()
    {
        EvidenceSettings settings = tavoSettings();
        // The parse cases refuse this contributor, so a report can be built that would not be read
        // back.
        settings.contributor = u"Unattributed"_s;
        const SharedEvidenceReport report(settings, snapshotWith({}, u"Not synced"_s));
        // Not validated when built, and dated by the snapshot rather than by now.
        QCOMPARE(report.contributor, u"Unattributed"_s);
        QCOMPARE(report.deviceID, settings.deviceID);
        QCOMPARE(report.checkedAt, StoredDate::fromSeconds(788918400.5));
        QVERIFY(report.sources.isEmpty());
    }

    void summaryIsCompactSortedAndEscaped()
    {
        const SharedEvidenceReport report(
            tavoSettings(),
            snapshotWith({EvidenceCoverage(EvidenceKind::github, StoredDate::fromSeconds(788914800),
                                           u"Partial"_s, u"Stopped at 100 items/page."_s)},
                         u"Shared 3 rows to Notion."_s));
        // Keys are sorted at both levels and there are no spaces between tokens. Whole seconds are
        // written without a fraction, 788914800 beside 788918400.5, and the slash in "items/page"
        // is escaped.
        const QString expected = reportJson(
            u"Pelm evidence coverage "
            u"v1\n{'checkedAt':788918400.5,'contributor':'Tavo','deviceID':'6F1C2A4E-0B7D-4C1A-9E55-"
            u"3D2B1A0F9C88','sources':[{'checkedAt':788914800,'detail':'Stopped at 100 "
            u"items\\/page.','kind':'GitHub','status':'Partial'}],'sync':'Shared 3 rows to Notion.'}");
        QCOMPARE(report.summary(), expected);
        QCOMPARE(SharedEvidenceReport::parse(taskWithSummary(report.summary())), report);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("parses");

        const QString header = u"Pelm evidence coverage v1\n"_s;
        const QString source = reportJson(u"{'checkedAt':1,'detail':'d','kind':'Timing','status':'Checked'}");
        // Joins the parts as they are, so sources must already be JSON and rest must start with
        // its own comma. With "Tavo", no sources and a sync of "s", the line after the header is
        // {"checkedAt":2,"contributor":"Tavo","deviceID":"D","sources":[],"sync":"s"}.
        const auto report = [&](const QString &contributor, const QString &sources,
                                const QString &rest) -> QString {
            return header + reportJson(u"{'checkedAt':2,'contributor':'") + contributor +
                   reportJson(u"','deviceID':'D','sources':[") + sources + u"]"_s + rest + u"}"_s;
        };

        QTest::newRow("Meris") << report(u"Meris"_s, source, reportJson(u",'sync':'s'")) << true;
        QTest::newRow("no sources") << report(u"Tavo"_s, {}, reportJson(u",'sync':'s'")) << true;
        // A sync text of 300 characters is over the 180 kept when building, but parsing does not
        // apply that limit.
        QTest::newRow("unchecked lengths and extra keys")
            << report(
                   u"Tavo"_s, source,
                   QString(reportJson(u",'sync':'") + QString(300, u's') + reportJson(u"','extra':{'a':1}")))
            << true;
        // Key order and white space are free after the header line, so the text need not match
        // what summary() writes.
        QTest::newRow("other layout") << header + u" {\n \"sync\" : \"s\", \"sources\" : [ ], "
                                                  u"\"deviceID\":\"D\",\n\"contributor\":\"Meris\","
                                                  u"\"checkedAt\":2.75 }\n"_s
                                      << true;
        QTest::newRow("Unattributed")
            << report(u"Unattributed"_s, source, reportJson(u",'sync':'s'")) << false;
        QTest::newRow("empty contributor") << report(QString(), source, reportJson(u",'sync':'s'")) << false;
        QTest::newRow("missing sync") << report(u"Meris"_s, source, QString()) << false;
        // One incomplete or unknown source makes the whole report unreadable; it is not left out
        // of the list.
        QTest::newRow("source without status")
            << report(u"Meris"_s, reportJson(u"{'checkedAt':1,'detail':'d','kind':'Timing'}"),
                      reportJson(u",'sync':'s'"))
            << false;
        QTest::newRow("source of unknown kind")
            << report(u"Meris"_s, reportJson(u"{'checkedAt':1,'detail':'d','kind':'Fax','status':'Checked'}"),
                      reportJson(u",'sync':'s'"))
            << false;
        QTest::newRow("header alone") << header << false;
        // This header lacks the word "coverage", so the shared opening words are not enough to
        // make it a report.
        QTest::newRow("evidence record")
            << reportJson(u"Pelm evidence "
                          u"v1\n{'contributor':'Meris','detail':'d','id':'x','kind':'"
                          u"GitHub','occurredAt':1,'title':'t'}")
            << false;
    }

    void parse()
    {
        QFETCH(QString, summary);
        QFETCH(bool, parses);

        const WorkRecord record = taskWithSummary(summary);
        QCOMPARE(SharedEvidenceReport::parse(record).has_value(), parses);
        // isReport goes by the header line alone. The row "missing sync" is therefore a report
        // that does not parse, and "evidence record" is neither.
        QCOMPARE(SharedEvidenceReport::isReport(record), summary.startsWith(u"Pelm evidence coverage v1\n"));
    }

    // The title is the one coverage tasks carry, but a record is recognised by its summary, and
    // one without a summary must be handled and not assumed away.
    void recordWithoutSummaryIsNoReport()
    {
        WorkRecord record;
        record.title = u"Tavo · automatic source coverage"_s;
        QVERIFY(!SharedEvidenceReport::isReport(record));
        QVERIFY(!SharedEvidenceReport::parse(record));
    }
};

// As the class is defined in a .cpp file with Q_OBJECT, its moc output has to be included after
// it.
PELM_TEST_CLASS(SharedEvidenceReportTest)
#include "SharedEvidenceReportTest.moc"
