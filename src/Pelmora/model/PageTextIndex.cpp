#include "Pelmora/model/PageTextIndex.h"

#include "PelmCore/brand/PelmWorkspacePage.h"
#include "PelmCore/foundation/NameOrder.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/planning/SearchIndex.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/records/SourceFreshness.h"
#include "Pelmora/model/PageContentLoader.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QStringMatcher>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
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
    // An open-addressed set of the words kept so far, each slot a word's hash and its place in
    // `words`: a page of thousands of words is read once, with no allocation per word.
    struct Slot {
        quint32 hash = 0;
        qsizetype at = -1;
        qsizetype size = 0;
    };
    std::vector<Slot> slots(256);
    qsizetype kept = 0;
    QString words;
    words.reserve(text.size() / 4);
    const auto find = [&slots, &words](quint32 hash, QStringView word) -> Slot & {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
            Slot &slot = slots[index];
            if (slot.at < 0 || (slot.hash == hash && QStringView(words).sliced(slot.at, slot.size) == word))
                return slot;
        }
    };

    const char16_t *const units = QStringView(text).utf16();
    qsizetype start = -1;
    quint32 hash = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || QChar(units[i]).isSpace();
        if (!space) {
            if (start < 0) {
                start = i;
                hash = 2166136261U;
            }
            hash = (hash ^ units[i]) * 16777619U;
            continue;
        }
        if (start < 0)
            continue;
        const QStringView word(units + start, i - start);
        start = -1;
        Slot &slot = find(hash, word);
        if (slot.at >= 0)
            continue;
        slot = {hash, words.size(), word.size()};
        words.append(word);
        words.append(u' ');
        // At most half full, so every probe ends soon.
        if (++kept * 2 > qsizetype(slots.size())) {
            std::vector<Slot> old(slots.size() * 2);
            old.swap(slots);
            for (const Slot &moved : old) {
                if (moved.at >= 0)
                    find(moved.hash, QStringView(words).sliced(moved.at, moved.size)) = moved;
            }
        }
    }
    return words;
}

void appendFoldedFields(QString &text, const QList<NotionField> &fields)
{
    for (const NotionField &field : fields) {
        if (!text.isEmpty())
            text.append(u' ');
        TextFolding::appendFolded(text, field.name);
        text.append(u' ');
        TextFolding::appendFolded(text, field.value);
    }
}

// By title, then position, which is the stable order by title. Only the first `ordered` are put in
// place: they are the same however many are.
QList<qsizetype> byTitle(QList<qsizetype> matches, const QList<WorkRecord> &records, qsizetype ordered)
{
    const QCollator &order = NameOrder::collator();
    const auto before = [&order, &records](qsizetype a, qsizetype b) {
        if (const int byTitle = order.compare(records.at(a).title, records.at(b).title))
            return byTitle < 0;
        return a < b;
    };
    if (ordered >= matches.size())
        std::sort(matches.begin(), matches.end(), before);
    else
        std::partial_sort(matches.begin(), matches.begin() + ordered, matches.end(), before);
    return matches;
}

} // namespace

class PageTextIndex::PageText final {
public:
    PageText(QList<NotionField> recordFields, QList<NotionField> pageFields, QString markdown)
        : m_recordFields(std::move(recordFields))
        , m_pageFields(std::move(pageFields))
        , m_markdown(std::move(markdown))
    {}

    // Whether it is made of these inputs: most are the very texts it was made of, compared at once.
    bool madeOf(const QList<NotionField> &recordFields, const QList<NotionField> &pageFields,
                const QString &markdown) const
    {
        return sameFields(m_recordFields, recordFields) && sameFields(m_pageFields, pageFields) &&
               sameText(m_markdown, markdown);
    }

    // The folded words, folded on the first call; a call while another thread folds waits for it.
    const QString &words()
    {
        std::call_once(m_folded, [this] {
            // The parts folded one after another into one buffer, as the folding of their joined text.
            qsizetype size = m_markdown.size() + 1;
            for (const QList<NotionField> *fields : {&m_recordFields, &m_pageFields}) {
                for (const NotionField &field : *fields)
                    size += field.name.size() + field.value.size() + 2;
            }
            QString folded;
            folded.reserve(size);
            appendFoldedFields(folded, m_recordFields);
            appendFoldedFields(folded, m_pageFields);
            folded.append(u' ');
            TextFolding::appendFolded(folded, m_markdown);
            m_words = distinctWords(folded);
        });
        return m_words;
    }

private:
    // Read on any thread, never changed after construction.
    const QList<NotionField> m_recordFields;
    const QList<NotionField> m_pageFields;
    const QString m_markdown;
    std::once_flag m_folded;
    QString m_words;
};

PageTextIndex::PageTextIndex(const WorkspaceModel &model, const PageContentLoader &content)
    : m_model(model)
    , m_content(content)
{}

template <typename KeyOf>
QList<qsizetype> PageTextIndex::matching(const QStringList &tokens, const QList<WorkRecord> &records,
                                         qsizetype ordered, KeyOf keyOf)
{
    ensure();
    if (m_texts.isEmpty())
        return {};

    const std::vector<QStringMatcher> matchers = SearchIndex::matchers(tokens);
    QList<qsizetype> matches;
    for (qsizetype position = 0; position < records.size(); ++position) {
        if (const std::optional<QString> key = keyOf(position); key && holdsAll(*key, matchers))
            matches.append(position);
    }
    return byTitle(std::move(matches), records, ordered);
}

