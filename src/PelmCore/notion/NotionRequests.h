#pragma once

#include "PelmCore/records/PelmCollection.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The helper's argument lists and request bodies the service's reads and writes share. They are
// built outside the coroutines: GCC cannot take string literals' static data into a coroutine frame.
namespace PelmCore::NotionRequests {

// GET of one page.
QStringList pageArguments(const QString &pageID);
// PATCH of one page's properties, and its body.
QStringList patchArguments(const QString &pageID);
QByteArray updateBody(const QJsonObject &properties);
// POST of a new page into `collection`'s data source, and its body.
QStringList createArguments();
QByteArray createBody(PelmCollection collection, const QJsonObject &properties);
// Ids as Notion returns them: order and repeats carry no meaning, and an id read back in
// another form than it was written in is the same id.
bool sameIDs(const QStringList &left, const QStringList &right);

} // namespace PelmCore::NotionRequests
