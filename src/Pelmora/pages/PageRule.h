#pragma once

class QWidget;

namespace Pelmora::PageRule {

// The 1-point divider between metric tiles: ink at 12 %, 14 points clear above and below.
QWidget *metricDivider();

} // namespace Pelmora::PageRule
