#pragma once

#include "PelmCore/notion/NotionService.h"
#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/NotionIdentity.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/PageClock.h"
#include "support/FakeNotionTransport.h"
#include "support/ModelListsState.h"
#include "support/UserFolders.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>

// What the page tests build on: a model over the preview dataset or over chosen snapshots, and a
// clock pinned to one moment, time zone and locale.
namespace PelmTest::PageFixture {

inline const QString alexID = QStringLiteral("11111111-2222-3333-4444-555555555555");

// 10 March 2026, 09:30 in Berlin; written in US English.
inline Pelmora::PageClock pinnedClock()
{
    Pelmora::PageClock clock;
    const QTimeZone zone("Europe/Berlin");
    const QDateTime moment(QDate(2026, 3, 10), QTime(9, 30), zone);
    clock.now = [moment] { return moment; };
    clock.zone = zone;
    clock.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return clock;
}

inline PelmCore::WorkRecord record(PelmCore::PelmCollection collection, const QString &id,
                                   const QString &title)
{
    PelmCore::WorkRecord record;
    record.id = id;
    record.collection = collection;
    record.title = title;
    return record;
}

// An open work item owned by Alex.
inline PelmCore::WorkRecord task(const QString &id, const QString &title)
{
    PelmCore::WorkRecord made = record(PelmCore::PelmCollection::tasks, id, title);
    made.status = QStringLiteral("Next");
    made.owners = {QStringLiteral("Alex")};
    made.ownerIDs = {alexID};
    return made;
}

// A complete snapshot read at `updatedAt`.
inline PelmCore::CollectionSnapshot snapshot(PelmCore::PelmCollection collection,
                                             const QList<PelmCore::WorkRecord> &records,
                                             const QDateTime &updatedAt)
{
    PelmCore::CollectionSnapshot snapshot;
    snapshot.collection = collection;
    snapshot.records = records;
    snapshot.updatedAt = updatedAt;
    snapshot.complete = true;
    return snapshot;
}

// A model in its own folders; settings and data stay inside the fixture's folder.
struct Model {
    QTemporaryDir folder;
    ScopedUserFolders folders{folder};
    std::unique_ptr<Pelmora::WorkspaceModel> model;

    // `transport`: the helper's answers, none when absent.
    explicit Model(const QStringList &arguments = {}, std::shared_ptr<const FakeNotionTransport> transport =
                                                          std::make_shared<FakeNotionTransport>())
    {
        PelmCore::NotionService service(std::move(transport), false);
        model = std::make_unique<Pelmora::WorkspaceModel>(
            std::move(service), folder.filePath(QStringLiteral("cache")), arguments);
    }

    // Preview mode with its synthetic workspace loaded, as `--demo` starts.
    static std::unique_ptr<Model> preview()
    {
        auto made = std::make_unique<Model>(QStringList{QStringLiteral("--demo")});
        made->model->loadDemo(std::nullopt);
        return made;
    }

    // Alex verified, with exactly these snapshots.
    void load(const QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> &snapshots)
    {
        Pelmora::ModelListsState::setIdentity(
            *model, PelmCore::NotionIdentity::fromID(alexID, QStringLiteral("Alex")));
        Pelmora::ModelListsState::setSnapshots(*model, snapshots);
    }
};

} // namespace PelmTest::PageFixture
