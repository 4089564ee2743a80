#pragma once

#include "PelmCore/meetings/MeetingPrep.h"
#include "PelmCore/planning/PersonalWorkspace.h"
#include "PelmCore/planning/WorkFocus.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/FieldFilter.h"
#include "Pelmora/model/SupportQueue.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class QDateTime;
class QTimeZone;

namespace Pelmora {

class PageContentLoader;
class PageTextIndex;
class WorkspaceModel;

// The derived record lists, filters and search over the model's published state and the loaded
// page texts. Read-only: each read gives what recomputing from the current state would give, and
// what it keeps between reads is dropped as soon as an input changes. The model makes it before any
// view exists, so it hears of each change before any view reads the lists again.
class WorkspaceLists final : public QObject {
    Q_OBJECT

public:
    WorkspaceLists(const WorkspaceModel &model, const PageContentLoader &content, QObject *parent = nullptr);
    ~WorkspaceLists() override;

    // How a record without status is shown in a list, and one without owners: as the filters that
    // select them are named.
    static QString unspecified() { return FieldFilter::without().title(FieldFilter::Field::status); }
    static QString unassigned() { return FieldFilter::without().title(FieldFilter::Field::owner); }

    // Which loaded records concern the verified identity; empty for every scope without one.
    PelmCore::PersonalWorkspace personalWorkspace() const;
    // Snapshot records unfiltered; tasks without the machine-readable records.
    QList<PelmCore::WorkRecord> projects() const;
    QList<PelmCore::WorkRecord> clients() const;
    QList<PelmCore::WorkRecord> tasks() const;
    // Every enabled collection's records, machine-readable ones left out, whatever the scope.
    QList<PelmCore::WorkRecord> assistantRecords() const;
    // The current scope's records.
    QList<PelmCore::WorkRecord> workspaceTasks() const;
    QList<PelmCore::WorkRecord> activeTasks() const;
    QList<PelmCore::WorkRecord> blocked() const;
    QList<PelmCore::WorkRecord> overdue() const;
    QList<PelmCore::WorkRecord> activeProjects() const;
    QList<PelmCore::WorkRecord> support() const;
    QList<PelmCore::WorkRecord> openSupport() const;
    // Meetings, decisions, knowledge, documents and clients, where enabled.
    QList<PelmCore::WorkRecord> contextRecords() const;
    // The current area's records: its collection's, or the support requests in the support area.
    QList<PelmCore::WorkRecord> sourceRecords() const;
    // `sourceRecords` narrowed by queue, focus, filters and search, in priority order.
    QList<PelmCore::WorkRecord> visibleRecords() const;
    // The support requests of `queue` after the filters and the search, whatever the area.
    QList<PelmCore::WorkRecord> filteredSupport(SupportQueue queue) const;
    // Each queue's `filteredSupport` count, from one pass over the requests.
    QHash<SupportQueue, qsizetype> supportCounts() const;
    bool hasActiveFilters() const;
    // `hasActiveFilters` without the queue and the focus.
    bool hasSupportFilters() const;
    // The filter menus' choices: the owner names sorted by plain text, and the statuses so sorted,
    // followed by the choice of records without one when there are such records.
    QStringList sourceOwners() const;
    QList<FieldFilter> sourceStatuses() const;
    // Enabled collections without a complete snapshot.
    int unavailableSources() const;
    // The records' own-field matches in search rank, then those found only in their current page
    // text and properties, by title. A blank query finds nothing.
    QList<PelmCore::WorkRecord> searchRecords(const QString &query,
                                              const QList<PelmCore::WorkRecord> &records) const;
    // The first `limit` of what `searchRecords` finds in the personal workspace's records in the
    // current scope, and how many it finds, on search texts kept until those records, the identity
    // or the scope change: the finder searches on every keystroke and shows the first few.
    struct FoundRecords {
        QList<PelmCore::WorkRecord> first;
        qsizetype count = 0;
    };
    FoundRecords searchWorkspace(const QString &query, qsizetype limit) const;
    // The linked projects' and clients' titles, joined with " · ".
    QString contextNames(const PelmCore::WorkRecord &record) const;
    // The `memberNames` key of the verified identity, as stored.
    std::optional<QString> currentPersonID() const;
    PelmCore::MeetingPrep meetingPrep(const QStringList &projectIDs, const QStringList &clientIDs) const;
    QString identityName() const;
    QString workspaceTitle() const;

Q_SIGNALS:
    // The records the lists are made from changed: another read, account or scope.
    void recordsChanged();
    // The page texts and properties the search looks into changed.
    void pageTextsChanged();

private:
    // The page texts' inputs changed: they are gathered again on the next search or within a second.
    void pageTextsOutdated();

    struct SearchTexts;
    struct Ranking;
    struct Narrowing;
    struct WorkspaceSearch;
    struct ListCache;
    const PelmCore::PersonalWorkspace &personal() const;
    // The current scope's records of every collection.
    QList<PelmCore::WorkRecord> scopeRecords() const;
    // The support requests, or else the current area's records in the scope, in priority order.
    const Ranking &ranking(bool supportRequests, const QString &day, const QDateTime &now,
                           const QTimeZone &zone) const;
    Narrowing &narrowed(Narrowing &narrowing, bool supportRequests, std::optional<PelmCore::WorkFocus> focus,
                        const QDateTime &now, const QTimeZone &zone) const;
    // `texts` of `records`, made on their first search.
    const SearchTexts &indexed(SearchTexts &texts, const QList<PelmCore::WorkRecord> &records) const;
    QList<qsizetype> searched(Narrowing &narrowing) const;
    QList<PelmCore::WorkRecord> searchedWithRepeatedIDs(const Narrowing &narrowing,
                                                        std::optional<SupportQueue> queue,
                                                        const QDateTime &now, const QTimeZone &zone) const;

    const WorkspaceModel &m_model;
    const PageContentLoader &m_content;
    // What the lists and their search keep between reads; reads fill them, so they are not part of
    // their constness.
    std::unique_ptr<ListCache> m_cache;
    std::unique_ptr<PageTextIndex> m_pageTexts;
    // Gathers changed page texts a moment after the first change, for every change made meanwhile.
    QTimer m_gatherTimer;
};

} // namespace Pelmora
