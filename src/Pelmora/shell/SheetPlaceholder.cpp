/*
 * Stacks an empty-state note over a Close button in one column; the button runs the caller's
 * `close` callback, which has to be callable when the button is pressed.
 */
#include "Pelmora/shell/SheetPlaceholder.h"

#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmEmptyState.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

SheetPlaceholder::SheetPlaceholder(const QString &title, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"sheet-placeholder"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 20);
    column->setSpacing(8);
    column->addWidget(new PelmEmptyState(u"circle.dashed"_s, title, u"Not available in this build yet."_s));
    auto *closeButton = new PelmButton(PelmButtonStyle::quiet, u"Close"_s);
    closeButton->setObjectName(u"close-sheet"_s);
    QObject::connect(closeButton, &PelmButton::clicked, this, [close = std::move(close)] { close(); });
    column->addWidget(closeButton, 0, Qt::AlignRight);
    // SheetHost::focusSheet follows this proxy, so the sheet opens with the keyboard on Close.
    setFocusProxy(closeButton);
}

} // namespace Pelmora
