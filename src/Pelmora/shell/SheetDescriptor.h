#pragma once

#include "Pelmora/shell/WorkspaceView.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace Pelmora {

// One sheet the window presents, described once: what asks for it, its title and width, how its
// view is built and what dismissing it writes back. A new sheet is one more row in
// `sheetDescriptors()`.
struct SheetDescriptor {
    using Sheet = WorkspaceView::Sheet;
    using SheetState = WorkspaceView::SheetState;

    Sheet sheet;
    // The key of the request the state holds for the sheet, absent while nothing asks for it. A
    // request with another key replaces the sheet on screen with a new one.
    std::function<std::optional<QString>(const SheetState &)> request;
    // Asks for the sheet from the window; empty for the sheets that follow the model's requests.
    std::function<void(SheetState &)> open;
    // Writes the state that asked for the sheet back, so that the window takes it away.
    std::function<void(SheetState &)> dismiss;
    // The sheet's title, read while the sheet is asked for; empty where the view heads itself.
    std::function<QString(const SheetState &)> title;
    // The sheet's width; its height follows its content within the window's room.
    int width = 0;
    // Builds the view with its title and its own way out.
    std::function<QWidget *(SheetState &, const QString &title, std::function<void()> dismiss)> make;
    // What runs once the sheet has left the screen, on the next turn of the event loop; empty when
    // nothing waits for that.
    std::function<void(SheetState &)> closed;
};

// Every sheet, in the order they take precedence when several are asked for.
const QList<SheetDescriptor> &sheetDescriptors();
const SheetDescriptor &sheetDescriptor(WorkspaceView::Sheet sheet);

} // namespace Pelmora
