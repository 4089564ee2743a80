// A conversation of 200 messages, every answer with a heading, a list, a table, a code block and
// inline marks: the conversation list's first paint, one answer appended and painted, and one
// scroll step painted once every row is laid out. The budgets are 100 ms for the first paint and
// 16 ms for an appended answer.
#include "PelmCore/assistant/AssistantMessage.h"
#include "Pelmora/assistant/AssistantConversationView.h"
#include "Pelmora/assistant/AssistantMessageList.h"
#include "support/WidgetApplication.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

using namespace PelmCore;
using namespace Pelmora;
using namespace Qt::StringLiterals;

namespace {

// Questions and answers together, half of each, so it has to stay even or conversation() comes out
// one short. appendAnswer numbers its new answers from here.
constexpr int messageCount = 200;
constexpr QSize viewSize{900, 600};

// One arg call fills each %1 with the same number, so answer(7) has "Status 7", "release-7" and
// "--build 7", and a different index gives a different text.
QString answer(int index)
{
    return u"## Status %1\n\nThe **launch** is *on track*; see [the plan](https://example.com/plan/%1) and "
           u"`release-%1`.\n\n- Website copy is late\n- Two invoices wait for approval\n1. Call Ana\n2. Send "
           u"the "
           u"update\n\n| Project | Status | Due |\n|---|---|---|\n| Launch %1 | Active | 2026-12-20 |\n"
           u"| Migration | Blocked | 2027-01-10 |\n| Support desk | Planned | 2027-02-01 |\n\n```bash\n"
           u"./deploy --target staging --build %1\n```\n> Verify before acting."_s.arg(index);
}

QList<AssistantMessage> conversation()
{
    QList<AssistantMessage> messages;
    for (int i = 0; i < messageCount / 2; ++i) {
        messages.append(
            AssistantMessage::make(AssistantMessage::Role::user, u"What changed in project %1?"_s.arg(i)));
        messages.append(AssistantMessage::make(AssistantMessage::Role::assistant, answer(i)));
    }
    return messages;
}

// Renders straight into an image in memory, so the painting happens inside the call and not at
// some later paint event. Allocating the image counts towards the measured time.
void paint(QWidget &viewport)
{
    QImage image(viewport.size(), QImage::Format_ARGB32_Premultiplied);
    viewport.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

// The messages are made before the timed loop, while the list and the view are built and destroyed
// inside it. No events are processed between show and paint, so work left to the event loop stays
// out of the figure.
void firstPaint(benchmark::State &state)
{
    PelmBench::widgetApplication();
    const QList<AssistantMessage> messages = conversation();
    for (auto _ : state) {
        AssistantMessageList list;
        list.setMessages(messages);
        AssistantConversationView view(list, [](const QString &) {});
        view.resize(viewSize);
        view.show();
        paint(*view.viewport());
    }
}

void appendAnswer(benchmark::State &state)
{
    PelmBench::widgetApplication();
    QList<AssistantMessage> messages = conversation();
    AssistantMessageList list;
    list.setMessages(messages);
    AssistantConversationView view(list, [](const QString &) {});
    view.resize(viewSize);
    view.show();
    // Every row laid out, as after the list has settled.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    int next = messageCount;
    for (auto _ : state) {
        // Making the answer is timed too, and the conversation keeps growing: the first pass
        // paints with 201 messages, the tenth with 210.
        messages.append(AssistantMessage::make(AssistantMessage::Role::assistant, answer(next++)));
        list.setMessages(messages);
        // Anything the new answer posted to the event loop runs before the paint, so its cost is
        // counted.
        QCoreApplication::processEvents();
        paint(*view.viewport());
    }
}

void scrollStep(benchmark::State &state)
{
    PelmBench::widgetApplication();
    AssistantMessageList list;
    list.setMessages(conversation());
    AssistantConversationView view(list, [](const QString &) {});
    view.resize(viewSize);
    view.show();
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    QScrollBar *bar = view.verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        // With a maximum of 1,000 the position climbs by 40 to 960, then 1,000 % 1,000 takes it
        // back to 0. The lower bound of 1 avoids a division by zero when there is nothing to
        // scroll.
        position = (position + 40) % std::max(1, bar->maximum());
        bar->setValue(position);
        paint(*view.viewport());
    }
}

} // namespace

BENCHMARK(firstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(appendAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(scrollStep)->Unit(benchmark::kMillisecond);
