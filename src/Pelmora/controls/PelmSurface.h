#pragma once

#include "Pelmora/design/AppearanceColor.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace Pelmora {

// A plain area of the window filled with one brand pair, resolved at paint time: the grounds of
// the sidebar column, the header, the banners and the pages. An optional 1-point rule runs along
// its top edge.
class PelmSurface : public QWidget {
    Q_OBJECT

public:
    using Color = std::function<AppearanceColor()>;

    explicit PelmSurface(Color fill, QWidget *parent = nullptr);

    void setTopRule(Color rule);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Color m_fill;
    std::optional<Color> m_topRule;
};

} // namespace Pelmora
