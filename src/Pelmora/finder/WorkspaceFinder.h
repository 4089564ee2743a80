#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/finder/FinderResults.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace Pelmora {

class FinderContextLine;
class FinderEmptyNote;
class FinderResultList;
class FinderSearchField;
class WorkspaceModel;

// The keyboard-first jump sheet's content: a search field over the matching areas and the matching
// records of the current scope. The arrows move the highlight, Return opens it. The window's sheet
// host builds one for each presentation, closes it on `closeRequested` or Escape, and opens a
// chosen record's detail once the sheet has gone.
class WorkspaceFinder final : public QWidget {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 760;

    WorkspaceFinder(WorkspaceModel &model, std::function<void(const PelmCore::WorkRecord &)> openRecord,
                    QWidget *parent = nullptr);

    const QString &query() const { return m_query; }
    // The search field's text: the highlight goes to the first result.
    void setQuery(const QString &query);
    // The result ids of the listed areas, then of the listed records.
    const QStringList &resultIDs() const { return m_results.resultIDs; }
    // The highlighted result's id.
    const std::optional<QString> &selection() const;
    // Moves the highlight by `delta` rows without wrapping around; with nothing highlighted the
    // down arrow takes the first result and the up arrow the last.
    void moveSelection(int delta);
    // Opens the highlighted result, if any, and asks to close.
    void activateSelection();

Q_SIGNALS:
    // An area or a record was opened, or the whole library asked for: the sheet closes.
    void closeRequested();
    // An area was opened; the sheet's close follows.
    void areaOpened();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void resultsChanged();
    // Derives the results again; gives whether their ids changed.
    bool rederive();
    void setSelection(const std::optional<QString> &resultID);
    void selectFirst();
    void open(int position);
    void openArea(WorkspaceArea area);

    WorkspaceModel &m_model;
    std::function<void(const PelmCore::WorkRecord &)> m_openRecord;
    QString m_query;
    FinderResults m_results;
    bool m_appeared = false;

    FinderSearchField *m_field;
    FinderContextLine *m_context;
    FinderResultList *m_list;
    FinderEmptyNote *m_emptyNote;
};

} // namespace Pelmora
