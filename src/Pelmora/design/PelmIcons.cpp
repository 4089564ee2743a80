#include "Pelmora/design/PelmIcons.h"

#include "PelmCore/platform/AppBundle.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

// Qt's own search-path prefix for the icon folder, as process-wide as the symbols it stands for.
constexpr QLatin1String searchPrefix = "pelmicons"_L1;

struct Symbol {
    QLatin1String name;
    QLatin1String file;
    // Drawn filled: the ".fill" variants of outline icons.
    bool filled = false;
};

// The build copies exactly these files into the bundle (cmake/PelmDesignResources.cmake).
constexpr Symbol symbolTable[] = {
    {"archivebox"_L1, "archive"_L1},
    {"arrow.clockwise"_L1, "rotate-cw"_L1},
    {"arrow.right"_L1, "arrow-right"_L1},
    {"arrow.right.circle"_L1, "circle-arrow-right"_L1},
    {"arrow.triangle.branch"_L1, "git-branch"_L1},
    {"arrow.up"_L1, "arrow-up"_L1},
    {"arrow.up.right"_L1, "arrow-up-right"_L1},
    {"books.vertical"_L1, "library"_L1},
    {"books.vertical.fill"_L1, "library-big"_L1},
    {"bubble.left.and.bubble.right"_L1, "messages-square"_L1},
    {"building.2"_L1, "building-2"_L1},
    {"calendar"_L1, "calendar"_L1},
    {"calendar.badge.clock"_L1, "calendar-clock"_L1},
    {"chart.bar.xaxis"_L1, "chart-column"_L1},
    {"checklist"_L1, "list-checks"_L1},
    {"checkmark"_L1, "check"_L1},
    {"checkmark.circle"_L1, "circle-check"_L1},
    {"checkmark.shield"_L1, "shield-check"_L1},
    {"checkmark.square"_L1, "square-check"_L1},
    {"chevron.right"_L1, "chevron-right"_L1},
    {"circle.dashed"_L1, "circle-dashed"_L1},
    {"circle.lefthalf.filled"_L1, "contrast"_L1},
    {"clock"_L1, "clock"_L1},
    {"clock.arrow.circlepath"_L1, "history"_L1},
    {"doc.on.doc"_L1, "copy"_L1},
    {"doc.text"_L1, "file-text"_L1},
    {"doc.text.magnifyingglass"_L1, "file-search"_L1},
    {"exclamationmark"_L1, "exclamation-mark"_L1},
    {"exclamationmark.circle"_L1, "circle-alert"_L1},
    {"exclamationmark.triangle"_L1, "triangle-alert"_L1},
    {"externaldrive"_L1, "hard-drive"_L1},
    {"flag.fill"_L1, "flag"_L1, true},
    {"folder"_L1, "folder"_L1},
    {"gearshape"_L1, "settings"_L1},
    {"hand.raised"_L1, "hand"_L1},
    {"info.circle"_L1, "info"_L1},
    {"lifepreserver"_L1, "life-buoy"_L1},
    {"line.3.horizontal.decrease"_L1, "list-filter"_L1},
    {"magnifyingglass"_L1, "search"_L1},
    {"minus.circle"_L1, "circle-minus"_L1},
    {"person.2"_L1, "users"_L1},
    {"person.2.crop.square.stack"_L1, "contact"_L1},
    {"person.crop.circle.badge.questionmark"_L1, "user-round-search"_L1},
    {"plus"_L1, "plus"_L1},
    {"return"_L1, "corner-down-left"_L1},
    {"sidebar.left"_L1, "panel-left"_L1},
    {"slider.horizontal.3"_L1, "sliders-horizontal"_L1},
    {"sparkles"_L1, "sparkles"_L1},
    {"square"_L1, "square"_L1},
    {"square.stack.3d.up"_L1, "layers"_L1},
    {"stop.fill"_L1, "square"_L1, true},
    {"sun.max"_L1, "sun"_L1},
    {"tray"_L1, "inbox"_L1},
    {"xmark"_L1, "x"_L1},
    {"xmark.circle.fill"_L1, "circle-x"_L1},
};

const Symbol *findSymbol(const QString &name)
{
    const auto found = std::find_if(std::begin(symbolTable), std::end(symbolTable),
                                    [&name](const Symbol &symbol) { return name == symbol.name; });
    return found == std::end(symbolTable) ? nullptr : found;
}

// The icons are drawn on a 24-unit grid with 2-unit strokes; heavier and lighter symbols change
// the stroke, and small ones keep at least about a device pixel of it so they stay legible.
qreal strokeWidth(QFont::Weight weight, int pixelSide)
{
    const qreal byWeight = weight >= QFont::Bold     ? 2.6
                           : weight >= QFont::Medium ? 2.25
                           : weight >= QFont::Normal ? 2.0
                                                     : 1.5;
    return std::max(byWeight, 1.1 * 24.0 / std::max(pixelSide, 1));
}

QImage renderSymbol(const Symbol &symbol, int pixelSide, const QColor &color, QFont::Weight weight)
{
    if (QDir::searchPaths(searchPrefix).isEmpty())
        PelmIcons::registerIcons(PelmCore::AppBundle::main());
    QFile file(searchPrefix + u':' + symbol.file + ".svg"_L1);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    const QByteArray stroke = "stroke-width=\"" + QByteArray::number(strokeWidth(weight, pixelSide)) + '"';
    svg.replace("stroke-width=\"2\"", stroke);
    if (symbol.filled)
        svg.replace("fill=\"none\"", "fill=\"currentColor\"");
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};

    QImage image(pixelSide, pixelSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // Tint: keep the drawn coverage, take the colour of the context.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

} // namespace

QStringList PelmIcons::symbols()
{
    QStringList names;
    for (const Symbol &symbol : symbolTable)
        names.append(symbol.name);
    return names;
}

QString PelmIcons::fileName(const QString &symbol)
{
    const Symbol *found = findSymbol(symbol);
    return found ? found->file + ".svg"_L1 : QString();
}

void PelmIcons::registerIcons(const PelmCore::AppBundle &bundle)
{
    // A bundle that could not be located has no icons; the path must not point into the working folder.
    const QString folder = bundle.resourceFolder();
    QDir::setSearchPaths(searchPrefix, {folder.isEmpty() ? QString() : folder + u"/Icons"_s});
}

QString PelmIcons::iconFolder()
{
    return QDir::searchPaths(searchPrefix).value(0);
}

qreal PelmIcons::side(qreal pointSize)
{
    // The icon set leaves a sixth of its grid as margin; this makes the drawn mark about as tall
    // as the text beside it, as a symbol of that point size is.
    return std::round(pointSize * 1.2);
}

void PelmIcons::paint(QPainter &painter, const QRectF &box, const QString &symbol, const QColor &color,
                      QFont::Weight weight)
{
    const Symbol *found = findSymbol(symbol);
    if (!found || box.isEmpty() || color.alpha() == 0)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal side = std::min(box.width(), box.height());
    const int pixelSide = std::max(1, qRound(side * ratio));
    const QString key = u"pelmicon:%1:%2:%3:%4"_s.arg(symbol)
                            .arg(pixelSide)
                            .arg(color.name(QColor::HexArgb))
                            .arg(int(weight));
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        const QImage image = renderSymbol(*found, pixelSide, color, weight);
        if (image.isNull())
            return;
        pixmap = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pixmap);
    }
    pixmap.setDevicePixelRatio(ratio);
    const QRectF target(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

} // namespace Pelmora
