/*
 * Orders records by urgency and finds them by words. Both jobs work out sort keys once per record,
 * sort positions or small candidates rather than whole records, and copy the records out at the
 * end. When only the first few are wanted, cheap keys thin the list before titles are folded.
 * Search splits and folds the query, lets one SearchedText test record after record, and then
 * ranks the hits by how much of the query their titles hold. SearchedText in turn calls
 * readableNotes here for the text of the notes.
 */
#include "PelmCore/planning/WorkspaceInsights.h"

#include "PelmCore/foundation/DayString.h"
#include "PelmCore/foundation/PlainTextOrder.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/planning/PlanningRules.h"
#include "PelmCore/planning/SearchedText.h"
#include "PelmCore/records/RecordHeaders.h"
#include "PelmCore/records/WorkRecord.h"
#include "PelmCore/support/SupportDetails.h"
#include "PelmCore/support/WorkSupport.h"

#include <QChar>
#include <QStringMatcher>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace PelmCore::WorkspaceInsights {

namespace {

// The keys before the title, which cost no folding.
struct QuickKey {
    bool finished;
    // Phrased in the negative so that false sorts first, as with finished: an overdue record has
    // false here and comes ahead.
    bool notOverdue;
    bool notBlocked;
    // Only a view, so the text behind it has to outlive the key.
    QStringView dueDay;
    int rank;
};

QuickKey quickKey(const WorkRecord &record, const QString &today)
{
    // Stands in for a missing due date and sorts after ordinary days as text, so undated records
    // follow dated ones when the earlier keys tie.
    static constexpr QStringView undated = u"9999-99-99";
    const bool finished = Planning::isFinished(record);
    const QStringView dueDay = record.dueDate ? DayString::dayPart(*record.dueDate) : undated;
    // A record due yesterday is overdue, one due today is not. Finished records count as neither
    // overdue nor blocked, so among themselves they go by due day, priority, title and id.
    const bool overdue =
        !finished && record.dueDate && dueDay != today && PlainTextOrder::less(dueDay, today);
    const bool blocked = !finished && record.status == QLatin1String("Blocked");
    return {finished, !overdue, !blocked, dueDay, priorityRank(record.priority)};
}

// Returns a negative number when a comes first, and zero on a full tie. Earlier keys outweigh
// later ones completely: a blocked P3 due next month precedes an unblocked P0 due tomorrow, as
// long as neither is overdue or finished.
int compareQuickKeys(const QuickKey &a, const QuickKey &b)
{
    if (a.finished != b.finished)
        return a.finished ? 1 : -1;
    if (a.notOverdue != b.notOverdue)
        return a.notOverdue ? 1 : -1;
    if (a.notBlocked != b.notBlocked)
        return a.notBlocked ? 1 : -1;
    if (const int order = PlainTextOrder::compare(a.dueDay, b.dueDay))
        return order;
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    return 0;
}

// Worked out once per record per call, so the sort never folds a title twice.
struct PriorityKey {
    QuickKey quick;
    QString foldedTitle;
    // Views the record's own id, so the list must stay unchanged while the keys are in use.
    QStringView id;
};

PriorityKey priorityKey(const WorkRecord &record, const QString &today)
{
    return {quickKey(record, today), TextFolding::folded(record.title), record.id};
}

int compareKeys(const PriorityKey &a, const PriorityKey &b)
{
    if (const int order = compareQuickKeys(a.quick, b.quick))
        return order;
    if (const int order = PlainTextOrder::compare(a.foldedTitle, b.foldedTitle))
        return order;
    // Zero is left only for records with equal quick keys, folded titles and ids; the stable sort
    // then keeps their input order.
    return PlainTextOrder::compare(a.id, b.id);
}

struct Candidate {
    int rank;
    qsizetype position;
    QString foldedTitle;
};

} // namespace

std::vector<qsizetype> prioritizedOrder(const QList<WorkRecord> &records, const QDateTime &now,
                                        const QTimeZone &zone)
{
    const QString today = DayString::of(now, zone);
    std::vector<PriorityKey> keys;
    keys.reserve(records.size());
    for (const WorkRecord &record : records)
        keys.push_back(priorityKey(record, today));

    // Positions are sorted instead of records. The keys stay where they are, so a position always
    // finds the key of its own record.
    std::vector<qsizetype> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return compareKeys(keys[a], keys[b]) < 0; });
    return order;
}

QList<WorkRecord> prioritized(const QList<WorkRecord> &records, const QDateTime &now, const QTimeZone &zone)
{
    QList<WorkRecord> sorted;
    sorted.reserve(records.size());
    for (qsizetype position : prioritizedOrder(records, now, zone))
        sorted.append(records.at(position));
    return sorted;
}

QList<WorkRecord> firstPrioritized(const QList<const WorkRecord *> &records, qsizetype count,
                                   const QDateTime &now, const QTimeZone &zone)
{
    // The selection below reads index count - 1, which needs a count of at least one.
    if (count <= 0)
        return {};
    // Only records whose quick keys reach no further than the count-th smallest can be among the
    // first; their input order is kept, so the stable sort over them orders them as over all.
    const QString today = DayString::of(now, zone);
    std::vector<QuickKey> keys;
    keys.reserve(records.size());
    for (const WorkRecord *record : records)
        keys.push_back(quickKey(*record, today));
    std::optional<QuickKey> threshold;
    // With no more records than asked for, all of them belong in the result, so no threshold is
    // set and none is dropped.
    if (records.size() > count) {
        std::vector<qsizetype> order(records.size());
        std::iota(order.begin(), order.end(), 0);
        const auto less = [&keys](qsizetype a, qsizetype b) {
            return compareQuickKeys(keys[a], keys[b]) < 0;
        };
        // Partial ordering is enough here: it puts the count-th smallest quick key at index count
        // - 1 without sorting the rest.
        std::nth_element(order.begin(), order.begin() + (count - 1), order.end(), less);
        threshold = keys[order[count - 1]];
    }
    QList<WorkRecord> candidates;
    for (qsizetype position = 0; position < records.size(); ++position) {
        // Ties with the threshold stay in, because title and id have yet to decide between them.
        // With a count of 2 and records whose quick keys differ only in ranks 0, 1, 1 and 3, the
        // threshold has rank 1 and three records pass; the full sort then picks two.
        if (!threshold || compareQuickKeys(keys[position], *threshold) <= 0)
            candidates.append(*records.at(position));
    }
    return prioritized(candidates, now, zone).mid(0, count);
}

