#pragma once

#include "support/NotionReply.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace PelmTest {

// The Notion workspace behind the emulator: users and the signed-in identity, data sources with their
// schemas and rows, standalone pages and page texts. It is seeded from a JSON fixture and changed by
// the API's writes or by a test behind the client's back; every write moves the page's
// last_edited_time. Ids are compared as Notion compares them: without hyphens, in any letter case.
class NotionWorkspaceStore final {
public:
    bool loadFile(const QString &path, QString *error);
    bool load(const QJsonObject &fixture, QString *error);

    // The users/me answer of the signed-in identity.
    QJsonObject signedInUser() const;
    QString signedIn() const { return m_signedIn; }
    bool setSignedIn(const QString &identityName);

    QList<QJsonObject> dataSources() const;
    std::optional<QJsonObject> dataSource(const QString &id) const;
    // The rows of a data source as a query serves them, in the workspace's order.
    std::optional<QList<QJsonObject>> rows(const QString &dataSourceID) const;
    // At most `count` of those rows from position `first` on.
    QList<QJsonObject> rows(const QString &dataSourceID, qsizetype first, qsizetype count) const;
    // The position of the row whose id is exactly `rowID` (as the store serves it), found without
    // reading the rows before it; absent when the data source holds no such row.
    std::optional<qsizetype> rowPosition(const QString &dataSourceID, const QString &rowID) const;
    // A page as a page read serves it.
    std::optional<QJsonObject> page(const QString &id) const;
    // A page property with its whole value, found by property id (encoded or not).
    std::optional<QJsonObject> property(const QString &pageID, const QString &propertyID) const;
    // The page_markdown object of a page; a page without a text of its own has an empty one.
    std::optional<QJsonObject> markdown(const QString &pageID) const;
    void setMarkdown(const QString &pageID, const QString &markdown, bool truncated,
                     const QStringList &unknownBlockIDs = {});

    // Writes as the API takes them: the error answer when Notion would refuse the write.
    std::optional<NotionReply> update(const QString &pageID, const QJsonObject &properties);
    std::optional<NotionReply> create(const QJsonObject &body, QJsonObject *createdPage);

    static QString normalizedID(const QString &id);

private:
    struct DataSource {
        QJsonObject object;
        QStringList rowKeys;
        // Each row key's place in rowKeys.
        QHash<QString, qsizetype> rowPositions;
    };

    const DataSource *findDataSource(const QString &id) const;

    bool loadDataSource(const QJsonObject &entry, QString *error);
    bool loadPage(const QJsonObject &entry, const QString &dataSourceKey, QString *error);
    std::optional<NotionReply> writeProperties(QJsonObject &page, const QString &dataSourceKey,
                                               const QJsonObject &properties);
    QString nextEditTime();
    QJsonObject editor() const;

    QHash<QString, QJsonObject> m_users;
    QHash<QString, QJsonObject> m_identities;
    QString m_signedIn;
    QList<DataSource> m_dataSources;
    QHash<QString, qsizetype> m_dataSourceIndex;
    QHash<QString, QJsonObject> m_pages;
    QHash<QString, QString> m_pageDataSource;
    QHash<QString, QJsonObject> m_markdown;
    QDateTime m_lastEdit;
};

} // namespace PelmTest
