#pragma once

#include "PelmCore/records/NotionPageContent.h"
#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/WorkRecord.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringMatcher>

#include <memory>
#include <vector>

namespace Pelmora {

class PageContentLoader;
class WorkspaceModel;

// The search fallback's texts: each library record's visible properties, its page's properties and
// its page text, folded to their distinct words. They hold until an input of the library lookups
// changes, and are checked on each search against the set of current collections, which ages.
class PageTextIndex final {
public:
    PageTextIndex(const WorkspaceModel &model, const PageContentLoader &content);

    // An input of the texts changed: the next search gathers them again.
    void invalidate() { m_valid = false; }
    // Brings the texts up to date and gives their stamp, raised by every rebuild.
    quint64 ensure();
    // The positions of the records, other than `foundIDs`, whose current page text and properties
    // hold every token, by title.
    QList<qsizetype> matches(const QStringList &tokens, const QList<PelmCore::WorkRecord> &records,
                             const QSet<QString> &foundIDs);
    // The same where `keys` holds each record's `key` and `found` marks the records to leave out, a
    // kept search knowing both before it searches, with only the first `ordered` by title.
    QList<qsizetype> matches(const QStringList &tokens, const QList<PelmCore::WorkRecord> &records,
                             const QStringList &keys, const std::vector<bool> &found, qsizetype ordered);
    // Under which key `holdsAll` knows a record's page text: the same for every form of its id.
    static QString key(const PelmCore::WorkRecord &record);
    // Whether the current page text and properties under `key` hold every token. Reads the texts as
    // the last `ensure` left them.
    bool holdsAll(const QString &key, const std::vector<QStringMatcher> &tokens) const;

private:
    // The inputs of one library record's searchable text, and its distinct folded words, folded once
    // by whichever thread asks first: a worker after a change, or a search that cannot wait for it.
    class PageText;

    void refold();
    // The positions for which `keyOf` gives the key of a text holding every token, with only the
    // first `ordered` by title; `keyOf` gives nothing for a record left out.
    template <typename KeyOf>
    QList<qsizetype> matching(const QStringList &tokens, const QList<PelmCore::WorkRecord> &records,
                              qsizetype ordered, KeyOf keyOf);
    // Folds `texts` on the worker threads, last first, while a search may fold them from the first.
    static void foldInBackground(std::vector<std::shared_ptr<PageText>> texts);

    const WorkspaceModel &m_model;
    const PageContentLoader &m_content;
    bool m_valid = false;
    quint64 m_stamp = 0;
    QList<PelmCore::PelmCollection> m_libraryCollections;
    QStringList m_workspacePageIDs;
    // By library record, under its collection and page key.
    QHash<QString, std::shared_ptr<PageText>> m_texts;
};

} // namespace Pelmora
