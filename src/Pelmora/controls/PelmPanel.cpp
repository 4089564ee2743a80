/*
 * Fixes a PelmCard's radius and fill, adding no behaviour.
 */
#include "Pelmora/controls/PelmPanel.h"

namespace Pelmora {

PelmPanel::PelmPanel(QWidget *parent)
    : PelmCard(parent, 14, true)
{}

} // namespace Pelmora
