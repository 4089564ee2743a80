#pragma once

#include "PelmCore/planning/WorkspaceScope.h"

#include <QWidget>

namespace Pelmora {

class ElidedLabel;
class PelmButton;

// Shown under the list when a search finds no record: says so for the scope and offers the team
// workspace (unless it is the scope already) and the whole library.
class FinderEmptyNote final : public QWidget {
    Q_OBJECT

public:
    explicit FinderEmptyNote(QWidget *parent = nullptr);

    QString text() const;
    void setScope(PelmCore::WorkspaceScope scope);

    PelmButton &searchTeamButton() const { return *m_searchTeam; }
    PelmButton &browseAllButton() const { return *m_browseAll; }

Q_SIGNALS:
    void searchTeamRequested();
    void browseAllRequested();

private:
    ElidedLabel *m_note;
    PelmButton *m_searchTeam;
    PelmButton *m_browseAll;
};

} // namespace Pelmora
