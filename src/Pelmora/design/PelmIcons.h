#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;

namespace PelmCore {
class AppBundle;
}

namespace Pelmora {

// The symbols the application draws, by the system symbol names the views use, each drawn from
// an SVG of the open icon set in the bundle's Icons folder and tinted with its context's colour.
class PelmIcons final {
public:
    PelmIcons() = delete;

    // Every symbol name of the table.
    static QStringList symbols();
    // The icon file drawn for `symbol` ("flag.svg"); empty for a name outside the table.
    static QString fileName(const QString &symbol);
    // Where the icon files are looked up: the Icons folder of `bundle`'s resource folder. Drawing
    // falls back to the running bundle when nothing was set.
    static void registerIcons(const PelmCore::AppBundle &bundle);
    static QString iconFolder();

    // The side of the square a symbol takes beside text of `pointSize`.
    static qreal side(qreal pointSize);
    // Draws `symbol` into `box` in `color`, with strokes as heavy as `weight`. A name outside the
    // table or a missing file draws nothing.
    static void paint(QPainter &painter, const QRectF &box, const QString &symbol, const QColor &color,
                      QFont::Weight weight = QFont::Normal);
};

} // namespace Pelmora
