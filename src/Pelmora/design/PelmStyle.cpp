#include "Pelmora/design/PelmStyle.h"

#include <QStyleOptionMenuItem>

#include <algorithm>

namespace Pelmora {

namespace {

constexpr int minimumTarget = 24;
// Between the longest command of a menu and the shortcuts' column.
constexpr int shortcutGap = 28;
constexpr int toolTipMargin = 6;

} // namespace

PelmStyle::PelmStyle()
    : QProxyStyle()
{}

QSize PelmStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                  const QWidget *widget) const
{
    QSize contents = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem) {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (item && item->menuItemType == QStyleOptionMenuItem::Separator)
            return contents;
        contents.setHeight(std::max(contents.height(), minimumTarget));
        if (item && item->reservedShortcutWidth > 0)
            contents.rwidth() += shortcutGap;
    }
    return contents;
}

int PelmStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_ToolTipLabelFrameWidth)
        return toolTipMargin;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

} // namespace Pelmora
