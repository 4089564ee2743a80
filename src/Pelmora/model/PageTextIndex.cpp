#include "Pelmora/model/PageTextIndex.h"

#include "PelmCore/brand/PelmWorkspacePage.h"
#include "PelmCore/foundation/NameOrder.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/records/SourceFreshness.h"
#include "Pelmora/model/PageContentLoader.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QStringMatcher>

#include <algorithm>
#include <vector>

namespace Pelmora {

using namespace PelmCore;

namespace {

QString collectionPageKey(const WorkRecord &record)
{
    return record.collection.rawValue() % u':' % NotionID(record.id).key();
}

bool sameText(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

bool sameFields(const QList<NotionField> &a, const QList<NotionField> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const NotionField &x, const NotionField &y) {
                          return sameText(x.name, y.name) && sameText(x.value, y.value);
                      });
}

// Each white-space separated word once, in first-seen order. A search word has no white space, so
// it is part of the text exactly when it is part of one of its words: searching the distinct words
// finds what searching the whole text finds, in a fraction of the characters.
QString distinctWords(const QString &text)
{
    QSet<QStringView> seen;
    QString words;
    words.reserve(text.size() / 4);
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (!space && start < 0)
            start = i;
        if (space && start >= 0) {
            const QStringView word = QStringView(text).sliced(start, i - start);
            if (!seen.contains(word)) {
                seen.insert(word);
                words.append(word);
                words.append(u' ');
            }
            start = -1;
        }
    }
    return words;
}

void appendFields(QString &text, const QList<NotionField> &fields)
{
    for (const NotionField &field : fields) {
        if (!text.isEmpty())
            text.append(u' ');
        text.append(field.name % u' ' % field.value);
    }
}

} // namespace

PageTextIndex::PageTextIndex(const WorkspaceModel &model, const PageContentLoader &content)
    : m_model(model)
    , m_content(content)
{}

// The positions of the records, other than `foundIDs`, whose current page text and properties hold
// every token, by title.
QList<qsizetype> PageTextIndex::matches(const QStringList &tokens, const QList<WorkRecord> &records,
                                        const QSet<QString> &foundIDs)
{
    ensure();
    const QHash<QString, PageText> &texts = m_texts;
    if (texts.isEmpty())
        return {};

    std::vector<QStringMatcher> matchers;
    matchers.reserve(tokens.size());
    for (const QString &token : tokens)
        matchers.emplace_back(token);
    QList<qsizetype> matches;
    for (qsizetype position = 0; position < records.size(); ++position) {
        const WorkRecord &record = records.at(position);
        if (foundIDs.contains(record.id))
            continue;
        const auto text = texts.constFind(collectionPageKey(record));
        if (text == texts.cend())
            continue;
        const QStringView folded = text->folded;
        if (std::all_of(matchers.cbegin(), matchers.cend(),
                        [folded](const QStringMatcher &matcher) { return matcher.indexIn(folded) >= 0; }))
            matches.append(position);
    }
    const QCollator &order = NameOrder::collator();
    std::stable_sort(matches.begin(), matches.end(), [&order, &records](qsizetype a, qsizetype b) {
        return order.compare(records.at(a).title, records.at(b).title) < 0;
    });
    return matches;
}

// Brings the page texts up to date and gives their stamp. The library holds the enabled collections
// fetched for this account that are current now, by the library's clock.
quint64 PageTextIndex::ensure()
{
    const QDateTime now = m_content.libraryNow();
    QList<PelmCollection> libraryCollections;
    if (m_model.verifiedIdentity()) {
        for (const PelmCollection collection : m_model.enabledCollections()) {
            const auto snapshot = m_model.snapshots().constFind(collection);
            if (m_model.currentCollections().contains(collection) && snapshot != m_model.snapshots().cend() &&
                SourceFreshness::isCurrent(*snapshot, now))
                libraryCollections.append(collection);
        }
    }
    QStringList workspacePageIDs;
    for (const PelmWorkspacePage page : PelmWorkspacePage::allCases()) {
        // A shared page without an id names no page.
        if (!page.pageID().isEmpty())
            workspacePageIDs.append(page.pageID());
    }
    if (m_valid && m_libraryCollections == libraryCollections && m_workspacePageIDs == workspacePageIDs)
        return m_stamp;

    m_valid = true;
    m_libraryCollections = libraryCollections;
    m_workspacePageIDs = workspacePageIDs;
    ++m_stamp;
    if (libraryCollections.isEmpty())
        m_texts.clear();
    else
        refold();
    return m_stamp;
}

// The searchable text of each library record: the properties `visibleNamedProperties` shows, then
// those of the page content `content(for:)` gives, then the page's text. Both lookups are worked out
// here over one index of the library instead of one library scan per record; a text is folded again
// only when what it is made of changed.
void PageTextIndex::refold()
{
    const QHash<QString, PageText> &previous = m_texts;
    const QList<WorkRecord> library = m_content.libraryRecords();
    // The first library record of each page in its collection, and of any collection.
    QHash<QString, qsizetype> firstInCollection;
    QHash<QString, qsizetype> firstOfPage;
    for (qsizetype index = 0; index < library.size(); ++index) {
        const QString inCollection = collectionPageKey(library.at(index));
        if (!firstInCollection.contains(inCollection))
            firstInCollection.insert(inCollection, index);
        const QString ofPage = NotionID(library.at(index).id).key();
        if (!firstOfPage.contains(ofPage))
            firstOfPage.insert(ofPage, index);
    }

    const auto content = [&](const QString &id) -> const NotionPageContent * {
        for (const QString &pageID : std::as_const(m_workspacePageIDs)) {
            if (NotionID(pageID) != NotionID(id))
                continue;
            // A shared page shows only what the current run fetched.
            const auto stored = m_content.contentByID().constFind(pageID);
            return m_content.currentContentIDs().contains(pageID) && stored != m_content.contentByID().cend()
                       ? &*stored
                       : nullptr;
        }
        const qsizetype index = firstOfPage.value(NotionID(id).key(), -1);
        if (index < 0)
            return nullptr;
        const auto stored = m_content.contentByID().constFind(library.at(index).id);
        return stored != m_content.contentByID().cend() ? &*stored : nullptr;
    };

    QHash<QString, PageText> texts;
    texts.reserve(firstInCollection.size());
    for (auto entry = firstInCollection.cbegin(); entry != firstInCollection.cend(); ++entry) {
        const WorkRecord &record = library.at(entry.value());
        PageText text;
        // A page whose read failed and left no content shows no properties.
        if (record.properties &&
            !(m_content.contentErrors().contains(record.id) && !m_content.contentByID().contains(record.id)))
            text.recordFields = *record.properties;
        if (const NotionPageContent *page = content(record.id)) {
            text.pageFields = page->properties;
            text.markdown = page->markdown;
        }

        const auto before = previous.constFind(entry.key());
        if (before != previous.cend() && sameFields(before->recordFields, text.recordFields) &&
            sameFields(before->pageFields, text.pageFields) && sameText(before->markdown, text.markdown)) {
            text.folded = before->folded;
        } else {
            QString joined;
            appendFields(joined, text.recordFields);
            appendFields(joined, text.pageFields);
            joined.append(u' ');
            joined.append(text.markdown);
            text.folded = distinctWords(TextFolding::folded(joined));
        }
        texts.insert(entry.key(), std::move(text));
    }
    m_texts = std::move(texts);
}

} // namespace Pelmora
