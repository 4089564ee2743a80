/*
 * Checks how evidence rows get their ids, which rows count as valid, how a row becomes text in a
 * work record's summary and is read back, and how lists of rows are cleaned, merged and summed
 * into seconds. Small builders turn short texts into rows, and lists are compared by title alone,
 * which covers both membership and order. The validity cases start from a good row and alter it,
 * so a failure points at one rule. The list cases rely on those same rules, because invalid rows
 * are dropped before rows with equal ids are compared.
 */
#include "PelmCore/contributions/ContributionEvidence.h"

#include "PelmCore/foundation/StoredDate.h"
#include "PelmCore/records/WorkRecord.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QTimeZone>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// JSON texts in tests are written with single quotes, which no test text needs otherwise.
QString json(QStringView text)
{
    // Backslashes pass through unchanged, so an escaped slash in an expected text must already be
    // written out in the literal.
    return text.toString().replace(u'\'', u'"');
}

// Serves as both source key and link of the sample row. The digest and summary cases hold its hash
// as a literal, so changing this address means computing those again.
const QString pullRequest = u"https://github.com/acme/app/pull/7"_s;

// 2026-01-05 at the given "HH:mm", UTC.
QDateTime at(QStringView time)
{
    // A time that does not match the format is invalid, and QDateTime then uses midnight, so a
    // mistyped time moves the row instead of failing here.
    return QDateTime(QDate(2026, 1, 5), QTime::fromString(time.toString(), u"HH:mm"_s), QTimeZone::utc());
}

// The valid baseline for the validity cases. It has no start, end or tokens, so a case that needs
// them sets them itself.
ContributionEvidence githubRow()
{
    return ContributionEvidence(pullRequest, EvidenceKind::github, u"Meris"_s, at(u"09:00"), u"Fix login"_s,
                                u"Opened pull request"_s, pullRequest);
}

// The start doubles as the time of occurrence. The end is optional so that a row without one can
// be built and shown to be refused.
ContributionEvidence timingRow(const QDateTime &start, const std::optional<QDateTime> &end)
{
    return ContributionEvidence(u"timing:42:788918400"_s, EvidenceKind::timing, u"Tavo"_s, start,
                                u"Time in Timing"_s, u"Assigned to the project"_s, std::nullopt, start, end);
}

// Takes the row by value and edits that copy after construction. The id was worked out by the
// constructor, so changing other fields here leaves it as it was.
template <typename Change>
ContributionEvidence changed(ContributionEvidence row, Change change)
{
    change(row);
    return row;
}

// "key:contributor:title:HH.mm[:detail]" — a small GitHub row; the title names it in results.
ContributionEvidence rowFromText(QStringView text)
{
    // The colon separates the parts, which is why the time is written with a dot.
    // "a:Meris:One:09.00:first" gives key a, contributor Meris, title One, 09:00 and detail first.
    // Empty parts are kept, so "b::Three:10.00" has an empty contributor and its title stays in
    // place.
    const QStringList parts = text.toString().split(u':');
    // Rows given without a detail share the same default, so two equal texts build identical rows
    // and count as copies, not as a conflict.
    ContributionEvidence row(parts.at(0), EvidenceKind::github, parts.at(1),
                             at(QString(parts.at(3)).replace(u'.', u':')), parts.at(2),
                             parts.size() > 4 ? parts.at(4) : u"detail"_s);
    return row;
}

// Keeps the order of the texts, which matters to the merge cases where the last local copy wins.
QList<ContributionEvidence> rowsFromText(const QStringList &texts)
{
    QList<ContributionEvidence> rows;
    for (const QString &text : texts)
        rows.append(rowFromText(text));
    return rows;
}

// Keeps the order of the rows, so comparing titles also checks the sorting. Rows that must be told
// apart in a result need different titles.
QStringList titles(const QList<ContributionEvidence> &rows)
{
    QStringList result;
    for (const ContributionEvidence &row : rows)
        result.append(row.title);
    return result;
}

