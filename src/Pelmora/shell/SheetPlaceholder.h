#pragma once

#include <QWidget>

#include <functional>

namespace Pelmora {

// A sheet whose own view this build does not have yet: its title, a note and "Close".
class SheetPlaceholder final : public QWidget {
    Q_OBJECT

public:
    SheetPlaceholder(const QString &title, std::function<void()> close, QWidget *parent = nullptr);
};

} // namespace Pelmora
