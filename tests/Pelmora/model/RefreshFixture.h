#pragma once

#include "PelmCore/brand/Brand.h"
#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/TaskWaiter.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>

// What the refresh tests share: the four collections every brand enables, and ways to wait for
// a refresh and to look at what it left on disk.
namespace PelmTest::RefreshFixture {

// Projects, tasks, clients and people: the collections that need no brand feature.
inline PelmCore::BrandConfig coreBrand()
{
    PelmCore::BrandConfig brand = PelmCore::BrandConfig::pelm();
    brand.features = PelmCore::BrandFeatures();
    return brand;
}

inline QString connectedMessage()
{
    return QStringLiteral("Connected to ") + PelmCore::Brand::current().companyName +
           QStringLiteral(" \u00B7 your Notion permissions apply");
}

inline QString attentionMessage()
{
    return QStringLiteral("Some sources need attention. Open their status below for details.");
}

inline QString accountChangedMessage()
{
    return QStringLiteral("Notion account changed. Refresh to load this account's shared records.");
}

// The reason every source shows when the helper cannot reach Notion.
inline const QString notConnectedReason = QStringLiteral(
    "Notion is not connected. Check your internet connection, finish Notion sign-in, or approve "
    "the Notion helper's system keyring prompt, then refresh.");

// Runs one refresh to its end; false when it is still running after awaitTask's timeout.
inline bool refreshed(Pelmora::WorkspaceModel &model, int timeoutMilliseconds = 60000)
{
    return awaitTask(finished(model.refresh()), timeoutMilliseconds).has_value();
}

inline QStringList titles(const QList<PelmCore::WorkRecord> &records)
{
    QStringList titles;
    for (const PelmCore::WorkRecord &record : records)
        titles.append(record.title);
    return titles;
}

inline QStringList titlesOf(const Pelmora::WorkspaceModel &model, PelmCore::PelmCollection collection)
{
    return titles(model.snapshots().value(collection).records);
}

// Every file under `folder` (relative path -> bytes), to show what a refresh wrote or left alone.
inline QHash<QString, QByteArray> filesUnder(const QString &folder)
{
    QHash<QString, QByteArray> files;
    const QDir root(folder);
    const QStringList paths =
        root.entryList(QStringList(QStringLiteral("*")), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &path : paths) {
        QFile file(root.filePath(path));
        if (file.open(QIODevice::ReadOnly))
            files.insert(path, file.readAll());
    }
    const QStringList folders = root.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &child : folders) {
        const QHash<QString, QByteArray> inner = filesUnder(root.filePath(child));
        for (auto it = inner.cbegin(); it != inner.cend(); ++it)
            files.insert(child + QLatin1Char('/') + it.key(), it.value());
    }
    return files;
}

} // namespace PelmTest::RefreshFixture
