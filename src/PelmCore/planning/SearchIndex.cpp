/*
 * Folds each record into one searchable text, title first, and answers a search with positions in
 * the record list the index was built from, best matches first. The constructor does the folding
 * once; `search` builds a matcher for each token, has `rank` score the entries, then sorts those
 * that matched. Entries and ids run parallel to the input list, which is what makes a position
 * meaningful to the caller.
 */
#include "PelmCore/planning/SearchIndex.h"

#include "PelmCore/foundation/PlainTextOrder.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/planning/SearchedDetails.h"
#include "PelmCore/planning/WorkspaceInsights.h"
#include "PelmCore/records/RecordHeaders.h"
#include "PelmCore/records/WorkRecord.h"

#include <algorithm>

namespace PelmCore {

SearchIndex::SearchIndex(const QList<WorkRecord> &records, const QList<WorkRecord> &projects,
                         const QList<WorkRecord> &clients)
{
    SearchedDetails details(projects, clients);
    m_entries.reserve(records.size());
    m_ids.reserve(records.size());
    for (const WorkRecord &record : records) {
        m_ids.append(record.id);
        Entry &entry = m_entries.emplace_back();
        // A ledger record keeps an empty, excluded entry rather than being dropped, so later
        // positions do not shift.
        if (record.summary && RecordHeaders::isLedgerSummary(*record.summary)) {
            entry.excluded = true;
            continue;
        }
        QString &text = entry.text;
        TextFolding::appendFolded(text, record.title);
        // Taken from the folded text, whose length may differ from that of the original title.
        entry.titleSize = text.size();
        text.append(u' ');
        details.append(text, record);
        text.append(u' ');
        TextFolding::appendFolded(text, WorkspaceInsights::readableNotes(record));
        // Gives back the spare capacity left by the appends, as the text does not grow again.
        text.squeeze();
    }
}

// The matchers compare case-sensitively, so tokens must arrive folded the same way as the entry
// texts.
std::vector<QStringMatcher> SearchIndex::matchers(const QStringList &tokens)
{
    std::vector<QStringMatcher> matchers;
    matchers.reserve(tokens.size());
    for (const QString &token : tokens)
        matchers.emplace_back(token);
    return matchers;
}

// Gives 0 when every token is found in the title, 1 when some are, 2 when none is, and -1 for no
// match. With two tokens, one in the title and one only in the notes, the result is 1.
int SearchIndex::rank(qsizetype position, const std::vector<QStringMatcher> &tokens) const
{
    const Entry &entry = m_entries[std::size_t(position)];
    if (entry.excluded || tokens.empty())
        return -1;
    qsizetype inTitle = 0;
    for (const QStringMatcher &token : tokens) {
        const qsizetype at = token.indexIn(entry.text);
        if (at < 0)
            return -1;
        // The title opens the text, so the first hit lies in it whenever the title holds the token
        // at all.
        inTitle += at < entry.titleSize ? 1 : 0;
    }
    return inTitle == qsizetype(tokens.size()) ? 0 : inTitle > 0 ? 1 : 2;
}

// Returns every match, but only the first `ordered` are sure to be in order; the rest follow in no
// set order. `ordered` must not be negative.
std::vector<qsizetype> SearchIndex::search(const QStringList &tokens, qsizetype ordered) const
{
    struct Candidate {
        int rank;
        qsizetype position;
    };
    const std::vector<QStringMatcher> tokenMatchers = matchers(tokens);
    std::vector<Candidate> candidates;
    for (qsizetype position = 0; position < size(); ++position) {
        if (const int found = rank(position, tokenMatchers); found >= 0)
            candidates.push_back({found, position});
    }
    const auto before = [this](const Candidate &a, const Candidate &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        const Entry &first = m_entries[std::size_t(a.position)];
        const Entry &second = m_entries[std::size_t(b.position)];
        if (const int order = PlainTextOrder::compare(QStringView(first.text).first(first.titleSize),
                                                      QStringView(second.text).first(second.titleSize)))
            return order < 0;
        if (const int order = PlainTextOrder::compare(m_ids.at(a.position), m_ids.at(b.position)))
            return order < 0;
        // Settles records with equal titles and ids, so no two candidates ever tie.
        return a.position < b.position;
    };
    // The order is total, so its first few are the same however many are ordered.
    if (ordered >= qsizetype(candidates.size()))
        std::sort(candidates.begin(), candidates.end(), before);
    else
        std::partial_sort(candidates.begin(), candidates.begin() + ordered, candidates.end(), before);
    std::vector<qsizetype> positions;
    positions.reserve(candidates.size());
    for (const Candidate &candidate : candidates)
        positions.push_back(candidate.position);
    return positions;
}

} // namespace PelmCore
