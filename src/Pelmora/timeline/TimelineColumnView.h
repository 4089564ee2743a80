#pragma once

#include "Pelmora/timeline/TimelineRules.h"

#include <QHash>
#include <QWidget>

namespace Pelmora {

class PelmLabel;
class TimelineCardList;
class TimelineCardModel;
class WorkspaceModel;
struct TimelineColumn;

// One column of the timeline, 270 points wide and as tall as its cards: the title (in the danger
// tone for overdue work), the subtitle and the count over the cards, or "Clear" when it holds none.
class TimelineColumnView final : public QWidget {
    Q_OBJECT

public:
    TimelineColumnView(WorkspaceModel &model, bool overdue, QWidget *parent = nullptr);

    // The column's texts and cards with the projects' linked work; the cards' model updates in place.
    void setColumn(const TimelineColumn &column, const QHash<QString, LinkedProgress> &progress);

    QString title() const;
    QString subtitle() const;
    QString count() const;
    bool isClear() const;
    TimelineCardList *cards() const { return m_cards; }
    TimelineCardModel *cardModel() const { return m_cardModel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class ClearBox;

    bool m_overdue;
    PelmLabel *m_title;
    PelmLabel *m_subtitle;
    PelmLabel *m_count;
    TimelineCardModel *m_cardModel;
    TimelineCardList *m_cards;
    ClearBox *m_clear;
};

} // namespace Pelmora