// The record's own id and title differ from those of the evidence rows, so a parser that took
// either from the record instead of the summary would fail the round trip.
WorkRecord taskWithSummary(std::optional<QString> summary)
{
    WorkRecord record;
    record.id = u"evidence-task"_s;
    record.title = u"Evidence"_s;
    record.summary = std::move(summary);
    return record;
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once for each
// row added there. A slot and its data function must therefore be renamed together.
class ContributionEvidenceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keyIsTheDigestOfTheUtf8Bytes_data()
    {
        // The column names and types must match the QFETCH lines of the paired slot. Qt looks them
        // up at run time, so the compiler does not catch a mismatch.
        QTest::addColumn<QString>("sourceKey");
        QTest::addColumn<QString>("expected");

        // Expected digests computed outside the code under test (printf '…' | sha256sum).
        QTest::newRow("empty key") << QString()
                                   << u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s;
        QTest::newRow("GitHub address")
            << pullRequest << u"31f3851e88a3820174c802aeebd145517c9d721c44ac8ae4fa1f420ab65ab741"_s;
        // The ë is one UTF-16 unit but two bytes in UTF-8, so hashing any other encoding of the
        // key would give a different digest.
        QTest::newRow("mail key with non-ASCII text")
            << u"mail:Zoë:<a1@acme.test>"_s
            << u"dd523eaf8c61ad75012f564ded63a4a42ce43e27d30422ce55fba45d473fc946"_s;
        QTest::newRow("codex key") << u"codex:/Users/meris/app:2026-01-05"_s
                                   << u"2833de9a633ec1c9d76b51c594becc0b3eee9313aa3a736c11bc7420b17b1962"_s;
    }

    void keyIsTheDigestOfTheUtf8Bytes()
    {
        QFETCH(QString, sourceKey);
        QFETCH(QString, expected);

        QCOMPARE(ContributionEvidence::key(sourceKey), expected);
        // The constructor must derive the id by the same rule as key(), since callers find a row
        // again by hashing its source key.
        const ContributionEvidence row(sourceKey, EvidenceKind::email, u"Meris"_s, at(u"09:00"), u"t"_s,
                                       u"d"_s);
        QCOMPARE(row.id, expected);
    }

    void validity_data()
    {
        QTest::addColumn<ContributionEvidence>("row");
        QTest::addColumn<bool>("expected");

        // Both emoji are one visible character made of several code points: the family takes 8
        // UTF-16 units and the flag 4. The title limit counts visible characters, so 239 letters
        // and the family make 240 and pass, although QString::size() would report 247.
        const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
        const QString flag = u"\U0001F1F8\U0001F1EA"_s;

        QTest::newRow("GitHub row") << githubRow() << true;
        // Only the length of the id is checked, so 64 letters z pass while 63 or 65 characters do
        // not.
        QTest::newRow("id of 64 non-hex characters")
            << changed(githubRow(), [](auto &r) { r.id = QString(64, u'z'); }) << true;
        QTest::newRow("id of 63 characters") << changed(githubRow(), [](auto &r) { r.id.chop(1); }) << false;
        QTest::newRow("id of 65 characters")
            << changed(githubRow(), [](auto &r) { r.id.append(u'a'); }) << false;
        QTest::newRow("contributor Tavo")
            << changed(githubRow(), [](auto &r) { r.contributor = u"Tavo"_s; }) << true;
        QTest::newRow("contributor Unattributed")
            << changed(githubRow(), [](auto &r) { r.contributor = u"Unattributed"_s; }) << true;
        // Contributor names are matched exactly, including case. The merge and deduplication cases
        // use "meris" as a handy invalid row for this reason.
        QTest::newRow("contributor in other case")
            << changed(githubRow(), [](auto &r) { r.contributor = u"meris"_s; }) << false;
        QTest::newRow("empty contributor")
            << changed(githubRow(), [](auto &r) { r.contributor.clear(); }) << false;
        QTest::newRow("title of 240")
            << changed(githubRow(), [](auto &r) { r.title = QString(240, u'x'); }) << true;
        QTest::newRow("title of 241")
            << changed(githubRow(), [](auto &r) { r.title = QString(241, u'x'); }) << false;
        QTest::newRow("title of 239 and a flag")
            << changed(githubRow(), [&](auto &r) { r.title = QString(239, u'x') + flag; }) << true;
        QTest::newRow("title of 239 and a family emoji")
            << changed(githubRow(), [&](auto &r) { r.title = QString(239, u'x') + family; }) << true;
        QTest::newRow("title of 240 and a family emoji")
            << changed(githubRow(), [&](auto &r) { r.title = QString(240, u'x') + family; }) << false;
        QTest::newRow("detail of 800")
            << changed(githubRow(), [](auto &r) { r.detail = QString(800, u'x'); }) << true;
        QTest::newRow("detail of 801")
            << changed(githubRow(), [](auto &r) { r.detail = QString(801, u'x'); }) << false;
        // Zero is the lowest allowed count, and a row without tokens is valid too, as the baseline
        // shows.
        QTest::newRow("tokens 0") << changed(githubRow(), [](auto &r) { r.tokens = 0; }) << true;
        QTest::newRow("tokens -1") << changed(githubRow(), [](auto &r) { r.tokens = -1; }) << false;
        QTest::newRow("no source link") << changed(githubRow(), [](auto &r) { r.sourceURL.reset(); }) << true;
        QTest::newRow("http link") << changed(githubRow(), [](auto &r) {
            r.sourceURL = u"http://github.com/acme/app/pull/7"_s;
        }) << false;
        QTest::newRow("link with user name")
            << changed(githubRow(), [](auto &r) { r.sourceURL = u"https://meris@github.com/acme"_s; })
            << false;
        // The user name is empty here, so a check that looked at the user name alone would let
        // this link through.
        QTest::newRow("link with password")
            << changed(githubRow(), [](auto &r) { r.sourceURL = u"https://:secret@github.com/acme"_s; })
            << false;
        // With a single slash, the rest is read as a path and the host stays empty, even though
        // the scheme is right.
        QTest::newRow("link without host")
            << changed(githubRow(), [](auto &r) { r.sourceURL = u"https:/acme/app"_s; }) << false;
        QTest::newRow("link that does not parse")
            << changed(githubRow(), [](auto &r) { r.sourceURL = u"https://git hub.com/acme"_s; }) << false;
        // The order of start and end is not a rule for GitHub rows. The same reversal in a Timing
        // row is refused below.
        QTest::newRow("GitHub row ending before it starts") << changed(githubRow(), [](auto &r) {
            r.start = at(u"10:00");
            r.end = at(u"09:00");
        }) << true;

        const QDateTime start = at(u"08:00");
        // A Timing row needs both ends and a length above zero and up to 86,400 seconds, which is
        // 24 × 3600. The upper bound is included and the lower one is not.
        QTest::newRow("Timing row of one hour") << timingRow(start, start.addSecs(3600)) << true;
        QTest::newRow("Timing row of exactly a day") << timingRow(start, start.addSecs(86'400)) << true;
        QTest::newRow("Timing row a second past a day") << timingRow(start, start.addSecs(86'401)) << false;
        QTest::newRow("Timing row ending as it starts") << timingRow(start, start) << false;
        QTest::newRow("Timing row ending before it starts") << timingRow(start, start.addSecs(-60)) << false;
        QTest::newRow("Timing row without end") << timingRow(start, std::nullopt) << false;
        QTest::newRow("Timing row without start")
            << changed(timingRow(start, start.addSecs(60)), [](auto &r) { r.start.reset(); }) << false;
    }

    void validity()
    {
        QFETCH(ContributionEvidence, row);
        QFETCH(bool, expected);

        QCOMPARE(row.valid(), expected);
    }

    void summaryIsCompactSortedAndEscaped_data()
    {
        QTest::addColumn<ContributionEvidence>("row");
        QTest::addColumn<QString>("expected");

        // A half second survives in the text, while whole seconds are written without a decimal
        // point. Keys come in alphabetical order, slashes are escaped, and absent optional fields
        // are left out instead of being written as null.
        QTest::newRow("GitHub row")
            << changed(githubRow(), [](auto &r) { r.occurredAt = StoredDate::fromSeconds(788918400.5); })
            << json(u"Pelm evidence v1\n{'contributor':'Meris','detail':'Opened pull "
                    u"request','id':'31f3851e88a3820174c802aeebd145517c9d721c44ac8ae4fa1f420ab65ab741','kind'"
                    u":'GitHub','occurredAt':788918400.5,'sourceURL':'https:\\/\\/github.com\\/acme\\/app\\/"
                    u"pull\\/7','title':'Fix login'}");
        // The token count is larger than 32 bits can hold, so this guards against narrowing and
        // against a number written with an exponent.
        QTest::newRow("compute row with tokens")
            << ContributionEvidence(u"codex:/Users/meris/app:2026-01-05"_s, EvidenceKind::compute, u"Meris"_s,
                                    StoredDate::fromSeconds(788918400), u"Codex tokens"_s, u"In app/src"_s,
                                    std::nullopt, std::nullopt, std::nullopt, 123456789012)
            << json(u"Pelm evidence v1\n{'contributor':'Meris','detail':'In "
                    u"app\\/"
                    u"src','id':'2833de9a633ec1c9d76b51c594becc0b3eee9313aa3a736c11bc7420b17b1962','kind':'"
                    u"Compute','occurredAt':788918400,'title':'Codex tokens','tokens':123456789012}");
        // Quarters and halves are exact in binary, so these times can be compared exactly after
        // the round trip. The end sorts before the id, and the start falls between the time of
        // occurrence and the title.
        QTest::newRow("Timing row")
            << ContributionEvidence(u"timing:42:788918400"_s, EvidenceKind::timing, u"Tavo"_s,
                                    StoredDate::fromSeconds(788918400), u"Timing"_s, u"Project time"_s,
                                    std::nullopt, StoredDate::fromSeconds(788914800.25),
                                    StoredDate::fromSeconds(788918400))
            << json(u"Pelm evidence v1\n{'contributor':'Tavo','detail':'Project "
                    u"time','end':788918400,'id':'"
                    u"8df3175261a55596a954611d2ce9c90554e314856d31f70434023ae95bc690db','kind':'Timing','"
                    u"occurredAt':788918400,'start':788914800.25,'title':'Timing'}");
    }

    void summaryIsCompactSortedAndEscaped()
    {
        QFETCH(ContributionEvidence, row);
        QFETCH(QString, expected);

        QCOMPARE(row.summary(), expected);
        // The text holds only the digest, not the source key, so parsing has to restore the id as
        // written. Comparing whole rows also catches a field that is written but not read.
        QCOMPARE(ContributionEvidence::parse(taskWithSummary(row.summary())), row);
    }

    void parseReadsOnlyValidEvidence_data()
    {
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<bool>("parses");

        const QString id = ContributionEvidence::key(pullRequest);
        // The shared middle of the JSON, without braces or a title. Each case adds those itself,
        // so it can omit, mistype or move the title.
        const QString body = json(u"'contributor':'Meris','detail':'d','id':'") + id +
                             json(u"','kind':'GitHub','occurredAt':788918400");
        const QString header = u"Pelm evidence v1\n"_s;

        QTest::newRow("well formed") << std::optional<QString>(header + u"{"_s + body +
                                                               json(u",'title':'t'}"))
                                     << true;
        // The doubled backslash leaves a JSON escape for the letter A, so the title reads "tA".
        // White space around the object is accepted, unlike the trailing x in a later case.
        QTest::newRow("other key order, white space and escapes")
            << std::optional<QString>(header + u" {\n  \"title\" : \"t\\u0041\", "_s + body + u" }\n"_s)
            << true;
        QTest::newRow("extra keys") << std::optional<QString>(header + u"{"_s + body +
                                                              json(u",'title':'t','colour':'blue','n':[1]}"))
                                    << true;
        // Null in an optional field reads as absent. A null title fails below because the title is
        // required.
        QTest::newRow("null optional keys")
            << std::optional<QString>(header + u"{"_s + body +
                                      json(u",'title':'t','sourceURL':null,'tokens':null}"))
            << true;
        QTest::newRow("no summary") << std::optional<QString>() << false;
        QTest::newRow("header alone") << std::optional<QString>(header) << false;
        // The line feed belongs to the header, so this text is neither parsed nor counted as
        // evidence.
        QTest::newRow("header without line feed")
            << std::optional<QString>(u"Pelm evidence v1{"_s + body + json(u",'title':'t'}")) << false;
        QTest::newRow("text before the header")
            << std::optional<QString>(u" "_s + header + u"{"_s + body + json(u",'title':'t'}")) << false;
        QTest::newRow("missing title") << std::optional<QString>(header + u"{"_s + body + u"}"_s) << false;
        QTest::newRow("null title") << std::optional<QString>(header + u"{"_s + body +
                                                              json(u",'title':null}"))
                                    << false;
        QTest::newRow("title of wrong type")
            << std::optional<QString>(header + u"{"_s + body + json(u",'title':7}")) << false;
        // replace() edits in place, so the shared text is copied first and the later cases still
        // see the original.
        QTest::newRow("unknown kind")
            << std::optional<QString>(header + u"{"_s + QString(body).replace(u"GitHub"_s, u"Slack"_s) +
                                      json(u",'title':'t'}"))
            << false;
        QTest::newRow("date as text")
            << std::optional<QString>(header + u"{"_s +
                                      QString(body).replace(u"788918400"_s, u"\"788918400\""_s) +
                                      json(u",'title':'t'}"))
            << false;
        QTest::newRow("fractional tokens")
            << std::optional<QString>(header + u"{"_s + body + json(u",'title':'t','tokens':1.5}")) << false;
        QTest::newRow("tokens as text")
            << std::optional<QString>(header + u"{"_s + body + json(u",'title':'t','tokens':'15'}")) << false;
        // The JSON is complete and correctly typed. It fails only because the contributor's case
        // is wrong, which shows that parsing applies the validity rules as well.
        QTest::newRow("well formed but invalid row")
            << std::optional<QString>(header + u"{"_s + QString(body).replace(u"Meris"_s, u"meris"_s) +
                                      json(u",'title':'t'}"))
            << false;
        QTest::newRow("trailing garbage")
            << std::optional<QString>(header + u"{"_s + body + json(u",'title':'t'} x")) << false;
        // This header begins with the same words as the evidence header, so matching a shorter
        // prefix would mistake a coverage report for a contribution.
        QTest::newRow("coverage report")
            << std::optional<QString>(
                   json(u"Pelm evidence coverage "
                        u"v1\n{'checkedAt':788918400,'contributor':'Meris','deviceID':'D','sources'"
                        u":[],'sync':'Shared'}"))
            << false;
    }

    void parseReadsOnlyValidEvidence()
    {
        QFETCH(std::optional<QString>, summary);
        QFETCH(bool, parses);

        const WorkRecord record = taskWithSummary(summary);
        const std::optional<ContributionEvidence> row = ContributionEvidence::parse(record);
        QCOMPARE(row.has_value(), parses);
        if (row)
            QCOMPARE(row->id, ContributionEvidence::key(pullRequest));
        // A record whose summary starts with the evidence header is evidence, whether it parses or not.
        QCOMPARE(ContributionEvidence::isEvidence(record),
                 summary && summary->startsWith(u"Pelm evidence v1\n"));
    }

    void deduplicated_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("newest first")
            << QStringList{u"a:Meris:Old:09.00"_s, u"b:Tavo:New:11.00"_s, u"c:Meris:Middle:10.00"_s}
            << QStringList{u"New"_s, u"Middle"_s, u"Old"_s};
        QTest::newRow("identical pair gives one row")
            << QStringList{u"a:Meris:One:09.00"_s, u"a:Meris:One:09.00"_s} << QStringList{u"One"_s};
        // When copies disagree, none of them is kept. The row between them shows that copies need
        // not be adjacent, and that a conflict leaves other keys alone.
        QTest::newRow("pair differing only in detail gives none")
            << QStringList{u"a:Meris:One:09.00:first"_s, u"b:Tavo:Other:10.00"_s,
                           u"a:Meris:One:09.00:second"_s}
            << QStringList{u"Other"_s};
        // The first two copies agree, so stopping at them would wrongly keep the row. One
        // differing copy anywhere drops the whole group.
        QTest::newRow("third copy that differs drops the group")
            << QStringList{u"a:Meris:One:09.00"_s, u"a:Meris:One:09.00"_s, u"a:Tavo:One:09.00"_s}
            << QStringList{};
        // If "meris" took part in the grouping, it would conflict with the valid row of key a and
        // remove it. Filtering first keeps that row.
        QTest::newRow("invalid rows are left out before grouping")
            << QStringList{u"a:Meris:One:09.00"_s, u"a:meris:Two:09.00"_s, u"b::Three:10.00"_s}
            << QStringList{u"One"_s};
    }

    void deduplicated()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);

        QCOMPARE(titles(ContributionEvidence::deduplicated(rowsFromText(rows))), expected);
    }

    void merged_data()
    {
        QTest::addColumn<QStringList>("shared");
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("expected");

        // The shared row at 09:00 disappears, and the local one sorts by its own time, 10:00,
        // ahead of the kept row at 08:00.
        QTest::newRow("local copy of the same contributor replaces the shared row")
            << QStringList{u"a:Meris:Shared:09.00"_s, u"b:Tavo:Kept:08.00"_s}
            << QStringList{u"a:Meris:Local:10.00"_s} << QStringList{u"Local"_s, u"Kept"_s};
        QTest::newRow("local copy of another contributor removes both")
            << QStringList{u"a:Meris:Shared:09.00"_s, u"b:Tavo:Kept:08.00"_s}
            << QStringList{u"a:Tavo:Local:10.00"_s} << QStringList{u"Kept"_s};
        // A conflict among shared rows blocks the id itself, so a valid local copy cannot bring it
        // back.
        QTest::newRow("conflicting shared pair suppresses the local copy")
            << QStringList{u"a:Meris:First:09.00"_s, u"a:Meris:Second:09.00"_s}
            << QStringList{u"a:Meris:Local:10.00"_s} << QStringList{};
        QTest::newRow("local row of a new id is added")
            << QStringList{u"a:Meris:Shared:09.00"_s} << QStringList{u"b:Tavo:Local:10.00"_s}
            << QStringList{u"Local"_s, u"Shared"_s};
        // The invalid row has to go before contributors are compared. Otherwise "meris" would look
        // like another contributor and remove the shared row too.
        QTest::newRow("invalid local row leaves the shared row")
            << QStringList{u"a:Meris:Shared:09.00"_s} << QStringList{u"a:meris:Local:10.00"_s}
            << QStringList{u"Shared"_s};
        QTest::newRow("invalid shared row gives way to a valid local one")
            << QStringList{u"a:nobody:Shared:09.00"_s} << QStringList{u"a:Meris:Local:10.00"_s}
            << QStringList{u"Local"_s};
        // Last means last in the list, not latest in time: the winner is from 08:00 and the loser
        // from 09:00. Shared copies that differ cancel out instead.
        QTest::newRow("last of several local copies wins")
            << QStringList{} << QStringList{u"a:Tavo:First:09.00"_s, u"a:Tavo:Last:08.00"_s}
            << QStringList{u"Last"_s};
        // The third copy names the first contributor again, yet the id stays removed, so the
        // removal has to be remembered and not just applied once.
        QTest::newRow("local copies naming two contributors remove the id")
            << QStringList{}
            << QStringList{u"a:Tavo:First:09.00"_s, u"a:Meris:Second:10.00"_s, u"a:Tavo:Third:11.00"_s}
            << QStringList{};
        QTest::newRow("identical shared pair is one row")
            << QStringList{u"a:Meris:Shared:09.00"_s, u"a:Meris:Shared:09.00"_s} << QStringList{}
            << QStringList{u"Shared"_s};
    }

    void merged()
    {
        QFETCH(QStringList, shared);
        QFETCH(QStringList, local);
        QFETCH(QStringList, expected);

        // The two lists are not interchangeable: shared rows go first and local rows second.
        QCOMPARE(titles(ContributionEvidence::merged(rowsFromText(shared), rowsFromText(local))), expected);
    }

    void humanSeconds_data()
    {
        // Each row: "contributor kind HH:mm-HH:mm" on one day.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("contributor");
        QTest::addColumn<double>("expected");

        // Expected values need the decimal part because the column holds doubles, and Qt Test
        // checks the type of each value streamed into it.
        QTest::newRow("no rows") << QStringList{} << u"Meris"_s << 0.0;
        // Shared time counts once: 09:00 to 11:00 is 7200 seconds, whereas adding the two lengths
        // would give 9000.
        QTest::newRow("overlapping") << QStringList{u"Meris timing 09:00-10:00"_s,
                                                    u"Meris timing 09:30-11:00"_s}
                                     << u"Meris"_s << 7200.0;
        QTest::newRow("touching") << QStringList{u"Meris timing 09:00-10:00"_s, u"Meris timing 10:00-11:00"_s}
                                  << u"Meris"_s << 7200.0;
        QTest::newRow("apart") << QStringList{u"Meris timing 09:00-10:00"_s, u"Meris timing 10:30-11:00"_s}
                               << u"Meris"_s << 5400.0;
        // The inner interval must not pull the end back to 11:00, which would give 7200 instead of
        // the full three hours.
        QTest::newRow("nested") << QStringList{u"Meris timing 09:00-12:00"_s, u"Meris timing 10:00-11:00"_s}
                                << u"Meris"_s << 10800.0;
        // The morning pair joins into 09:00 to 10:30, or 5400 seconds, and the afternoon adds
        // 3600. The rows must be ordered by start before joining, because the latest one comes
        // first here.
        QTest::newRow("out of order")
            << QStringList{u"Meris timing 13:00-14:00"_s, u"Meris timing 09:00-10:00"_s,
                           u"Meris timing 09:30-10:30"_s}
            << u"Meris"_s << 9000.0;
        // Only the first row counts. The last one is invalid since it ends before it starts, and
        // including it could take an hour away.
        QTest::newRow("other partner, other kind and invalid rows add nothing")
            << QStringList{u"Meris timing 09:00-10:00"_s, u"Tavo timing 12:00-13:00"_s,
                           u"Meris github 14:00-15:00"_s, u"Meris timing 17:00-16:00"_s}
            << u"Meris"_s << 3600.0;
        // Time without a known person is not credited to anyone else, but it can still be asked
        // for by its own name.
        QTest::newRow("unattributed rows when Meris is asked")
            << QStringList{u"Unattributed timing 09:00-10:00"_s} << u"Meris"_s << 0.0;
        QTest::newRow("unattributed rows when asked for")
            << QStringList{u"Unattributed timing 09:00-10:00"_s} << u"Unattributed"_s << 3600.0;
    }

    void humanSeconds()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, contributor);
        QFETCH(double, expected);

        QList<ContributionEvidence> evidence;
        for (const QString &text : rows) {
            const QStringList parts = text.split(u' ');
            const QStringList times = parts.at(2).split(u'-');
            // Any word other than "timing" gives a GitHub row, so a misspelt kind quietly drops
            // out of the sum.
            const EvidenceKind kind = parts.at(1) == u"timing" ? EvidenceKind::timing : EvidenceKind::github;
            // The whole text goes into the key, so rows with different texts get different ids and
            // do not count as copies.
            evidence.append(ContributionEvidence(QString(u"row:"_s + text), kind, parts.at(0),
                                                 at(times.at(0)), u"t"_s, u"d"_s, std::nullopt,
                                                 at(times.at(0)), at(times.at(1))));
        }
        QCOMPARE(ContributionEvidence::humanSeconds(evidence, contributor), expected);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it; without it the build lacks the class's meta-object code.
PELM_TEST_CLASS(ContributionEvidenceTest)
#include "ContributionEvidenceTest.moc"
