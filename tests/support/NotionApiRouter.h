#pragma once

#include "support/NotionReply.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

namespace PelmTest {

class NotionWorkspaceStore;
struct NotionRequestRecord;

// The subset of Notion's public API v1 that the system uses, answered from the workspace store:
// users/me, search, data sources and their query, pages (read, create, update), page markdown and
// page property items. Authentication and faults are the emulator's business, not the router's.
class NotionApiRouter final {
public:
    explicit NotionApiRouter(NotionWorkspaceStore &store)
        : m_store(store)
    {}

    NotionReply route(const NotionRequestRecord &request);

    // Notion serves at most 100 results per page; a lower cap makes small fixtures page.
    void setPageSizeCap(int cap) { m_pageSizeCap = cap; }

private:
    NotionReply search(const QJsonObject &body);
    NotionReply query(const QString &dataSourceID, const QJsonObject &body);
    NotionReply page(const QString &method, const QString &pageID, const QJsonObject &body);
    NotionReply propertyItems(const QString &pageID, const QString &propertyID, const QString &query);
    // Where a page of a list answer starts and how many results it holds at most.
    struct ListWindow {
        qsizetype start = 0;
        int size = 0;
    };
    // The window a request's page size and cursor ask for, or the answer refusing either; `startOf`
    // gives the index a cursor starts at, absent when no result starts one.
    std::variant<ListWindow, NotionReply>
    listWindow(const QJsonValue &pageSize, const QString &cursor,
               const std::function<std::optional<qsizetype>(const QString &)> &startOf) const;
    // One page of a list answer over `results`; `cursorOf` names the cursor that starts at an index.
    NotionReply listPage(const QJsonArray &results, const QJsonValue &pageSize, const QString &cursor,
                         const std::function<QString(qsizetype)> &cursorOf, QJsonObject extra = {});

    NotionWorkspaceStore &m_store;
    int m_pageSizeCap = 100;
};

} // namespace PelmTest
