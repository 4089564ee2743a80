#pragma once

class QWidget;

namespace Pelmora::PageRule {

// A 1-point rule across its row in the ink pair at 8 %.
QWidget *horizontal();

// The 1-point divider between metric tiles: ink at 12 %, 14 points clear above and below.
QWidget *metricDivider();

} // namespace Pelmora::PageRule
