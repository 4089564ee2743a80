#pragma once

#include "Pelmora/model/WorkspaceArea.h"

#include <QWidget>

class QAbstractButton;

namespace Pelmora {

class PelmLabel;
class PelmSegmented;
class WorkspaceModel;
class WorkspaceSearch;

// The row above a records page's content: the search field, the List/Board choice (planning only),
// the Filter button with the number of filters in force, the record count, Clear while anything
// narrows the list, and the link to the shared source.
class RecordsToolbar final : public QWidget {
    Q_OBJECT

public:
    // What the row shows besides the search text and layout, which it reads from the model.
    struct State {
        QString count;
        bool filtered = false;
        int badge = 0;
        bool filtersShown = false;
    };

    RecordsToolbar(WorkspaceModel &model, WorkspaceArea area, QWidget *parent = nullptr);

    void show(const State &state);

    WorkspaceSearch *search() const { return m_search; }
    // Absent outside the planning area.
    PelmSegmented *layoutPicker() const { return m_layout; }
    QAbstractButton *filterButton() const { return m_filter; }
    PelmLabel *countLabel() const { return m_count; }
    QAbstractButton *clearButton() const { return m_clear; }
    QAbstractButton *sourceLink() const { return m_source; }

Q_SIGNALS:
    // The Filter button was pressed: the filters panel opens or closes.
    void filtersToggled();

private:
    WorkspaceModel &m_model;
    WorkspaceSearch *m_search;
    PelmSegmented *m_layout = nullptr;
    QAbstractButton *m_filter;
    PelmLabel *m_count;
    QAbstractButton *m_clear;
    QAbstractButton *m_source;
};

} // namespace Pelmora
