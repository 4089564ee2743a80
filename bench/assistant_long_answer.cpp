// A one-megabyte answer of each shape that is slowest to lay out (a run of text without a break,
// many short blocks, framed code blocks, one long table), built and laid out at the conversation's
// width as a new answer is. An answer shows only what one answer may, so each takes about a tenth
// of a second of processor time or less however long the answer is; before that bound the first
// shape took about 30 s and the third minutes.
#include "Pelmora/assistant/AssistantAnswerDocument.h"
#include "support/WidgetApplication.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace PelmCore;
using namespace Pelmora;
using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype answerSize = 1'000'000;

QString answerOf(const QString &unit)
{
    QString answer;
    answer.reserve(answerSize + unit.size());
    while (answer.size() < answerSize)
        answer += unit;
    return answer;
}

void layOut(benchmark::State &state, const QString &unit)
{
    PelmBench::widgetApplication();
    const QString answer = answerOf(unit);
    for (auto _ : state) {
        const auto document = AssistantAnswerDocument::build(answer, ColorScheme::light);
        document->setTextWidth(630);
        benchmark::DoNotOptimize(document->size());
    }
}

void runWithoutBreak(benchmark::State &state)
{
    layOut(state, u"<b>"_s);
}

void shortBlocks(benchmark::State &state)
{
    layOut(state, u"- item\n"_s);
}

void codeBlocks(benchmark::State &state)
{
    layOut(state, u"```\nc\n```\n"_s);
}

void longTable(benchmark::State &state)
{
    layOut(state, u"| a | b |\n|---|---|\n"_s);
}

} // namespace

BENCHMARK(runWithoutBreak)->Unit(benchmark::kMillisecond);
BENCHMARK(shortBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(codeBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(longTable)->Unit(benchmark::kMillisecond);
