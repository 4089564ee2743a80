/*
 * Builds a row of four clickable count tiles on one panel and gives each an action that opens a
 * page of the workspace. A helper inside the constructor makes, names, connects and places a tile,
 * so the order of its calls is the order on screen. Counts flow the other way: show() copies
 * finished figures into the tiles and computes nothing.
 */
#include "Pelmora/today/MetricStrip.h"

#include "Pelmora/controls/PelmPanel.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/MetricTile.h"
#include "Pelmora/pages/PageRule.h"
#include "Pelmora/today/TodayFigures.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

// The tiles' actions hold a reference to the model, so it must outlive the strip.
MetricStrip::MetricStrip(WorkspaceModel &model, QWidget *parent)
    : QWidget(parent)
{
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto *panel = new PelmPanel;
    frame->addWidget(panel);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto tile = [&](const QString &id, const QString &title, const QString &icon, MetricTile::Tone tone,
                          const std::function<void()> &action) {
        auto *made = new MetricTile(title, icon, std::move(tone));
        made->setObjectName(id);
        QObject::connect(made, &MetricTile::clicked, this, action);
        // The row is empty only for the first tile, so dividers stand between tiles and not at the
        // ends: three for four tiles.
        if (row->count() > 0)
            row->addWidget(PageRule::metricDivider());
        // Equal stretch shares the width evenly among the tiles, whatever their titles.
        row->addWidget(made, 1);
        return made;
    };
    // A tile's filter is set after navigating, which clears every filter.
    m_activeProjects = tile(u"today-active-projects"_s, u"Active projects"_s, u"square.stack.3d.up"_s,
                            &PelmColor::info, [&model] { model.navigate(WorkspaceArea::projects); });
    m_openWork = tile(u"today-open-work"_s, u"Open work"_s, u"checklist"_s, &PelmColor::info,
                      [&model] { model.navigate(WorkspaceArea::plan); });
    m_blocked = tile(u"today-blocked"_s, u"Blocked"_s, u"hand.raised"_s, &PelmColor::danger, [&model] {
        model.navigate(WorkspaceArea::plan);
        model.setStatusFilter(FieldFilter::of(u"Blocked"_s));
    });
    m_overdue = tile(u"today-overdue"_s, u"Overdue"_s, u"clock"_s, &PelmColor::warn, [&model] {
        model.navigate(WorkspaceArea::plan);
        model.setDueFilter(DueFilter::overdue);
    });
}

// Hides QWidget::show() for calls made through a MetricStrip; setVisible(true) still shows the
// widget.
void MetricStrip::show(const TodayFigures &figures)
{
    m_activeProjects->setCount(figures.activeProjects);
    m_openWork->setCount(figures.openWork);
    m_blocked->setCount(figures.blocked);
    m_overdue->setCount(figures.overdue);
}

} // namespace Pelmora
