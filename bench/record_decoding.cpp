// A refresh reads every row of every collection; the tasks collection is the largest. The rows go
// through the whole read (the helper's JSON text parsed, checked and decoded page by page) with a
// transport that answers at once, so the figure is the app's own cost, without the helper's.
#include "PelmCore/brand/Brand.h"
#include "PelmCore/notion/NotionService.h"
#include "PelmCore/notion/NotionTransport.h"

#include <QByteArrayList>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <optional>
#include <utility>

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

const QString tasksSource = u"7d1e0c52-3f4a-4b8e-9c2d-5a6b7c8d9e0f"_s;

QString uuid(int kind, int n)
{
    return u"%1-0000-4000-8000-%2"_s.arg(kind, 8, 16, QLatin1Char('0')).arg(n, 12, 16, QLatin1Char('0'));
}

QJsonArray richText(const QString &text)
{
    return {QJsonObject{{u"type"_s, u"text"_s},
                        {u"text"_s, QJsonObject{{u"content"_s, text}, {u"link"_s, QJsonValue()}}},
                        {u"plain_text"_s, text},
                        {u"href"_s, QJsonValue()}}};
}

QJsonObject property(const QString &type, const QJsonValue &value)
{
    return {{u"id"_s, QString(u"%3A"_s + type.left(3))}, {u"type"_s, type}, {type, value}};
}

QJsonArray relation(const QStringList &ids)
{
    QJsonArray items;
    for (const QString &id : ids)
        items.append(QJsonObject{{u"id"_s, id}});
    return items;
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// One task row as `ntn datasources query --json` prints it: fifteen properties of the kinds a
// tasks collection holds, with notes of a few sentences. Notion lists a page's properties in the
// schema's order, not by name, so the text is put together by hand (Qt would sort the keys).
QByteArray taskRow(int n)
{
    static const QStringList statuses{u"Not started"_s, u"In progress"_s, u"Blocked"_s, u"Done"_s};
    static const QStringList people{u"Ana Lindqvist"_s, u"Bo Marsh"_s, u"Chen Wu"_s};
    QJsonObject person{{u"object"_s, u"user"_s}, {u"id"_s, uuid(0xa, n % 3)}, {u"name"_s, people[n % 3]}};
    const QList<std::pair<QString, QJsonObject>> properties{
        {u"Task"_s, property(u"title"_s, richText(u"Prepare the quarterly review pack %1"_s.arg(n)))},
        {u"Status"_s, property(u"status"_s, QJsonObject{{u"id"_s, u"s%1"_s.arg(n % 4)},
                                                        {u"name"_s, statuses[n % 4]},
                                                        {u"color"_s, u"blue"_s}})},
        {u"Priority"_s, property(u"select"_s, QJsonObject{{u"name"_s, n % 2 ? u"High"_s : u"Normal"_s}})},
        {u"Work Type"_s, property(u"select"_s, QJsonObject{{u"name"_s, u"Delivery"_s}})},
        {u"Assignee"_s, property(u"people"_s, QJsonArray{person})},
        {u"Due Date"_s,
         property(u"date"_s, QJsonObject{{u"start"_s, u"2026-%1-%2"_s.arg(n % 12 + 1, 2, 10, QLatin1Char('0'))
                                                          .arg(n % 28 + 1, 2, 10, QLatin1Char('0'))},
                                         {u"end"_s, QJsonValue()},
                                         {u"time_zone"_s, QJsonValue()}})},
        {u"Notes"_s, property(u"rich_text"_s,
                              richText(u"Collect the figures from finance, check them against the plan and "
                                       "write the summary for the partners before the review meeting. "
                                       "Item %1 follows the usual checklist."_s.arg(n)))},
        {u"Project Relation"_s, property(u"relation"_s, relation({uuid(0xb, n % 40)}))},
        {u"Client Relation"_s, property(u"relation"_s, relation({uuid(0xc, n % 15)}))},
        {u"Meeting"_s, property(u"relation"_s, relation(n % 5 ? QStringList() : QStringList{uuid(0xd, n)}))},
        {u"Tags"_s, property(u"multi_select"_s, QJsonArray{QJsonObject{{u"name"_s, u"finance"_s}},
                                                           QJsonObject{{u"name"_s, u"review"_s}}})},
        {u"Estimate"_s, property(u"number"_s, 1.5 + n % 8)},
        {u"Reference"_s, property(u"url"_s, u"https://docs.example.com/review/%1"_s.arg(n))},
        {u"Created"_s, property(u"created_time"_s, u"2026-01-05T09:00:00.000Z"_s)},
        {u"ID"_s, property(u"unique_id"_s, QJsonObject{{u"prefix"_s, u"TASK"_s}, {u"number"_s, n}})},
    };
    QByteArrayList members;
    for (const auto &[name, value] : properties)
        members.append('"' + name.toUtf8() + "\":" + compact(value));
    const QString id = uuid(0xe, n);
    QByteArray row = compact(
        {{u"object"_s, u"page"_s},
         {u"id"_s, id},
         {u"created_time"_s, u"2026-01-05T09:00:00.000Z"_s},
         {u"last_edited_time"_s, u"2026-02-11T16:42:00.000Z"_s},
         {u"parent"_s, QJsonObject{{u"type"_s, u"data_source_id"_s}, {u"data_source_id"_s, tasksSource}}},
         {u"archived"_s, false},
         {u"url"_s, u"https://www.notion.so/Prepare-the-review-%1"_s.arg(QString(id).remove(u'-'))}});
    row.chop(1);
    return row + ",\"properties\":{" + members.join(',') + "}}";
}

// Resident memory in kilobytes as /proc/self/status gives it: "VmRSS" now, "VmHWM" at its peak.
long statusKilobytes(QByteArrayView field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field) && line.at(field.size()) == ':')
            return line.mid(field.size() + 1).trimmed().split(' ').constFirst().toLong();
    }
    return 0;
}

