/*
 * Generates made-up records and publishes them into a model whose transport does no input or
 * output. Items and projects draw their ids from one numbering, and planningWorkspace links them
 * before wrapping each list as a complete snapshot. A fixed seed repeats the same picks on every
 * run, while due dates follow the current day. A Home has to exist before its model and outlive
 * it, since it owns the directory the model caches in. Pages that are drawn also need
 * startApplication called first.
 */
#include "support/BenchWorkspace.h"

#include "PelmCore/notion/NotionService.h"
#include "PelmCore/notion/NotionTransport.h"
#include "support/ModelListsState.h"

#include <QApplication>
#include <QByteArray>
#include <QDate>

#include <algorithm>
#include <iterator>

using namespace PelmCore;

namespace PelmBench {

namespace {

// The model reads nothing from Notion here.
class NoTransport final : public NotionTransport {
public:
    QCoro::Task<Result<QByteArray, PelmDataError>> run(QStringList, std::optional<QByteArray>) const override
    {
        // An empty answer counts as a success here, not as an error.
        co_return Result<QByteArray, PelmDataError>(QByteArray());
    }
};

} // namespace

QString alexID()
{
    return QStringLiteral("11111111-2222-3333-4444-555555555555");
}

QString pageID(int index)
{
    // The number is one more than the index, in hexadecimal padded to 32 digits: index 0 ends in
    // 01 and index 15 in 10. The shift keeps index 0 from giving an id of zeros alone.
    return QStringLiteral("%1").arg(index + 1, 32, 16, QLatin1Char('0'));
}

void startApplication(const char *name)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The name is copied into static storage because QApplication goes on using argv after this
    // call returns. Later calls keep the first name and the first application.
    static QByteArray program(name);
    static int argc = 1;
    static char *argv[] = {program.data(), nullptr};
    // Kept until the process ends, never destroyed: Qt's own global state made after it (the list of
    // input devices among it) would be gone before a static application's destructor ran, and that
    // destructor then crashed the bench at exit.
    static QApplication *const application = new QApplication(argc, argv);
    Q_UNUSED(application);
}

double worst(const std::vector<double> &values)
{
    // The list must hold at least one value, as the end iterator of an empty one cannot be read.
    return *std::max_element(values.begin(), values.end());
}

QList<WorkRecord> projects(int count, int firstIndex, bool ownedByAlex)
{
    QList<WorkRecord> records;
    for (int index = 0; index < count; ++index) {
        WorkRecord record;
        // Only the id is shifted by firstIndex; titles count from zero. With firstIndex 5,000 the
        // first project has pageID(5000) and is titled Project 0.
        record.id = pageID(firstIndex + index);
        record.collection = PelmCollection::projects;
        record.title = QStringLiteral("Project %1").arg(index);
        record.status = QStringLiteral("Active");
        if (ownedByAlex) {
            record.owners = {QStringLiteral("Alex")};
            record.ownerIDs = {alexID()};
        }
        records.append(record);
    }
    return records;
}

QHash<PelmCollection, CollectionSnapshot> planningWorkspace(const QStringList &statuses,
                                                            const QStringList &owners)
{
    constexpr int projectCount = 100;
    // Every pick below comes from this one sequence, so adding, removing or reordering a draw
    // changes the records after it and makes timings hard to compare with earlier ones.
    QRandomGenerator random(20260311);
    const QDate today = QDate::currentDate();
    // Items take indexes 0 to 4,999, so the projects start at 5,000 and no id is used twice.
    const QList<WorkRecord> projectRecords = projects(projectCount, planningItems, true);
    QList<WorkRecord> records;
    for (int index = 0; index < planningItems; ++index) {
        WorkRecord record;
        record.id = pageID(index);
        record.collection = PelmCollection::tasks;
        record.title = QStringLiteral("Work item %1 of the quarter's delivery plan").arg(index);
        // The upper bound is exclusive, so each index is valid, but the list of statuses must not
        // be empty.
        record.status = statuses.at(random.bounded(int(statuses.size())));
        record.priority = QStringLiteral("P%1").arg(random.bounded(4));
        // A single owner is taken without a draw, so the same seed gives other due dates and
        // projects when several owners are passed.
        record.owners = {owners.size() == 1 ? owners.first() : owners.at(random.bounded(int(owners.size())))};
        record.ownerIDs = {alexID()};
        // The offset runs from -20 to 39 days, the upper bound being excluded.
        record.dueDate = today.addDays(random.bounded(-20, 40)).toString(Qt::ISODate);
        record.projectIDs = {projectRecords.at(random.bounded(projectCount)).id};
        if (index % 10 == 0)
            record.workType = QStringLiteral("Support");
        records.append(record);
    }
    return {{PelmCollection::tasks, snapshot(PelmCollection::tasks, records)},
            {PelmCollection::projects, snapshot(PelmCollection::projects, projectRecords)}};
}

CollectionSnapshot snapshot(PelmCollection collection, const QList<WorkRecord> &records,
                            const QDateTime &updatedAt)
{
    CollectionSnapshot snapshot;
    snapshot.collection = collection;
    snapshot.records = records;
    snapshot.updatedAt = updatedAt;
    snapshot.complete = true;
    return snapshot;
}

// The 400 words are drawn once, here. The generator is held by reference, so it must outlive this
// object, and sentences continue its sequence where the vocabulary left off.
Words::Words(QRandomGenerator &random, bool accents)
    : m_random(random)
{
    static const char *const syllables[] = {"ka", "re", "mi",  "to",  "lun", "sa", "ver", "dor", "pi",
                                            "an", "ex", "por", "tal", "bu",  "ne", "or",  "gi",  "fen"};
    for (int i = 0; i < 400; ++i) {
        QString word;
        // The number of parts is drawn once, as the loop starts, and is 2 or 3.
        for (int part = 0, parts = 2 + random.bounded(2); part < parts; ++part)
            word += QString::fromUtf8(syllables[random.bounded(int(std::size(syllables)))]);
        // Without accents the test stops before drawing, so the two settings give different words
        // from the same seed.
        if (accents && random.bounded(10) == 0)
            word.insert(random.bounded(int(word.size())), QStringLiteral("é"));
        m_words.append(word);
    }
}

QString Words::sentence(int count)
{
    QStringList picked;
    for (int i = 0; i < count; ++i)
        picked.append(m_words.at(m_random.bounded(int(m_words.size()))));
    return picked.join(QLatin1Char(' '));
}

QString Words::pageText(int size)
{
    QString text;
    // Whole lines are added until the size is reached, so the text can run past it by part of a
    // line; a size of zero gives an empty text.
    while (text.size() < size)
        text += sentence(12) + QLatin1Char('\n');
    return text;
}

Home::Home()
{
    // The variable belongs to the whole process, so a second Home redirects the settings of
    // everything that reads it afterwards.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
}

std::unique_ptr<Pelmora::WorkspaceModel>
Home::model(const QHash<PelmCollection, CollectionSnapshot> &snapshots) const
{
    NotionService service(std::make_shared<const NoTransport>(), false);
    auto model = std::make_unique<Pelmora::WorkspaceModel>(
        std::move(service), m_dir.filePath(QStringLiteral("cache")), QStringList());
    // The identity is set first, so Alex is already known when the snapshots are published.
    Pelmora::ModelListsState::setIdentity(*model, NotionIdentity::fromID(alexID(), QStringLiteral("Alex")));
    Pelmora::ModelListsState::setSnapshots(*model, snapshots);
    return model;
}

} // namespace PelmBench
