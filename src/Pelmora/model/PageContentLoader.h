#pragma once

#include "PelmCore/notion/IdentityCheck.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/records/NotionIdentity.h"
#include "PelmCore/records/NotionPageContent.h"
#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/WorkRecord.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace Pelmora {

class ModelHost;

// The page texts of the library and the shared workspace pages: restored from the offline copy,
// fetched one page at a time after a refresh, and the library lookups that say which text a page
// shows. Every stop raises the run's generation, so a stopped run's late results are dropped; a run
// also drops what arrives once the verified account is another. A library record whose offline copy
// is provably still Notion's text is not fetched again, and a write pauses the run between pages.
class PageContentLoader final : public QObject {
    Q_OBJECT

public:
    explicit PageContentLoader(ModelHost &host, QObject *parent = nullptr);

    // The loaded texts and errors by page id, and which texts this run fetched.
    const QHash<QString, PelmCore::NotionPageContent> &contentByID() const { return m_contentByID; }
    const QHash<QString, QString> &contentErrors() const { return m_contentErrors; }
    const QSet<QString> &currentContentIDs() const { return m_currentContentIDs; }
    bool contentLoading() const { return m_contentLoading; }
    int contentCompleted() const { return m_contentCompleted; }
    int contentTotal() const { return m_contentTotal; }

    // The records whose Notion data is current for the verified account: the team view of the
    // enabled collections a refresh fetched for it that are still fresh. Empty without an account.
    QList<PelmCore::WorkRecord> libraryRecords() const;
    // Calls `visit` with each library record in library order, without copying any; the records
    // are the published ones, unchanged until the next publish.
    void forEachLibraryRecord(const std::function<void(const PelmCore::WorkRecord &)> &visit) const;
    // The library records of one collection, in library order.
    QList<PelmCore::WorkRecord> libraryRows(PelmCore::PelmCollection collection) const;
    // The first library record of the record's collection that is the same page.
    std::optional<PelmCore::WorkRecord> currentLibraryRecord(const PelmCore::WorkRecord &record) const;
    // Whether the library holds this very record, every field equal: otherwise it is last-known.
    bool hasCurrentLibraryRecord(const PelmCore::WorkRecord &record) const;
    // A shared workspace page's text only while this run fetched it; a library record's text,
    // fetched or restored. Nothing without a verified account.
    std::optional<PelmCore::NotionPageContent> content(const QString &pageID) const;
    // Whether `content` gives text that this run fetched from Notion.
    bool contentIsCurrent(const QString &pageID) const;
    std::optional<QString> contentError(const QString &pageID) const;
    // The library record's own properties; none while its page failed and has no text.
    QList<PelmCore::NotionField> visibleNamedProperties(const PelmCore::WorkRecord &record) const;
    // The clock the library's freshness is judged by; the system clock unless a test sets one.
    void setLibraryClock(std::function<QDateTime()> clock) { m_libraryClock = std::move(clock); }
    QDateTime libraryNow() const;

    // Loading, started only by the model's refresh, stopped by it and paused by the writes.
    // Reads the cached texts of the library off the GUI thread; they show once read, unless loading
    // was stopped or the account changed meanwhile. Text already there is never replaced.
    QCoro::Task<> restoreCachedContent(PelmCore::NotionIdentity identity);
    // Fetches every shared page and library record, from a later turn of the event loop. A library
    // record whose restored copy was read after its last edit, as the refresh's read lists it, counts
    // as fetched without a read.
    void startContentLoading(const PelmCore::NotionIdentity &identity);
    // Drops any run and which texts count as fetched by it.
    void stopContentLoading();
    // A write goes first: the page being read finishes and is applied as usual, but no other page
    // starts until the resume, which goes on with the run's next page while the run is still
    // current. A stop or a change of account meanwhile ends the run as ever.
    void pauseContentLoading();
    void resumeContentLoading();
    // Raised by every stop.
    int generation() const { return m_generation; }
    // Stops loading and drops the texts and their errors.
    void dropContent();
    // Drops the texts, their errors and which are current, leaving any run to find itself stale.
    void forgetContent();
    // A write changed the record: its text shown may be older than the record until it is read
    // again, which a run still going does at its end.
    void recordWritten(const QString &recordID);
    // The preview's texts, all current and complete.
    void showPreview(QHash<QString, PelmCore::NotionPageContent> content);

