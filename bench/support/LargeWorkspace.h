/*
 * Loads the emulator's fixture, swaps the pages of its tasks source for generated ones and returns
 * the changed JSON without writing it back to the file. Seven properties are added to that
 * source's schema, and the new rows fill them. Other data sources pass through as they were. It
 * gives nothing when the fixture cannot be opened.
 */
#pragma once

#include "support/NotionEmulator.h"
#include "support/SeededWorkspace.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <optional>

// The Notion emulator's seeded workspace grown to a large team's size, for benches of whole reads.
namespace PelmBench {

inline QString largeTaskID(int n)
{
    // Twelve decimal digits, zero-padded: row 42 ends in 000000000042.
    return QStringLiteral("7a5c0000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// The seeded workspace with its Tasks data source widened to 17 properties and holding `count`
// rows whose texts run to about a hundred characters.
inline std::optional<QJsonObject> largeWorkspace(int count)
{
    using namespace Qt::StringLiterals;
    QFile file(PelmTest::NotionEmulator::defaultFixturePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString sam = u"5a300000-0000-4000-8000-000000000002"_s;
    QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray sources = fixture.value(u"dataSources"_s).toArray();
    for (qsizetype index = 0; index < sources.size(); ++index) {
        // Qt's JSON values are copies, so an edit here does not reach the fixture by itself. The
        // schema goes back into the source, the source into the array and the array into the
        // fixture; leaving out one of these steps would lose the change.
        QJsonObject source = sources.at(index).toObject();
        if (source.value(u"id"_s).toString() != PelmTest::SeededWorkspace::tasksSource)
            continue;
        // Starting from the seeded schema keeps its properties; insert() replaces a property that
        // already has the same name.
        QJsonObject schema = source.value(u"properties"_s).toObject();
        schema.insert(u"Estimate"_s, QJsonObject{{u"type"_s, u"number"_s}});
        schema.insert(u"Done"_s, QJsonObject{{u"type"_s, u"checkbox"_s}});
        schema.insert(u"Link"_s, QJsonObject{{u"type"_s, u"url"_s}});
        // The rows below are tagged Delivery, which has to stay among these options.
        schema.insert(u"Tags"_s, QJsonObject{{u"type"_s, u"multi_select"_s},
                                             {u"options"_s, QJsonArray{u"Delivery"_s, u"Review"_s}}});
        schema.insert(u"Reviewer"_s, QJsonObject{{u"type"_s, u"people"_s}});
        schema.insert(u"Started"_s, QJsonObject{{u"type"_s, u"date"_s}});
        schema.insert(u"Summary"_s, QJsonObject{{u"type"_s, u"rich_text"_s}});
        source.insert(u"properties"_s, schema);
        QJsonArray pages;
        for (int n = 0; n < count; ++n) {
            // One day serves two dates. Row 30 gives 30 % 28 + 1 = 3, so it starts on 2026-05-03
            // and is due on 2026-06-03.
            const QString day = u"%1"_s.arg(n % 28 + 1, 2, 10, QLatin1Char('0'));
            // Values vary by row number: row 30 is Doing since 30 divides by three, has an
            // estimate of 30 % 13 = 4, and is done because it is even. Estimates stay within 0 to
            // 12.
            const QJsonObject properties{
                {u"Task"_s, u"Task %1: follow up on the delivery"_s.arg(n)},
                {u"Status"_s, n % 3 ? u"Next"_s : u"Doing"_s},
                {u"Priority"_s, u"P2"_s},
                {u"Assignee"_s, QJsonArray{sam}},
                {u"Due Date"_s, QString(u"2026-06-"_s + day)},
                {u"Project Relation"_s, QJsonArray{u"6b000001-0000-4000-8000-000000000001"_s}},
                {u"Client Relation"_s, QJsonArray{u"6b000003-0000-4000-8000-000000000001"_s}},
                {u"Work Type"_s, u"Task"_s},
                {u"Notes"_s,
                 u"Follow up on the delivery of item %1 with the client, and note what was agreed."_s.arg(n)},
                {u"Estimate"_s, n % 13},
                {u"Done"_s, n % 2 == 0},
                {u"Link"_s, u"https://example.com/work/%1"_s.arg(n)},
                {u"Tags"_s, QJsonArray{u"Delivery"_s}},
                {u"Reviewer"_s, QJsonArray{sam}},
                {u"Started"_s, QString(u"2026-05-"_s + day)},
                {u"Summary"_s, u"A short sentence of shared notes about the work in hand, row %1."_s.arg(n)}};
            pages.append(QJsonObject{{u"id"_s, largeTaskID(n)},
                                     {u"last_edited_time"_s, u"2026-11-02T10:01:00.000Z"_s},
                                     {u"properties"_s, properties}});
        }
        // This replaces the seeded pages rather than adding to them, so the source holds exactly
        // the generated rows, and none when the count is zero.
        source.insert(u"pages"_s, pages);
        sources.replace(index, source);
    }
    fixture.insert(u"dataSources"_s, sources);
    // Page texts of the seeded tasks would name pages no longer there.
    QJsonObject texts = fixture.value(u"markdown"_s).toObject();
    // keys() returns a list of its own, so removing entries from texts does not disturb the loop.
    for (const QString &page : texts.keys()) {
        if (page.startsWith(u"6b000002-"_s))
            texts.remove(page);
    }
    // The trimmed texts are a copy too and only take effect once put back.
    fixture.insert(u"markdown"_s, texts);
    return fixture;
}

} // namespace PelmBench