// The positions of the records, other than `foundIDs`, whose current page text and properties hold
// every token, by title.
QList<qsizetype> PageTextIndex::matches(const QStringList &tokens, const QList<WorkRecord> &records,
                                        const QSet<QString> &foundIDs)
{
    return matching(tokens, records, records.size(), [&records, &foundIDs](qsizetype position) {
        const WorkRecord &record = records.at(position);
        return foundIDs.contains(record.id) ? std::nullopt : std::optional<QString>(key(record));
    });
}

QList<qsizetype> PageTextIndex::matches(const QStringList &tokens, const QList<WorkRecord> &records,
                                        const QStringList &keys, const std::vector<bool> &found,
                                        qsizetype ordered)
{
    return matching(tokens, records, ordered, [&keys, &found](qsizetype position) {
        return found[std::size_t(position)] ? std::nullopt : std::optional<QString>(keys.at(position));
    });
}

QString PageTextIndex::key(const WorkRecord &record)
{
    return collectionPageKey(record);
}

bool PageTextIndex::holdsAll(const QString &key, const std::vector<QStringMatcher> &tokens) const
{
    const auto text = m_texts.constFind(key);
    if (text == m_texts.cend())
        return false;
    const QStringView folded = (*text)->words();
    return std::all_of(tokens.cbegin(), tokens.cend(),
                       [folded](const QStringMatcher &token) { return token.indexIn(folded) >= 0; });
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
    const QHash<QString, std::shared_ptr<PageText>> &previous = m_texts;
    // The published records, read in place: nothing publishes while the texts are gathered.
    std::vector<const WorkRecord *> library;
    m_content.forEachLibraryRecord([&library](const WorkRecord &record) { library.push_back(&record); });
    // The first library record of each page in its collection, and of any collection.
    QHash<QString, qsizetype> firstInCollection;
    QHash<QString, qsizetype> firstOfPage;
    firstInCollection.reserve(qsizetype(library.size()));
    firstOfPage.reserve(qsizetype(library.size()));
    for (qsizetype index = 0; index < qsizetype(library.size()); ++index) {
        const WorkRecord &record = *library[std::size_t(index)];
        const QString inCollection = collectionPageKey(record);
        if (!firstInCollection.contains(inCollection))
            firstInCollection.insert(inCollection, index);
        const QString ofPage = NotionID(record.id).key();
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
        const auto stored = m_content.contentByID().constFind(library[std::size_t(index)]->id);
        return stored != m_content.contentByID().cend() ? &*stored : nullptr;
    };

    QHash<QString, std::shared_ptr<PageText>> texts;
    texts.reserve(firstInCollection.size());
    std::vector<std::shared_ptr<PageText>> unfolded;
    for (auto entry = firstInCollection.cbegin(); entry != firstInCollection.cend(); ++entry) {
        const WorkRecord &record = *library[std::size_t(entry.value())];
        QList<NotionField> recordFields;
        QList<NotionField> pageFields;
        QString markdown;
        // A page whose read failed and left no content shows no properties.
        if (record.properties &&
            !(m_content.contentErrors().contains(record.id) && !m_content.contentByID().contains(record.id)))
            recordFields = *record.properties;
        if (const NotionPageContent *page = content(record.id)) {
            pageFields = page->properties;
            markdown = page->markdown;
        }

        const auto before = previous.constFind(entry.key());
        if (before != previous.cend() && (*before)->madeOf(recordFields, pageFields, markdown)) {
            texts.insert(entry.key(), *before);
            continue;
        }
        auto text =
            std::make_shared<PageText>(std::move(recordFields), std::move(pageFields), std::move(markdown));
        unfolded.push_back(text);
        texts.insert(entry.key(), std::move(text));
    }
    m_texts = std::move(texts);
    if (!unfolded.empty())
        foldInBackground(std::move(unfolded));
}

void PageTextIndex::foldInBackground(std::vector<std::shared_ptr<PageText>> texts)
{
    // The texts stay alive while a worker folds them, even when the index drops them meanwhile.
    struct Batch {
        std::vector<std::shared_ptr<PageText>> texts;
        std::atomic<qsizetype> next;
    };
    const auto batch = std::make_shared<Batch>();
    batch->next = qsizetype(texts.size());
    batch->texts = std::move(texts);
    // A few workers share a large batch; a search folds from the front meanwhile.
    constexpr qsizetype textsPerWorker = 16;
    QThreadPool &pool = *QThreadPool::globalInstance();
    const qsizetype workers = std::clamp<qsizetype>(qsizetype(batch->texts.size()) / textsPerWorker, 1,
                                                    std::max(1, pool.maxThreadCount() - 1));
    for (qsizetype worker = 0; worker < workers; ++worker) {
        pool.start([batch] {
            for (qsizetype index; (index = --batch->next) >= 0;)
                batch->texts[std::size_t(index)]->words();
        });
    }
}

} // namespace Pelmora
