#pragma once

#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/controls/PelmCard.h"

#include <QDateTime>
#include <QList>

namespace Pelmora {

class FittedListView;
class PelmButton;
class PelmLabel;
class RecordListModel;
class WorkspaceModel;
class WorkspaceSourceStatus;

// One collection in the library: its name and counts, "Open source", the collection's status line,
// a message when nothing is shown, and its matching records, each opening the record's detail. A
// new query or publish updates the rows in place.
class LibrarySection final : public PelmCard {
    Q_OBJECT

public:
    LibrarySection(WorkspaceModel &model, PelmCore::PelmCollection collection, QWidget *parent = nullptr);

    PelmCore::PelmCollection collection() const { return m_collection; }
    // `all`: the collection's library records; `rows`: those among the library's matches, in their
    // order.
    void showRows(const QList<PelmCore::WorkRecord> &all, const QList<PelmCore::WorkRecord> &rows,
                  const QDateTime &now);

    PelmLabel *counts() const { return m_counts; }
    PelmLabel *message() const { return m_message; }
    PelmButton *openSource() const { return m_openSource; }
    FittedListView *list() const { return m_list; }
    RecordListModel *rows() const { return m_rows; }

private:
    WorkspaceModel &m_model;
    const PelmCore::PelmCollection m_collection;
    PelmLabel *m_counts;
    PelmButton *m_openSource;
    WorkspaceSourceStatus *m_status;
    PelmLabel *m_message;
    RecordListModel *m_rows;
    FittedListView *m_list;
};

} // namespace Pelmora
