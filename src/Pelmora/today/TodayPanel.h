#pragma once

#include "Pelmora/controls/PelmCard.h"

#include <QString>

class QVBoxLayout;

namespace Pelmora {

class FooterLink;
class PanelTitle;
class PelmEmptyState;

// A card of the Today page: a heading, a rule, the panel's list or an empty state, then a rule
// and the footer link at the bottom however tall the card grows.
class TodayPanel : public PelmCard {
    Q_OBJECT

public:
    TodayPanel(const QString &title, const QString &kicker, const QString &footer, QWidget *parent = nullptr);

    PanelTitle *heading() const { return m_heading; }
    FooterLink *footer() const { return m_footer; }
    // Adds a widget of the panel's list part; shown while the panel is not empty.
    void addContent(QWidget *widget);
    // The empty state in place of the list, or the list back.
    void showEmpty(const QString &icon, const QString &title, const QString &detail);
    void showContent();
    // The empty state on show, if any.
    PelmEmptyState *emptyState() const { return m_empty; }

private:
    PanelTitle *m_heading;
    FooterLink *m_footer;
    QWidget *m_content;
    QVBoxLayout *m_contentLayout;
    QVBoxLayout *m_emptyLayout;
    PelmEmptyState *m_empty = nullptr;
};

} // namespace Pelmora
