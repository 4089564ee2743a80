#pragma once

#include "Pelmora/model/FieldFilter.h"

#include <QFrame>
#include <QList>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QGridLayout;

namespace Pelmora {

// A filter panel shown as a popup under the button that opens it: menus over the model's filters,
// each under its title in a grid of two even columns, on the ground with a faint outline. It
// closes on a click outside it or Escape. A menu writes the model only when the person picks an
// item; refilling its items never writes anything back. The records pages' and the support
// desk's filter panels are made of it.
class FilterPopup : public QFrame {
    Q_OBJECT

public:
    // Items and choices again from the model.
    virtual void sync() = 0;
    // Opens under `anchor`, its leading edge on the anchor's, kept on the anchor's screen.
    void popUp(const QWidget &anchor);

    // Puts the items (`texts`, each standing for the filter value at its place in `values`) in the
    // menu when they changed and shows the one standing for `current`, reporting nothing: a value
    // the items lack leaves the menu without a choice rather than changing the filter.
    static void fillMenu(QComboBox &menu, const QStringList &texts, const QVariantList &values,
                         const QVariant &current);
    // The same for the filters of one field, each item named by its title and holding the filter.
    static void fillMenu(QComboBox &menu, const QList<FieldFilter> &filters, FieldFilter::Field field,
                         const FieldFilter &current);
    // The filter an item of such a menu holds.
    static FieldFilter filterAt(const QComboBox &menu, int index);

Q_SIGNALS:
    // The panel closed, by a click outside it, Escape or a button of its own.
    void closed();

protected:
    FilterPopup(int width, QWidget *parent);

    // A grid of two even columns with the menus' spacing.
    static QGridLayout *menuGrid();
    // A menu under `title` in cell `index` of `grid`, at least `length` characters wide.
    static QComboBox *addMenu(QGridLayout &grid, const QString &title, const QString &identifier, int index,
                              int length);

    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

} // namespace Pelmora
