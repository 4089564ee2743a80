/*
 * Builds work records whose summaries carry contributions, feeds them to a ledger and checks which
 * ones it lists, counts as active or sets aside, and what the active ones add up to. Most
 * summaries come from Contribution::summary(), so the ledger reads the same text the program
 * writes; a few are written by hand to be unreadable. QTest runs states() once per row of
 * states_data(), and the totals test then checks that superseded and excluded entries add nothing.
 * A record that was validly superseded is still listed, but is neither active nor excluded.
 */
#include "PelmCore/contributions/ContributionLedger.h"

#include "support/TestRegistry.h"

#include <QTest>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// A contribution record: the task's id, and what it reports.
struct Report {
    // Rows fill these fields by position, so reordering them changes the rows. The order differs
    // from Contribution's, which recorded() maps.
    QString id;
    QString amount = u"10"_s;
    ContributionKind kind = ContributionKind::delivery;
    QString source = u"https://example.com/work/1"_s;
    std::optional<QString> supersedes = std::nullopt;
    // Comes after supersedes, so a row that sets its own date must pass std::nullopt or a target
    // first.
    QString date = u"2026-03-14"_s;
    qint64 merisPercent = 50;
};

WorkRecord task(const QString &id, const std::optional<QString> &summary)
{
    WorkRecord record;
    record.id = id;
    record.title = id;
    record.summary = summary;
    return record;
}

// Nothing is validated here, which lets a row store a bad date such as 30 February. The amount
// must be text that Decimal can read, because the result is dereferenced unchecked.
WorkRecord recorded(const Report &report)
{
    const Contribution contribution{report.kind,         report.date,   *Decimal::fromText(report.amount),
                                    report.merisPercent, report.source, u"Work"_s,
                                    report.supersedes};
    return task(report.id, contribution.summary());
}

// Keeps the ledger's order, so comparisons with this list also check the order of the records.
QStringList ids(const QList<WorkRecord> &records)
{
    QStringList result;
    for (const WorkRecord &record : records)
        result.append(record.id);
    return result;
}

// A QSet has no fixed iteration order, so the texts are sorted; expected lists of excluded ids
// must be written in sorted order too.
QStringList sorted(const QSet<NotionID> &set)
{
    QStringList list;
    for (const NotionID &id : set)
        list.append(id.text());
    list.sort();
    return list;
}

} // namespace

