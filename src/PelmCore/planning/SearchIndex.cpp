#include "PelmCore/planning/SearchIndex.h"

#include "PelmCore/foundation/PlainTextOrder.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/planning/WorkspaceInsights.h"
#include "PelmCore/records/RecordHeaders.h"
#include "PelmCore/records/WorkRecord.h"

#include <QHash>

#include <algorithm>

namespace PelmCore {

namespace {

// The folded title of the first record with each id.
QHash<QString, QString> firstFoldedTitles(const QList<WorkRecord> &records)
{
    QHash<QString, QString> titles;
    titles.reserve(records.size());
    for (const WorkRecord &record : records) {
        if (!titles.contains(record.id))
            titles.insert(record.id, TextFolding::folded(record.title));
    }
    return titles;
}

void appendFoldedWords(QString &text, QStringView part)
{
    text.append(u' ');
    TextFolding::appendFolded(text, part);
}

} // namespace

SearchIndex::SearchIndex(const QList<WorkRecord> &records, const QList<WorkRecord> &projects,
                         const QList<WorkRecord> &clients)
{
    const QHash<QString, QString> projectTitles = firstFoldedTitles(projects);
    const QHash<QString, QString> clientTitles = firstFoldedTitles(clients);
    QHash<PelmCollection, QString> collections;
    m_entries.reserve(records.size());
    m_ids.reserve(records.size());
    for (const WorkRecord &record : records) {
        m_ids.append(record.id);
        Entry &entry = m_entries.emplace_back();
        if (record.summary && RecordHeaders::isLedgerSummary(*record.summary)) {
            entry.excluded = true;
            continue;
        }
        QString &text = entry.text;
        TextFolding::appendFolded(text, record.title);
        entry.titleSize = text.size();
        appendFoldedWords(text, record.status.value_or(QString()));
        auto collection = collections.find(record.collection);
        if (collection == collections.end())
            collection =
                collections.insert(record.collection, TextFolding::folded(record.collection.displayName()));
        text.append(u' ');
        text.append(collection.value());
        for (const QString &owner : record.owners)
            appendFoldedWords(text, owner);
        const auto appendLinked = [&text](const QStringList &ids, const QHash<QString, QString> &titles) {
            for (const QString &id : ids) {
                if (const auto found = titles.constFind(id); found != titles.cend()) {
                    text.append(u' ');
                    text.append(found.value());
                }
            }
        };
        appendLinked(record.projectIDs, projectTitles);
        appendLinked(record.clientIDs, clientTitles);
        appendFoldedWords(text, WorkspaceInsights::readableNotes(record));
        text.squeeze();
    }
}

std::vector<QStringMatcher> SearchIndex::matchers(const QStringList &tokens)
{
    std::vector<QStringMatcher> matchers;
    matchers.reserve(tokens.size());
    for (const QString &token : tokens)
        matchers.emplace_back(token);
    return matchers;
}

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
        inTitle += at < entry.titleSize ? 1 : 0;
    }
    return inTitle == qsizetype(tokens.size()) ? 0 : inTitle > 0 ? 1 : 2;
}

std::vector<qsizetype> SearchIndex::search(const QStringList &tokens) const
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
    std::sort(candidates.begin(), candidates.end(), [this](const Candidate &a, const Candidate &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        const Entry &first = m_entries[std::size_t(a.position)];
        const Entry &second = m_entries[std::size_t(b.position)];
        if (const int order = PlainTextOrder::compare(QStringView(first.text).first(first.titleSize),
                                                      QStringView(second.text).first(second.titleSize)))
            return order < 0;
        if (const int order = PlainTextOrder::compare(m_ids.at(a.position), m_ids.at(b.position)))
            return order < 0;
        return a.position < b.position;
    });
    std::vector<qsizetype> positions;
    positions.reserve(candidates.size());
    for (const Candidate &candidate : candidates)
        positions.push_back(candidate.position);
    return positions;
}

} // namespace PelmCore
