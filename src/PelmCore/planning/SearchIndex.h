#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringMatcher>

#include <vector>

namespace PelmCore {

struct WorkRecord;

// The word search's text of a list of records, folded once when the records are published, so a
// search folds only its query. It finds what `WorkspaceInsights::search` finds over the same records,
// projects and clients, in the same order.
class SearchIndex final {
public:
    SearchIndex() = default;
    // `projects` and `clients` only turn linked ids into titles; the first record of an id counts.
    SearchIndex(const QList<WorkRecord> &records, const QList<WorkRecord> &projects,
                const QList<WorkRecord> &clients);

    qsizetype size() const { return qsizetype(m_entries.size()); }

    // A search table for each folded query token, built once per search.
    static std::vector<QStringMatcher> matchers(const QStringList &tokens);
    // The search rank of the record at `position`: 0 when its title holds every token, 1 when it
    // holds some, 2 when only its other parts do; -1 when the record is not found.
    int rank(qsizetype position, const std::vector<QStringMatcher> &tokens) const;
    // The positions of the records that hold every folded token, best first: by rank, folded title,
    // id, then position.
    std::vector<qsizetype> search(const QStringList &tokens) const { return search(tokens, size()); }
    // The same positions with only the first `ordered` of them best first, the rest in no order: a
    // view that shows the first few orders no more.
    std::vector<qsizetype> search(const QStringList &tokens, qsizetype ordered) const;

private:
    // A record's searched parts folded and joined with spaces, title first. A token holds no white
    // space, so it is in a part exactly when it is in the joined text, and in the title exactly when
    // its first place in the joined text lies before the title's end.
    struct Entry {
        QString text;
        qsizetype titleSize = 0;
        // Contribution, evidence and coverage records, never found.
        bool excluded = false;
    };

    std::vector<Entry> m_entries;
    QStringList m_ids;
};

} // namespace PelmCore
