#pragma once

#include "Pelmora/controls/PelmCard.h"

class QVBoxLayout;

namespace Pelmora {

class PanelTitle;
class PelmEmptyState;

// A card of the Company pulse: a heading over a list, or over an empty state while the list has
// nothing to show.
class PulseCard final : public PelmCard {
    Q_OBJECT

public:
    PulseCard(const QString &title, const QString &kicker, QWidget *list, QWidget *parent = nullptr);

    PanelTitle *heading() const { return m_heading; }
    // The empty state in place of the list, or the list back.
    void showEmpty(const QString &icon, const QString &title, const QString &detail);
    void showList();
    PelmEmptyState *emptyState() const { return m_empty; }

private:
    PanelTitle *m_heading;
    QWidget *m_list;
    QVBoxLayout *m_emptyLayout;
    PelmEmptyState *m_empty = nullptr;
};

} // namespace Pelmora