QList<WorkRecord> firstPrioritized(const QList<WorkRecord> &records, qsizetype count, const QDateTime &now,
                                   const QTimeZone &zone)
{
    // The pointers refer into the caller's list and are used only during this call.
    QList<const WorkRecord *> pointers;
    pointers.reserve(records.size());
    for (const WorkRecord &record : records)
        pointers.append(&record);
    return firstPrioritized(pointers, count, now, zone);
}

// Splits at white space and folds each piece. "ab  c" gives two tokens, from index 0 with length 2
// and from index 4 with length 1. Repeated words stay repeated.
QStringList queryTokens(const QString &query)
{
    QStringList tokens;
    qsizetype start = -1;
    // Runs one step past the last character, and that step counts as a space, so a token at the
    // very end is closed too. The size test comes first and keeps at(i) inside the string.
    for (qsizetype i = 0; i <= query.size(); ++i) {
        // White space is all in the Basic Multilingual Plane, so code units suffice here.
        const bool space = i == query.size() || query.at(i).isSpace();
        if (!space && start < 0)
            start = i;
        if (space && start >= 0) {
            QString token = TextFolding::folded(QStringView(query).sliced(start, i - start));
            // An empty token would be found in every text, so a piece that folds to nothing is
            // dropped.
            if (!token.isEmpty())
                tokens.append(token);
            start = -1;
        }
    }
    return tokens;
}

QList<WorkRecord> search(const QString &query, const QList<WorkRecord> &records,
                         const QList<WorkRecord> &projects, const QList<WorkRecord> &clients)
{
    const QStringList tokens = queryTokens(query);
    // A query without tokens finds nothing; without this return every record would hold all of its
    // zero tokens.
    if (tokens.isEmpty())
        return {};

    // Each token's search table is built once for the whole search.
    std::vector<QStringMatcher> matchers;
    matchers.reserve(tokens.size());
    for (const QString &token : tokens)
        matchers.emplace_back(token);

    SearchedText text(projects, clients);
    std::vector<Candidate> candidates;
    for (qsizetype position = 0; position < records.size(); ++position) {
        const WorkRecord &record = records.at(position);
        // Ledger records are never found, and skipping them here spares the folding.
        if (record.summary && RecordHeaders::isLedgerSummary(*record.summary))
            continue;

        // The reset must come before the other calls, since they answer for the record it was last
        // given.
        text.reset(record);
        if (!text.holdsAll(matchers))
            continue;

        const QStringView foldedTitle = text.foldedTitle();
        const auto inTitle =
            std::count_if(matchers.cbegin(), matchers.cend(), [foldedTitle](const QStringMatcher &matcher) {
                return matcher.indexIn(foldedTitle) >= 0;
            });
        // The record is known to hold every token somewhere, so this asks only about the title. Of
        // three tokens, three in the title give 0, one or two give 1, and none gives 2.
        const int rank = inTitle == qsizetype(matchers.size()) ? 0 : inTitle > 0 ? 1 : 2;
        // The title is copied because the view points into a buffer that the next reset
        // overwrites.
        candidates.push_back({rank, position, foldedTitle.toString()});
    }

    std::sort(candidates.begin(), candidates.end(), [&records](const Candidate &a, const Candidate &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (const int order = PlainTextOrder::compare(a.foldedTitle, b.foldedTitle))
            return order < 0;
        if (const int order = PlainTextOrder::compare(records.at(a.position).id, records.at(b.position).id))
            return order < 0;
        // Positions are unique, so no two candidates tie and a plain sort gives a fixed result.
        return a.position < b.position;
    });

    QList<WorkRecord> found;
    found.reserve(qsizetype(candidates.size()));
    for (const Candidate &candidate : candidates)
        found.append(records.at(candidate.position));
    return found;
}

// Letter case does not matter but the rest must match exactly: "p2" gives 2, while "P7", "P2 "
// with a space and a missing priority all give 4, behind P3.
int priorityRank(const std::optional<QString> &priority)
{
    if (!priority)
        return 4;
    const QString upper = priority->toUpper();
    for (int rank = 0; rank < 4; ++rank) {
        if (upper == QStringLiteral("P%1").arg(rank))
            return rank;
    }
    return 4;
}

// SearchedText may rule a token out by the string values of a stored support request before it
// calls this. Text added here for such requests that is not one of those values could therefore be
// missed by the search.
QString readableNotes(const WorkRecord &record)
{
    if (!record.summary)
        return {};
    if (WorkSupport::isSupport(record)) {
        if (const std::optional<SupportDetails> details = SupportDetails::parse(record.summary))
            return details->report + u' ' + details->nextAction + u' ' + details->verification + u' ' +
                   details->remedy;
    }
    // A support record whose details did not parse gets this far too; its summary then gives no
    // notes if it starts with this prefix, and is returned as written otherwise.
    if (record.summary->startsWith(u"Pelm "))
        return {};
    return *record.summary;
}

} // namespace PelmCore::WorkspaceInsights