// QTest pairs each slot with the slot of the same name plus _data, and calls it once for each row
// added there.
class ContributionLedgerTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void states_data()
    {
        QTest::addColumn<QList<WorkRecord>>("records");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("active");
        QTest::addColumn<QStringList>("excluded");

        const auto source = [](int n) { return u"https://example.com/work/%1"_s.arg(n); };
        const WorkRecord a = recorded({u"A"_s, u"10"_s, ContributionKind::delivery, source(1)});
        // Shares kind, date and link with A. This is no duplicate as long as B validly replaces A.
        const WorkRecord b = recorded({u"B"_s, u"12"_s, ContributionKind::delivery, source(1), u"A"_s});
        const WorkRecord c = recorded({u"C"_s, u"14"_s, ContributionKind::delivery, source(1), u"A"_s});
        // Has its own kind and link, so in most rows it shows that a problem among other records
        // leaves an unrelated entry active.
        const WorkRecord d = recorded({u"D"_s, u"5"_s, ContributionKind::revenue, source(2)});

        QTest::newRow("empty") << QList<WorkRecord>() << QStringList() << QStringList() << QStringList();
        // Z holds a good contribution, but the space before its header means it is not taken for
        // one. Such records are not even listed, so they do not appear as excluded either.
        QTest::newRow("records without the header are ignored")
            << QList<WorkRecord>{task(u"X"_s, std::nullopt), task(u"Y"_s, u"Plain notes"_s),
                                 task(u"Z"_s, u" "_s + *a.summary), task(u"S"_s, u"Pelm Support v1\n{}"_s), a}
            << QStringList{u"A"_s} << QStringList{u"A"_s} << QStringList();
        // These three have the header, so they are listed although they cannot be used. NoNote
        // depends on the exact compact text of A's summary: if the note were written differently,
        // replace() would change nothing and the record would stay valid.
        QTest::newRow("unusable records are set aside")
            << QList<WorkRecord>{task(u"Broken"_s, u"Pelm contribution v1\n{\"amount\":"_s),
                                 task(u"NoNote"_s,
                                      QString(*a.summary).replace(u"\"note\":\"Work\","_s, QString())),
                                 recorded({u"Feb30"_s, u"10"_s, ContributionKind::delivery, source(3),
                                           std::nullopt, u"2026-02-30"_s}),
                                 d}
            << QStringList{u"Broken"_s, u"NoNote"_s, u"Feb30"_s, u"D"_s} << QStringList{u"D"_s}
            << QStringList{u"Broken"_s, u"Feb30"_s, u"NoNote"_s};
        // A drops out of the active list without being excluded, since being replaced by one
        // correction is the normal case.
        QTest::newRow("one correction supersedes")
            << QList<WorkRecord>{a, b, d} << QStringList{u"A"_s, u"B"_s, u"D"_s}
            << QStringList{u"B"_s, u"D"_s} << QStringList();
        QTest::newRow("correction listed before its target")
            << QList<WorkRecord>{b, a} << QStringList{u"B"_s, u"A"_s} << QStringList{u"B"_s} << QStringList();
        // B and C both claim to replace A, so there is no telling which one holds. None of the
        // three counts, and the unrelated D is unaffected.
        QTest::newRow("two corrections set aside all three")
            << QList<WorkRecord>{a, b, c, d} << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}
            << QStringList{u"D"_s} << QStringList{u"A"_s, u"B"_s, u"C"_s};
        // The missing target's id is reported as excluded as well, although no record carries it.
        QTest::newRow("correction of a missing record")
            << QList<WorkRecord>{recorded({u"B"_s, u"1"_s, ContributionKind::delivery, source(1), u"Gone"_s}),
                                 d}
            << QStringList{u"B"_s, u"D"_s} << QStringList{u"D"_s} << QStringList{u"B"_s, u"Gone"_s};
        // An unreadable target cannot be replaced: the correction is set aside with it instead of
        // standing alone.
        QTest::newRow("correction of an invalid record")
            << QList<WorkRecord>{task(u"A"_s, u"Pelm contribution v1\nnot json"_s), b}
            << QStringList{u"A"_s, u"B"_s} << QStringList() << QStringList{u"A"_s, u"B"_s};
        QTest::newRow("correction of itself")
            << QList<WorkRecord>{recorded({u"A"_s, u"1"_s, ContributionKind::delivery, source(1), u"A"_s})}
            << QStringList{u"A"_s} << QStringList() << QStringList{u"A"_s};
        // The target is written "a" but matches the record "A", so B replaces it as usual.
        QTest::newRow("a target in another case names the entry")
            << QList<WorkRecord>{a, recorded({u"B"_s, u"1"_s, ContributionKind::delivery, source(1), u"a"_s})}
            << QStringList{u"A"_s, u"B"_s} << QStringList{u"B"_s} << QStringList();
        // C corrects B, which itself corrects A. The last link does not win; the whole chain is
        // excluded.
        QTest::newRow("chain of corrections set aside whole")
            << QList<WorkRecord>{a, b,
                                 recorded({u"C"_s, u"1"_s, ContributionKind::delivery, source(1), u"B"_s}), d}
            << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s} << QStringList{u"D"_s}
            << QStringList{u"A"_s, u"B"_s, u"C"_s};
        // The links differ only in the fragment, which the evidence key drops. The amounts 1 and 2
        // differ, yet both entries are excluded because the amount is not part of the key.
        QTest::newRow("same evidence twice")
            << QList<WorkRecord>{recorded({u"E"_s, u"1"_s, ContributionKind::delivery, source(7)}),
                                 recorded(
                                     {u"F"_s, u"2"_s, ContributionKind::delivery, source(7) + u"#note"_s}),
                                 d}
            << QStringList{u"E"_s, u"F"_s, u"D"_s} << QStringList{u"D"_s} << QStringList{u"E"_s, u"F"_s};
        // F, G and H each differ from E in one part of the evidence key: kind, date and the case
        // of the link's path.
        QTest::newRow("differing kind, day or path case is not a duplicate")
            << QList<WorkRecord>{recorded({u"E"_s, u"1"_s, ContributionKind::delivery, source(7)}),
                                 recorded({u"F"_s, u"1"_s, ContributionKind::compute, source(7)}),
                                 recorded({u"G"_s, u"1"_s, ContributionKind::delivery, source(7),
                                           std::nullopt, u"2026-03-15"_s}),
                                 recorded({u"H"_s, u"1"_s, ContributionKind::delivery,
                                           u"https://example.com/WORK/7"_s})}
            << QStringList{u"E"_s, u"F"_s, u"G"_s, u"H"_s} << QStringList{u"E"_s, u"F"_s, u"G"_s, u"H"_s}
            << QStringList();
        // B replaces A but has the same kind, date and link as D, so B and D are both excluded. A
        // does not become active again when its correction falls away.
        QTest::newRow("correction duplicating another entry")
            << QList<WorkRecord>{a, recorded({u"B"_s, u"1"_s, ContributionKind::revenue, source(2), u"A"_s}),
                                 d}
            << QStringList{u"A"_s, u"B"_s, u"D"_s} << QStringList() << QStringList{u"B"_s, u"D"_s};
    }

    void states()
    {
        QFETCH(QList<WorkRecord>, records);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, active);
        QFETCH(QStringList, excluded);

        // Records and active entries are compared in order; only the excluded ids are sorted
        // first.
        const ContributionLedger ledger(records);
        QCOMPARE(ids(ledger.records()), listed);
        QCOMPARE(ids(ledger.active()), active);
        QCOMPARE(sorted(ledger.excludedIDs()), excluded);
    }

    void totalsCountOnlyActiveEntries()
    {
        const QList<WorkRecord> records{
            recorded({u"A"_s, u"10.01"_s, ContributionKind::delivery, u"https://example.com/1"_s}),
            // Replaces A: its totals stand instead of A's.
            recorded({u"B"_s, u"20.01"_s, ContributionKind::delivery, u"https://example.com/1"_s, u"A"_s}),
            recorded({u"C"_s, u"3.5"_s, ContributionKind::delivery, u"https://example.com/2"_s}),
            recorded({u"R"_s, u"1000"_s, ContributionKind::revenue, u"https://example.com/3"_s, std::nullopt,
                      u"2026-03-14"_s, 25}),
            // Two reports of one invoice: neither counts.
            recorded({u"X"_s, u"400"_s, ContributionKind::compute, u"https://example.com/4"_s}),
            recorded({u"Y"_s, u"400"_s, ContributionKind::compute, u"https://example.com/4#dup"_s}),
            task(u"Z"_s, u"Pelm contribution v1\n{}"_s),
        };
        const ContributionLedger ledger(records);

        // B's 20.01 at 50% gives 10.005, rounded to 10.01, and leaves 10 for the other share. C
        // adds 1.75 to each, so the totals are 11.76 and 11.75. Counting A as well would add 5.01
        // and 5.
        QCOMPARE(ledger.total(ContributionKind::delivery, true).toString(), u"11.76"_s);
        QCOMPARE(ledger.total(ContributionKind::delivery, false).toString(), u"11.75"_s);
        QCOMPARE(ledger.total(ContributionKind::revenue, true).toString(), u"250"_s);
        QCOMPARE(ledger.total(ContributionKind::revenue, false).toString(), u"750"_s);
        // Zero because X and Y exclude each other, whereas the expense total below is zero because
        // no entry has that kind.
        QCOMPARE(ledger.total(ContributionKind::compute, true).toString(), u"0"_s);
        QCOMPARE(ledger.total(ContributionKind::expense, false).toString(), u"0"_s);

        const ContributionLedger empty({});
        for (ContributionKind kind : ContributionKind::allCases()) {
            QCOMPARE(empty.total(kind, true).toString(), u"0"_s);
            QCOMPARE(empty.total(kind, false).toString(), u"0"_s);
        }
    }
};

// The class is declared in a source file, so the moc output included below is needed to link its
// Q_OBJECT parts.
PELM_TEST_CLASS(ContributionLedgerTest)
#include "ContributionLedgerTest.moc"