    // For tests and benchmarks, which load no pages: texts and errors as a finished run leaves
    // them.
    void setContentForTests(QHash<QString, PelmCore::NotionPageContent> content);
    void setContentErrorsForTests(QHash<QString, QString> errors);

Q_SIGNALS:
    void pagesChanged();
    void pageErrorsChanged();
    void currentPagesChanged();
    void loadingChanged();
    // The count of finished pages or of the run's pages changed.
    void progressChanged();

private:
    // One page a run reads.
    struct Target {
        QString pageID;
        PelmCore::NotionPageSource source;
        // A library record's last edit as the refresh's collection read listed it, and when that
        // read was made; absent for a shared page and for a page that must be read whatever its copy.
        std::optional<QString> listedLastEditedAt;
        std::optional<QDateTime> listedAt;
    };
    // The state of the run of one generation, which a write may add to and a pause may leave.
    struct Run {
        PelmCore::NotionIdentity identity;
        int generation = 0;
        QList<Target> targets;
        // The first target not yet begun.
        qsizetype next = 0;
        // The target before `next` is being read, and whether a write changed its page meanwhile.
        bool reading = false;
        bool readingWritten = false;
        // Left at a page boundary by a pause, to be gone on with by the resume.
        bool parked = false;
        // The check that ended the last page read, while nothing else has come between.
        std::optional<PelmCore::IdentityCheck> lastCheck;
    };

    std::optional<PelmCore::WorkRecord> currentLibraryRecord(const QString &pageID) const;
    // What `content` gives for a page that is the shared page `workspacePage`, else (with
    // `workspacePage` absent) the library's `record`.
    const PelmCore::NotionPageContent *shownContent(const std::optional<QString> &workspacePage,
                                                    const std::optional<PelmCore::WorkRecord> &record) const;
    // Reads the targets of the run of `generation` from its next one, until they are done, the run
    // is no longer current, or a pause leaves it parked.
    QCoro::Task<> loadContent(int generation);
    // The targets from the run's next one on whose copies are proven current, done as one step.
    void takeProvenTargets();
    // The account check after a failed page did not confirm the run's account.
    QCoro::Task<> accountLost(PelmCore::NotionIdentityStatus status);
    bool runIsCurrent(int generation) const;
    void endRun(int generation);
    void countCompleted(int pages);

    // Sets a field and announces it through `signal`, only when the value really changes.
    template <typename T, typename U>
    void assign(T &member, U &&value, void (PageContentLoader::*signal)())
    {
        if (member == value)
            return;
        member = std::forward<U>(value);
        Q_EMIT(this->*signal)();
    }
    // Sets, adds or removes one entry in place and announces it, only when that really changes:
    // a run over thousands of pages does the same small work for each page.
    template <typename Value>
    void insert(QHash<QString, Value> &member, const QString &key, const Value &value,
                void (PageContentLoader::*signal)())
    {
        const auto found = member.constFind(key);
        if (found != member.cend() && *found == value)
            return;
        member.insert(key, value);
        Q_EMIT(this->*signal)();
    }
    void insert(QSet<QString> &member, const QString &key, void (PageContentLoader::*signal)())
    {
        if (member.contains(key))
            return;
        member.insert(key);
        Q_EMIT(this->*signal)();
    }
    template <typename Container>
    void remove(Container &member, const QString &key, void (PageContentLoader::*signal)())
    {
        if (member.remove(key))
            Q_EMIT(this->*signal)();
    }

    ModelHost &m_host;
    QHash<QString, PelmCore::NotionPageContent> m_contentByID;
    QHash<QString, QString> m_contentErrors;
    QSet<QString> m_currentContentIDs;
    bool m_contentLoading = false;
    int m_contentCompleted = 0;
    int m_contentTotal = 0;
    int m_generation = 0;
    std::optional<Run> m_run;
    bool m_paused = false;
    // Raised by every pause: a read that saw one pass keeps no identity check for the next.
    quint64 m_pauses = 0;
    std::function<QDateTime()> m_libraryClock;
};

} // namespace Pelmora