// Hands freed memory back and restarts the peak, so the next peak is the read's own.
void resetPeak()
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// The helper's answers by cursor, handed back without a child process or an event-loop turn.
class PagedTransport final : public NotionTransport {
public:
    explicit PagedTransport(QHash<QString, QByteArray> pages)
        : m_pages(std::move(pages))
    {}

    QCoro::Task<Result<QByteArray, PelmDataError>> run(QStringList arguments,
                                                       std::optional<QByteArray>) const override
    {
        const qsizetype cursorAt = arguments.indexOf(QStringLiteral("--start-cursor"));
        co_return m_pages.value(cursorAt < 0 ? QString() : arguments.at(cursorAt + 1));
    }

private:
    QHash<QString, QByteArray> m_pages;
};

QHash<QString, QByteArray> tasksPages()
{
    constexpr int pageCount = 100;
    QHash<QString, QByteArray> pages;
    for (int page = 0; page < pageCount; ++page) {
        QByteArrayList rows;
        for (int row = 0; row < 100; ++row)
            rows.append(taskRow(page * 100 + row));
        QJsonObject answer{{u"object"_s, u"list"_s}, {u"has_more"_s, page + 1 < pageCount}};
        if (page + 1 < pageCount)
            answer.insert(u"next_cursor"_s, u"cursor-%1"_s.arg(page + 1));
        QByteArray text = compact(answer);
        text.chop(1);
        pages.insert(page == 0 ? QString() : u"cursor-%1"_s.arg(page),
                     text + ",\"results\":[" + rows.join(',') + "]}");
    }
    return pages;
}

// Runs the read to its end: its pages are decoded on worker threads, whose ends reach the read
// through the event loop.
CollectionSnapshot fetchTasks(const NotionService &service)
{
    return QCoro::waitFor(service.fetch(PelmCollection::tasks));
}

void readTasksCollection(benchmark::State &state)
{
    int argc = 1;
    char name[] = "record_decoding";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    BrandConfig brand = BrandConfig::pelm();
    brand.notion.collections.insert(u"tasks"_s, {tasksSource, QString()});
    Brand::use(brand);
    const NotionService service(std::make_shared<const PagedTransport>(tasksPages()), false);

    resetPeak();
    const long before = statusKilobytes("VmRSS");
    const CollectionSnapshot first = fetchTasks(service);
    const long after = statusKilobytes("VmHWM");
    if (!first.complete || first.records.size() != 10'000) {
        state.SkipWithError(qPrintable(first.error.value_or(u"the read was incomplete"_s)));
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fetchTasks(service));
    state.counters["rows"] = 10'000;
    state.counters["extraPeakMB"] = static_cast<double>(after - before) / 1024.0;
}

} // namespace

BENCHMARK(readTasksCollection)->Unit(benchmark::kMillisecond);
