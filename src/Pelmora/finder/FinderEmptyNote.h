#pragma once

#include "PelmCore/planning/WorkspaceScope.h"

#include <QWidget>

namespace Pelmora {

class PelmButton;

// Shown under the list when a search finds no record: says so for the scope and offers the team
// workspace (unless it is the scope already) and the whole library.
class FinderEmptyNote final : public QWidget {
    Q_OBJECT

public:
    explicit FinderEmptyNote(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setScope(PelmCore::WorkspaceScope scope);

    PelmButton &searchTeamButton() const { return *m_searchTeam; }
    PelmButton &browseAllButton() const { return *m_browseAll; }

Q_SIGNALS:
    void searchTeamRequested();
    void browseAllRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    PelmButton *m_searchTeam;
    PelmButton *m_browseAll;
};

} // namespace Pelmora
