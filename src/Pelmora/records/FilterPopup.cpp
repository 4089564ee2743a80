/*
 * Gives a filter panel its popup window, its place under a button and the helpers that build and
 * refill its menus. A subclass fills its menus in sync, which popUp runs before it measures and
 * places the panel. With the helpers here, each item carries its filter value as item data:
 * fillMenu stores it and filterAt reads it back. Hiding the panel ends in the closed signal.
 */
#include "Pelmora/records/FilterPopup.h"

#include "Pelmora/controls/OptionPicker.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace Pelmora {

FilterPopup::FilterPopup(int width, QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setFixedWidth(width);
}

void FilterPopup::popUp(const QWidget &anchor)
{
    // The order matters: sync may change what the panel holds, and adjustSize has to measure the
    // result.
    sync();
    adjustSize();
    QPoint at = anchor.mapToGlobal(QPoint(0, anchor.height() + 6));
    // Under its button, reaching right; near the window's right edge it ends where the button ends,
    // so it stays over the window it belongs to.
    const QWidget &window = *anchor.window();
    const int windowRight = window.mapToGlobal(QPoint(window.width(), 0)).x();
    // With a panel 440 wide, a button from 900 to 1000 and a window ending at 1200, 900 + 440
    // passes the edge, so the panel starts at 1000 - 440 = 560.
    if (at.x() + width() > windowRight)
        at.setX(anchor.mapToGlobal(QPoint(anchor.width(), 0)).x() - width());
    if (const QScreen *screen = anchor.screen()) {
        const QRect room = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // forbids; a panel wider than the screen starts at its left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
    }
    move(at);
    show();
}

void FilterPopup::fillMenu(QComboBox &menu, const QStringList &texts, const QVariantList &values,
                           const QVariant &current)
{
    // Clearing, adding and selecting would each report an index change without this.
    const QSignalBlocker quiet(&menu);
    bool same = menu.count() == texts.size();
    // `values` needs an entry for each text, as both are read at the same index.
    for (int index = 0; same && index < menu.count(); ++index)
        same = menu.itemText(index) == texts.at(index) && menu.itemData(index) == values.at(index);
    if (!same) {
        menu.clear();
        for (qsizetype index = 0; index < texts.size(); ++index)
            menu.addItem(texts.at(index), values.at(index));
    }
    // indexOf gives -1 for a missing value, which the menu takes as no choice.
    menu.setCurrentIndex(int(values.indexOf(current)));
}

void FilterPopup::fillMenu(QComboBox &menu, const QList<FieldFilter> &filters, FieldFilter::Field field,
                           const FieldFilter &current)
{
    QStringList texts;
    QVariantList values;
    for (const FieldFilter &filter : filters) {
        texts.append(filter.title(field));
        values.append(QVariant::fromValue(filter));
    }
    fillMenu(menu, texts, values, QVariant::fromValue(current));
}

FieldFilter FilterPopup::filterAt(const QComboBox &menu, int index)
{
    // An index outside the menu, such as -1, gives a default-constructed filter.
    return menu.itemData(index).value<FieldFilter>();
}

QGridLayout *FilterPopup::menuGrid()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

QComboBox *FilterPopup::addMenu(QGridLayout &grid, const QString &title, const QString &identifier, int index,
                                int length)
{
    auto *cell = new QVBoxLayout;
    cell->setSpacing(4);
    cell->addWidget(new PelmLabel(title, PelmFont::sans(10.5, QFont::Medium), &BrandColors::muted));
    auto *menu = new OptionPicker;
    menu->setObjectName(identifier);
    menu->setAccessibleName(title);
    menu->setMinimumContentsLength(length);
    cell->addWidget(menu);
    // Cells fill row by row: index 2 lands in row 1, column 0.
    grid.addLayout(cell, index / 2, index % 2);
    return menu;
}

void FilterPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), BrandColors::ground().resolved(*this));
    painter.setPen(BrandColors::ink().opacity(0.2).resolved(*this));
    // Half a pixel inwards, the one-pixel line stays whole inside the panel instead of being cut
    // at its edge.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void FilterPopup::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

} // namespace Pelmora
