// One keystroke in the Notion library's search field: the page works its matching rows, shared
// pages, counts and collection sections out again over 5,000 loaded records, 1,000 of them with a
// 10 KB page text the search looks into. The aim is under 100 ms.
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/notion/NotionTransport.h"
#include "Pelmora/library/NotionLibraryView.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/ModelListsState.h"

#include <QApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <iterator>
#include <memory>

using namespace PelmCore;
using namespace Pelmora;

namespace {

constexpr int recordCount = 5'000;
constexpr int pageCount = 1'000;
constexpr int pageSize = 10'000;

// The model reads nothing from Notion here.
class NoTransport final : public NotionTransport {
public:
    QCoro::Task<Result<QByteArray, PelmDataError>> run(QStringList, std::optional<QByteArray>) const override
    {
        co_return Result<QByteArray, PelmDataError>(QByteArray());
    }
};

QApplication &application()
{
    static int argc = 1;
    static char name[] = "pelm_bench_model_library_search";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

QString pageID(int index)
{
    return QStringLiteral("%1").arg(index + 1, 32, 16, QLatin1Char('0'));
}

struct Fixture {
    QTemporaryDir home;
    std::unique_ptr<WorkspaceModel> model;
    std::unique_ptr<NotionLibraryView> page;

    Fixture()
    {
        application();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        QRandomGenerator random(20261217);
        static const char *const syllables[] = {"ka", "re", "mi",  "to",  "lun", "sa", "ver", "dor", "pi",
                                                "an", "ex", "por", "tal", "bu",  "ne", "or",  "gi",  "fen"};
        QStringList words;
        for (int i = 0; i < 400; ++i) {
            QString word;
            for (int part = 0, parts = 2 + random.bounded(2); part < parts; ++part)
                word += QString::fromUtf8(syllables[random.bounded(int(std::size(syllables)))]);
            words.append(word);
        }
        const auto sentence = [&](int count) {
            QStringList picked;
            for (int i = 0; i < count; ++i)
                picked.append(words.at(random.bounded(int(words.size()))));
            return picked.join(QLatin1Char(' '));
        };

        const QString ownerID = QStringLiteral("11111111-2222-3333-4444-555555555555");
        CollectionSnapshot tasks;
        tasks.collection = PelmCollection::tasks;
        QHash<QString, NotionPageContent> content;
        for (int index = 0; index < recordCount; ++index) {
            WorkRecord record;
            record.id = pageID(index);
            record.collection = PelmCollection::tasks;
            record.title = sentence(4);
            record.status = QStringLiteral("Next");
            record.owners = {QStringLiteral("Alex")};
            record.ownerIDs = {ownerID};
            record.summary = sentence(20);
            record.properties =
                QList<NotionField>{{QStringLiteral("Area"), sentence(2), QStringLiteral("select")}};
            tasks.records.append(record);
            if (index % (recordCount / pageCount) == 0) {
                QString text;
                while (text.size() < pageSize)
                    text += sentence(12) + QLatin1Char('\n');
                content.insert(
                    record.id,
                    NotionPageContent{
                        record.id, record.title, text, {}, QDateTime::currentDateTimeUtc(), true, {}});
            }
        }
        tasks.updatedAt = QDateTime::currentDateTimeUtc();
        tasks.complete = true;

        NotionService service(std::make_shared<const NoTransport>(), false);
        model = std::make_unique<WorkspaceModel>(std::move(service), home.filePath(QStringLiteral("cache")),
                                                 QStringList());
        ModelListsState::setIdentity(*model, NotionIdentity::fromID(ownerID, QStringLiteral("Alex")));
        ModelListsState::setSnapshots(*model, {{PelmCollection::tasks, tasks}});
        ModelListsState::setCurrentCollections(*model, {PelmCollection::tasks});
        ModelListsState::setContent(*model, content);
        page = std::make_unique<NotionLibraryView>(*model);
        page->resize(1000, 800);
    }
};

Fixture &fixture()
{
    static Fixture built;
    return built;
}

// Types a phrase one letter at a time, then clears the field: each iteration is one keystroke.
void BM_LibraryKeystrokeTyping(benchmark::State &state)
{
    NotionLibraryView &page = *fixture().page;
    const QString phrase = QStringLiteral("kare mito dorpi");
    qsizetype typed = 0;
    for (auto _ : state) {
        typed = typed == phrase.size() ? 0 : typed + 1;
        page.setQuery(phrase.first(typed));
    }
    page.setQuery(QString());
}
BENCHMARK(BM_LibraryKeystrokeTyping)->Unit(benchmark::kMillisecond);

// The worst keystroke: a word found nowhere, so every page text is read to its end.
void BM_LibraryKeystrokeNowhere(benchmark::State &state)
{
    NotionLibraryView &page = *fixture().page;
    bool second = false;
    for (auto _ : state) {
        page.setQuery(second ? QStringLiteral("zqxv") : QStringLiteral("zqxw"));
        second = !second;
    }
    page.setQuery(QString());
}
BENCHMARK(BM_LibraryKeystrokeNowhere)->Unit(benchmark::kMillisecond);

// Clearing the field: every one of the 5,000 rows is listed again.
void BM_LibraryKeystrokeClear(benchmark::State &state)
{
    NotionLibraryView &page = *fixture().page;
    bool cleared = false;
    for (auto _ : state) {
        page.setQuery(cleared ? QStringLiteral("ka") : QString());
        cleared = !cleared;
    }
    page.setQuery(QString());
}
BENCHMARK(BM_LibraryKeystrokeClear)->Unit(benchmark::kMillisecond);

} // namespace
