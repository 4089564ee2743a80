#pragma once

#include "PelmCore/brand/Brand.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The Notion emulator's seeded workspace (data/workspace.json) as the tests configure it.
namespace PelmTest::SeededWorkspace {

// The seeded data source of a collection key ("projects", "tasks", …).
inline QString dataSource(const QString &collection)
{
    static const QHash<QString, QString> sources{
        {QStringLiteral("projects"), QStringLiteral("2d000000-0000-4000-8000-000000000001")},
        {QStringLiteral("tasks"), QStringLiteral("2d000000-0000-4000-8000-000000000002")},
        {QStringLiteral("clients"), QStringLiteral("2d000000-0000-4000-8000-000000000003")},
        {QStringLiteral("people"), QStringLiteral("2d000000-0000-4000-8000-000000000004")},
        {QStringLiteral("meetings"), QStringLiteral("2d000000-0000-4000-8000-000000000005")},
        {QStringLiteral("decisions"), QStringLiteral("2d000000-0000-4000-8000-000000000006")},
    };
    return sources.value(collection);
}

// The seeded collections' data sources.
inline const QString projectsSource = dataSource(QStringLiteral("projects"));
inline const QString tasksSource = dataSource(QStringLiteral("tasks"));
inline const QString clientsSource = dataSource(QStringLiteral("clients"));
inline const QString peopleSource = dataSource(QStringLiteral("people"));
inline const QString meetingsSource = dataSource(QStringLiteral("meetings"));
inline const QString decisionsSource = dataSource(QStringLiteral("decisions"));

// The seeded workspace, its person Alex, the integration's bots, and its two first pages: the
// command center that links the collections and the operating playbook.
inline const QString workspace = QStringLiteral("e0e00000-0000-4000-8000-000000000001");
inline const QString alex = QStringLiteral("a1e00000-0000-4000-8000-000000000001");
inline const QString personBot = QStringLiteral("b0700000-0000-4000-8000-000000000001");
inline const QString workspaceBot = QStringLiteral("b0700000-0000-4000-8000-000000000002");
inline const QString commandCenterID = QStringLiteral("1c000000-0000-4000-8000-000000000001");
inline const QString playbookID = QStringLiteral("1c000000-0000-4000-8000-000000000002");

// The built-in brand reading exactly these collections, each from its seeded data source.
inline PelmCore::BrandConfig brand(const QStringList &collections)
{
    PelmCore::BrandConfig brand = PelmCore::BrandConfig::pelm();
    brand.notion.collections.clear();
    for (const QString &collection : collections)
        brand.notion.collections.insert(collection, {dataSource(collection), QString()});
    return brand;
}

} // namespace PelmTest::SeededWorkspace
