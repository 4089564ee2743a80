#pragma once

#include "PelmCore/records/PelmCollection.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace PelmCore {

// What the forms and the write checks need to know of one collection's data source.
struct CollectionSchema {
    PelmCollection collection;
    // Select property name -> its option names, in Notion's order.
    QMap<QString, QStringList> options;
    // Property name -> Notion property type ("title", "status", "date", …).
    QMap<QString, QString> properties;

    friend bool operator==(const CollectionSchema &, const CollectionSchema &) = default;
};

} // namespace PelmCore
