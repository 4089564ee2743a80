#pragma once

#include "PelmCore/records/NotionPageContent.h"
#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/WorkRecord.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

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

private:
    // The inputs of one library record's searchable text, and its distinct folded words.
    struct PageText {
        QList<PelmCore::NotionField> recordFields;
        QList<PelmCore::NotionField> pageFields;
        QString markdown;
        QString folded;
    };

    void refold();

    const WorkspaceModel &m_model;
    const PageContentLoader &m_content;
    bool m_valid = false;
    quint64 m_stamp = 0;
    QList<PelmCore::PelmCollection> m_libraryCollections;
    QStringList m_workspacePageIDs;
    // By library record, under its collection and page key.
    QHash<QString, PageText> m_texts;
};

} // namespace Pelmora
