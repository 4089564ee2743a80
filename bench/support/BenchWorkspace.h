#pragma once

#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/NotionIdentity.h"
#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// What the benches of the model and its pages share: made-up workspaces of thousands of records
// and a model over them that reads nothing from Notion.
namespace PelmBench {

// Alex, the person each bench's model has verified.
QString alexID();

// A distinct Notion page id for each number.
QString pageID(int index);

// The offscreen application the pages are drawn in, made on the first call with that name.
void startApplication(const char *name);

// The slowest of a bench's repetitions, reported beside their median.
double worst(const std::vector<double> &values);

// `count` active projects with the page ids from `firstIndex` on, owned by Alex when told.
QList<PelmCore::WorkRecord> projects(int count, int firstIndex, bool ownedByAlex);

// The planning pages' workspace: 5,000 work items of 100 projects owned by Alex, each item with a
// random status of `statuses`, priority, due day within twenty days before and forty after today
// and project; each tenth is a support request. With one owner it owns them all; with more, each
// item's is picked at random.
QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> planningWorkspace(
    const QStringList &statuses = {QStringLiteral("Next"), QStringLiteral("Doing"), QStringLiteral("Blocked"),
                                   QStringLiteral("Waiting"), QStringLiteral("Done")},
    const QStringList &owners = {QStringLiteral("Alex")});
// Its number of work items.
inline constexpr int planningItems = 5'000;

// The collection's records as a complete read made at `updatedAt`.
PelmCore::CollectionSnapshot snapshot(PelmCore::PelmCollection collection,
                                      const QList<PelmCore::WorkRecord> &records,
                                      const QDateTime &updatedAt = QDateTime::currentDateTime());

// Made-up words of two or three syllables, an accented letter in about one of ten when told, and
// sentences and page texts of them.
class Words final {
public:
    Words(QRandomGenerator &random, bool accents);

    QString sentence(int count);
    // Lines of twelve words until the text reaches `size` characters.
    QString pageText(int size);

private:
    QRandomGenerator &m_random;
    QStringList m_words;
};

// A home of the bench's own, where the settings and the model's caches go.
class Home final {
public:
    Home();

    // A model caching here, with Alex verified and `snapshots` published as a refresh would.
    std::unique_ptr<Pelmora::WorkspaceModel>
    model(const QHash<PelmCore::PelmCollection, PelmCore::CollectionSnapshot> &snapshots) const;

private:
    QTemporaryDir m_dir;
};

} // namespace PelmBench
