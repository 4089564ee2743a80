#pragma once

#include "PelmCore/records/PelmCollection.h"

#include <QHash>
#include <QList>
#include <QString>

namespace PelmCore {

struct WorkRecord;

// The middle of a record's searched text, folded: its status, collection, owners and the titles of
// its linked projects and clients, one after another with a space between. The one-off search and
// the kept index both fold it, so a record is found the same way in either.
class SearchedDetails final {
public:
    // `projects` and `clients` only turn linked ids into titles; the first record of an id counts.
    SearchedDetails(const QList<WorkRecord> &projects, const QList<WorkRecord> &clients);

    void append(QString &text, const WorkRecord &record);

private:
    QHash<QString, QString> m_projectTitles;
    QHash<QString, QString> m_clientTitles;
    // Each collection's name, folded the first time a record of it comes.
    QHash<PelmCollection, QString> m_collections;
};

} // namespace PelmCore
