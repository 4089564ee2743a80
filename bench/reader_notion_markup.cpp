// A Notion page of 5,000 lines with 300 page and database mentions, code fences, Notion tables and
// pipe tables, headings, lists and links: the markup display, the document the reader shows it in,
// and reopening the same page through the document cache. The budgets are 200 ms for the display
// and the build together and 20 ms for a reopening.
#include "PelmCore/brand/Brand.h"
#include "PelmCore/markup/NotionMarkupDisplay.h"
#include "Pelmora/reader/NotionDocumentCache.h"
#include "Pelmora/reader/SafeNotionDocument.h"
#include "Pelmora/reader/SafeNotionMarkdown.h"
#include "support/WidgetApplication.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace PelmCore;
using namespace Pelmora;
using namespace Qt::StringLiterals;

namespace {

constexpr int lineCount = 5'000;
constexpr int mentionCount = 300;
constexpr int recordCount = 5'000;
constexpr int readerWidth = 640;

QString pageID(int index)
{
    return u"%1"_s.arg(index + 1, 32, 16, QLatin1Char('0'));
}

QList<WorkRecord> records()
{
    QList<WorkRecord> records;
    for (int index = 0; index < recordCount; ++index) {
        WorkRecord record;
        record.id = pageID(index);
        record.title = u"Record %1 [draft]"_s.arg(index);
        records.append(record);
    }
    return records;
}

// Mentions spread evenly; every 40 lines a fenced block of 8 lines, every 60 a Notion table and a
// pipe table; the rest headings, bullets, boxes, quotes and paragraphs with inline Markdown.
QString page()
{
    QStringList lines;
    int mentions = 0;
    while (lines.size() < lineCount) {
        const int at = int(lines.size());
        if (at % 40 == 39) {
            lines << u"```cpp"_s;
            for (int i = 0; i < 6; ++i)
                lines << u"    auto value = <callout>%1</callout>; // `code` **not bold**"_s.arg(i);
            lines << u"```"_s;
            continue;
        }
        if (at % 60 == 59) {
            lines << u"<table header-row=\"true\"><table-row><table-cell>Owner</table-cell>"
                     u"<table-cell>Status</table-cell></table-row></table>"_s
                  << u"| Owner | Status | Due |"_s << u"|---|---|---|"_s
                  << u"| Alex | Doing | 2026-03-12 |"_s;
            continue;
        }
        if (mentions < mentionCount && at % (lineCount / mentionCount) == 0) {
            ++mentions;
            if (mentions % 5 == 0)
                lines
                    << u"See <database url=\"https://www.notion.so/%1\" data-source-url=\"collection://x\">db</database>."_s
                           .arg(pageID(mentions * 7));
            else
                lines << u"Linked to <mention-page url=\"https://www.notion.so/%1\"/> for *context*."_s.arg(
                    pageID(mentions * 13));
            continue;
        }
        switch (at % 7) {
        case 0:
            lines << u"## Section %1"_s.arg(at);
            break;
        case 1:
            lines << u"- Bullet with **strong** text and a [link](https://example.com/%1)"_s.arg(at);
            break;
        case 2:
            lines << u"- [x] Done item %1"_s.arg(at);
            break;
        case 3:
            lines << u"> A quoted remark with `inline code`"_s;
            break;
        case 4:
            lines << QString();
            break;
        default:
            lines << u"<callout icon=\"💡\">A paragraph of ordinary words that runs a little longer than one "
                     u"line "
                     u"in the reader, with _emphasis_ and a number %1.</callout>"_s.arg(at);
        }
    }
    lines.resize(lineCount);
    return lines.join(u'\n');
}

void renderOnly(benchmark::State &state)
{
    const QString markdown = page();
    const QList<WorkRecord> loaded = records();
    for (auto _ : state)
        benchmark::DoNotOptimize(NotionMarkupDisplay::render(markdown, loaded));
}

void renderAndBuild(benchmark::State &state)
{
    PelmBench::widgetApplication();
    const QString markdown = page();
    const QList<WorkRecord> loaded = records();
    for (auto _ : state) {
        const auto document =
            SafeNotionDocument::build(NotionMarkupDisplay::render(markdown, loaded), ColorScheme::light);
        benchmark::DoNotOptimize(document->blockCount());
    }
}

// The first showing also lays the whole document out at the reader's width, for its height.
void renderBuildAndLayOut(benchmark::State &state)
{
    PelmBench::widgetApplication();
    const QString markdown = page();
    const QList<WorkRecord> loaded = records();
    for (auto _ : state) {
        const auto document =
            SafeNotionDocument::build(NotionMarkupDisplay::render(markdown, loaded), ColorScheme::light);
        document->setTextWidth(readerWidth);
        benchmark::DoNotOptimize(document->size());
    }
}

// Reopening a page shown before: the display runs again, the text's view comes from the cache with
// its document laid out at the reader's width, and draws its first screen.
void reopenThroughTheCache(benchmark::State &state)
{
    PelmBench::widgetApplication();
    const QString markdown = page();
    const QList<WorkRecord> loaded = records();
    NotionDocumentCache cache;
    QWidget reader;
    reader.resize(readerWidth, 720);
    const auto showIn = [&](std::unique_ptr<SafeNotionMarkdown> view) {
        view->setParent(&reader);
        view->setGeometry(0, 0, readerWidth, view->heightForWidth(readerWidth));
        view->show();
        return view;
    };
    cache.giveBack(showIn(cache.take(NotionMarkupDisplay::render(markdown, loaded), ColorScheme::light)));
    QImage screen(readerWidth, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::unique_ptr<SafeNotionMarkdown> view =
            showIn(cache.take(NotionMarkupDisplay::render(markdown, loaded), ColorScheme::light));
        view->render(&screen, QPoint(), QRegion(screen.rect()));
        cache.giveBack(std::move(view));
    }
}

// Hostile text of a million characters on one line: display and build, then the layout.
void hostile(benchmark::State &state, const QString &markdown)
{
    PelmBench::widgetApplication();
    const QList<WorkRecord> loaded = records();
    for (auto _ : state) {
        const auto document =
            SafeNotionDocument::build(NotionMarkupDisplay::render(markdown, loaded), ColorScheme::light);
        document->setTextWidth(readerWidth);
        benchmark::DoNotOptimize(document->size());
    }
}

} // namespace

BENCHMARK(renderOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(renderAndBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(renderBuildAndLayOut)->Unit(benchmark::kMillisecond);
BENCHMARK(reopenThroughTheCache)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostile, million_letters, QString(1'000'000, u'x'))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostile, million_words, u"word "_s.repeated(200'000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostile, million_backticks, QString(1'000'000, u'`'))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostile, tags_and_backticks, u"<callout>`` `"_s.repeated(83'000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostile, brackets, u"[<b>](*"_s.repeated(140'000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostile, lines_of_fences, u"```\n<callout>\n"_s.repeated(70'000))
    ->Unit(benchmark::kMillisecond);
