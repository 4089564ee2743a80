/*
 * Checks how collections are tied to Notion data sources: a first guess from the source titles,
 * the label of a choice, whether the choices can be saved, and the binding that is written. A
 * mapping goes from a collection key to a source id, so several collections may share one source.
 * The guess ignores which collections are enabled, while saving and binding depend on it and need
 * an id that is among the loaded sources. The numbered sources made by the helper let a test name
 * a source by its position.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/settings/DataSourceMapping.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// Sources titled in the order given, ids "s0", "s1", …; database ids end in the source's index.
QList<NotionDataSource> sourcesTitled(const QStringList &titles)
{
    QList<NotionDataSource> sources;
    for (qsizetype index = 0; index < titles.size(); ++index) {
        const QString number = QString::number(index);
        // Source and database ids carry the same number, so a result can be traced to its source:
        // index 1 gives "s1" and "database-1".
        sources.append({u"s"_s + number, u"database-"_s + number, titles.at(index), std::nullopt});
    }
    return sources;
}

// The smallest set of enabled collections used here, and also the expected answer of required()
// for all collections.
const QList<PelmCollection> requiredFour{PelmCollection::projects, PelmCollection::tasks,
                                         PelmCollection::clients, PelmCollection::people};

// Adds one optional collection to a copy, leaving the shared list as it is for the other tests.
QList<PelmCollection> withMeetingsEnabled()
{
    QList<PelmCollection> enabled = requiredFour;
    enabled.append(PelmCollection::meetings);
    return enabled;
}

} // namespace

class DataSourceMappingTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and data row, also after a failed one, so a
    // brand set in one cannot reach the next.
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void autoMapFollowsTheKeywordTable_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<DataSourceMapping::Mapping>("expected");

        // "Project tasks" matches both rows and comes first, so s0 serves both. The better looking
        // "Projects" at s1 is left unused, because the search stops at the first match.
        QTest::newRow("the first source in list order serves every row it matches")
            << QStringList{u"Project tasks"_s, u"Projects"_s}
            << DataSourceMapping::Mapping{{u"projects"_s, u"s0"_s}, {u"tasks"_s, u"s0"_s}};
        QTest::newRow("one keyword of each row")
            << QStringList{u"Clients"_s, u"Team directory"_s, u"Calls"_s,     u"ADRs"_s,
                           u"Docs"_s,    u"Wiki"_s,           u"Work Items"_s}
            << DataSourceMapping::Mapping{{u"clients"_s, u"s0"_s},   {u"people"_s, u"s1"_s},
                                          {u"meetings"_s, u"s2"_s},  {u"decisions"_s, u"s3"_s},
                                          {u"documents"_s, u"s4"_s}, {u"knowledge"_s, u"s5"_s},
                                          {u"tasks"_s, u"s6"_s}};
        // One title with two keywords fills two rows; a source is not used up by its first match.
        QTest::newRow("knowledge is tried before documents")
            << QStringList{u"Docs wiki"_s}
            << DataSourceMapping::Mapping{{u"knowledge"_s, u"s0"_s}, {u"documents"_s, u"s0"_s}};
        // A collection without a match has no key at all, so the expected mapping is empty rather
        // than full of blank ids.
        QTest::newRow("no keyword, migration and finance are never guessed")
            << QStringList{u"Migration"_s, u"Finance"_s, u"Roadmap"_s} << DataSourceMapping::Mapping{};
        // autoMap gets the sources and nothing else, so it cannot know what is switched off; the
        // later steps sort that out.
        QTest::newRow("a switched-off collection is guessed all the same")
            << QStringList{u"Weekly meeting"_s} << DataSourceMapping::Mapping{{u"meetings"_s, u"s0"_s}};
    }

    void autoMapFollowsTheKeywordTable()
    {
        QFETCH(QStringList, titles);
        QFETCH(DataSourceMapping::Mapping, expected);
        QCOMPARE(DataSourceMapping::autoMap(sourcesTitled(titles)), expected);
    }

    void optionLabelEndsInTheDatabaseID_data()
    {
        QTest::addColumn<QString>("databaseID");
        QTest::addColumn<QString>("label");

        // The tail of the database id tells apart sources that share a title.
        QTest::newRow("last four characters") << u"2d3e00000000400080000000000e9f3c"_s << u"Tasks · 9f3c"_s;
        // With three characters there are no four to take, so the id must appear whole and without
        // padding.
        QTest::newRow("a shorter id whole") << u"9f3"_s << u"Tasks · 9f3"_s;
    }

    void optionLabelEndsInTheDatabaseID()
    {
        QFETCH(QString, databaseID);
        QFETCH(QString, label);
        QCOMPARE(DataSourceMapping::optionLabel({u"id"_s, databaseID, u"Tasks"_s, std::nullopt}), label);
    }

    void requiredMarksTheFourAlwaysReadCollections()
    {
        // Walks all collections, so one that is added later must answer false here unless it also
        // joins requiredFour.
        for (const PelmCollection collection : PelmCollection::allCases())
            QCOMPARE(DataSourceMapping::required(collection), requiredFour.contains(collection));
    }

    void canSaveNeedsEveryEnabledCollectionOnALoadedSource_data()
    {
        QTest::addColumn<QList<PelmCollection>>("enabled");
        QTest::addColumn<int>("sourceCount");
        QTest::addColumn<DataSourceMapping::Mapping>("mapping");
        QTest::addColumn<bool>("expected");

        // Four collections on two sources: sharing a source does not stop a save.
        const DataSourceMapping::Mapping four{
            {u"projects"_s, u"s0"_s}, {u"tasks"_s, u"s1"_s}, {u"clients"_s, u"s0"_s}, {u"people"_s, u"s1"_s}};
        DataSourceMapping::Mapping withMeetings = four;
        withMeetings.insert(u"meetings"_s, u"s1"_s);
        DataSourceMapping::Mapping stale = four;
        // Inserting under an existing key replaces its value, so "people" now points to an id that
        // no source has.
        stale.insert(u"people"_s, u"gone"_s);

        QTest::newRow("all four mapped") << requiredFour << 2 << four << true;
        QTest::newRow("keys of switched-off collections are ignored")
            << requiredFour << 2 << withMeetings << true;
        QTest::newRow("an enabled optional collection unmapped")
            << withMeetingsEnabled() << 2 << four << false;
        QTest::newRow("an enabled optional collection mapped")
            << withMeetingsEnabled() << 2 << withMeetings << true;
        QTest::newRow("a choice the load did not return") << requiredFour << 2 << stale << false;
        // The mapping is complete, but with no sources loaded none of its ids can be confirmed, so
        // saving is refused.
        QTest::newRow("nothing loaded") << requiredFour << 0 << four << false;
    }

    void canSaveNeedsEveryEnabledCollectionOnALoadedSource()
    {
        QFETCH(QList<PelmCollection>, enabled);
        QFETCH(int, sourceCount);
        QFETCH(DataSourceMapping::Mapping, mapping);
        QFETCH(bool, expected);
        // Takes the first sourceCount of two sources. The table must stay within 0 to 2, since
        // first() requires a length inside the list.
        const QList<NotionDataSource> sources = sourcesTitled({u"A"_s, u"B"_s}).first(sourceCount);
        QCOMPARE(DataSourceMapping::canSave(enabled, sources, mapping), expected);
    }

    void bindingCarriesExactlyTheEnabledCollections()
    {
        const QList<NotionDataSource> sources = sourcesTitled({u"Projects"_s, u"Tasks"_s});
        // Meetings is mapped here but not enabled below, so it must be missing from the saved
        // collections.
        const DataSourceMapping::Mapping mapping{{u"projects"_s, u"s0"_s},
                                                 {u"tasks"_s, u"s1"_s},
                                                 {u"clients"_s, u"s0"_s},
                                                 {u"people"_s, u"s1"_s},
                                                 {u"meetings"_s, u"s1"_s}};
        // A fixed time in UTC, so the stored value can be compared exactly.
        const QDateTime savedAt(QDate(2026, 3, 4), QTime(9, 30), Qt::UTC);

        const auto named = DataSourceMapping::binding(requiredFour, sources, mapping, u"Acme HQ"_s, savedAt);
        // The check must come before the first use of the result: a refused binding holds an error
        // and no value to read.
        QVERIFY(named);
        QCOMPARE(named->schemaVersion, 1);
        QCOMPARE(named->workspaceName, u"Acme HQ"_s);
        QCOMPARE(named->collections.keys(),
                 (QStringList{u"clients"_s, u"people"_s, u"projects"_s, u"tasks"_s}));
        // The mapping holds just the source id; the database id has to be looked up in the loaded
        // source, here s1 with "database-1".
        QCOMPARE(named->collections.value(u"tasks"_s), (BrandCollectionConfig{u"s1"_s, u"database-1"_s}));
        QVERIFY(named->workspacePages.isEmpty());
        QCOMPARE(named->savedAt, savedAt);
        // What is written reads back the same.
        QCOMPARE(WorkspaceBinding::fromJson(named->toJson()), *named);

        const auto unnamed = DataSourceMapping::binding(requiredFour, sources, mapping, QString(), savedAt);
        QVERIFY(unnamed);
        // An empty name is stored as no name, not as empty text.
        QCOMPARE(unnamed->workspaceName, std::nullopt);
    }

    void bindingNamesTheFirstCollectionWithoutAUsableChoice()
    {
        const QList<NotionDataSource> sources = sourcesTitled({u"Projects"_s});
        // The four required collections all point to s0, which is loaded. Meetings has a choice
        // too, but its id is not among the sources, which counts the same as having none.
        const DataSourceMapping::Mapping mapping{{u"projects"_s, u"s0"_s},
                                                 {u"tasks"_s, u"s0"_s},
                                                 {u"clients"_s, u"s0"_s},
                                                 {u"people"_s, u"s0"_s},
                                                 {u"meetings"_s, u"elsewhere"_s}};
        const auto binding = DataSourceMapping::binding(withMeetingsEnabled(), sources, mapping, QString(),
                                                        QDateTime::currentDateTimeUtc());
        QVERIFY(!binding);
        // The error uses the collection's display name, "Meetings", and not its key "meetings".
        QCOMPARE(binding.error(), u"Choose a data source for Meetings."_s);
    }
};

PELM_TEST_CLASS(DataSourceMappingTests)

#include "DataSourceMappingTests.moc"
