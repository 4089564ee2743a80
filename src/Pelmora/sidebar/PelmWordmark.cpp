/*
 * Shows the brand as a logo image if one loads, and otherwise as a word followed by a small
 * capsule bar. Layout and painting both start from shownLogo, which keeps the last result of logo
 * together with the scheme and brand values it was loaded for. Both also share the same font and
 * dimensions, so the space asked for fits what is drawn.
 */
#include "Pelmora/sidebar/PelmWordmark.h"

#include "PelmCore/brand/Brand.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal logoWidth = 110;
constexpr qreal barWidth = 18;
constexpr qreal barHeight = 4;
constexpr qreal barSpacing = 2;

// Used for measuring and for drawing alike. The negative spacing pulls the letters together: a
// word of five letters comes out about 4 pixels narrower.
QFont wordFont()
{
    QFont font = PelmFont::sans(25, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.8);
    return font;
}

// An image reader given a path where no file is tries the path again with the suffix of every
// image format it knows: a build without a logo would look for dozens of files before its first
// paint.
QImage imageIfPresent(const QString &path)
{
    return QFileInfo(path).isFile() ? QImage(path) : QImage();
}

} // namespace

PelmWordmark::PelmWordmark(QWidget *parent)
    : PelmWordmark(PelmCore::AppBundle::main(), parent)
{}

PelmWordmark::PelmWordmark(PelmCore::AppBundle bundle, QWidget *parent)
    : QWidget(parent)
    , m_bundle(std::move(bundle))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateAccessibleName(!shownLogo().isNull());
}

// Tries the brand's own file first and moves on when no name is set, the resource folder is
// unknown, or the file is absent or cannot be decoded.
QImage PelmWordmark::logo(ColorScheme scheme) const
{
    const bool dark = scheme == ColorScheme::dark;
    const PelmCore::BrandConfig brand = PelmCore::Brand::current();
    const std::optional<QString> name = dark ? brand.theme.wordmarkDark : brand.theme.wordmarkLight;
    const QString resources = m_bundle.resourceFolder();
    if (name && !resources.isEmpty()) {
        const QImage image = imageIfPresent(resources + u"/Brand/"_s + *name);
        if (!image.isNull())
            return image;
    }
    // The built-in files belong to one brand id; for another, the null image makes the callers
    // fall back to the text.
    if (brand.id != "pelmora"_L1)
        return {};
    const QString file = dark ? u"pelmora-offwhite@2x.png"_s : u"pelmora-ink@2x.png"_s;
    // The first folder with a loadable image wins. Folder and file name are joined without a
    // separator, so each entry has to end with one.
    for (const QString &folder : m_bundle.builtInFolders("Logos"_L1)) {
        const QImage image = imageIfPresent(folder + file);
        if (!image.isNull())
            return image;
    }
    return {};
}

// The reference points at the cached member, whose content is replaced when a later call finds a
// different source.
const QImage &PelmWordmark::shownLogo() const
{
    const ColorScheme scheme = colorScheme(*this);
    const PelmCore::BrandConfig brand = PelmCore::Brand::current();
    LogoSource source{scheme, brand.id,
                      scheme == ColorScheme::dark ? brand.theme.wordmarkDark : brand.theme.wordmarkLight};
    // An unset source differs from every key, so the first call loads. A null result is kept too,
    // which spares a brand without a logo a new search at each paint.
    if (m_logoSource != source) {
        m_logo = logo(scheme);
        m_logoSource = std::move(source);
    }
    return m_logo;
}

QString PelmWordmark::word(const PelmCore::BrandConfig &brand)
{
    if (brand.theme.wordmarkText)
        return *brand.theme.wordmarkText;
    // Skipping empty parts ignores leading and repeated spaces: "  Blue Fern" gives "Blue". A name
    // of spaces alone leaves the list empty.
    const QStringList words = brand.appName.split(u' ', Qt::SkipEmptyParts);
    return words.isEmpty() ? u"brand"_s : words.first();
}

QSize PelmWordmark::sizeHint() const
{
    // The width is fixed and the height follows the image's ratio, rounded up: 400 by 90 gives
    // 24.75, so the hint is 110 by 25.
    const QImage &image = shownLogo();
    if (!image.isNull())
        return QSize(int(logoWidth), int(std::ceil(logoWidth * image.height() / std::max(1, image.width()))));
    const QFontMetricsF metrics(wordFont());
    const QString text = word(PelmCore::Brand::current());
    const qreal width = metrics.horizontalAdvance(text) + barSpacing + barWidth;
    return QSize(int(std::ceil(width)), int(std::ceil(metrics.ascent() + metrics.descent())));
}

void PelmWordmark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage &image = shownLogo();
    // The brand or the scheme may have changed since construction, so the name is matched to what
    // is about to be painted.
    updateAccessibleName(!image.isNull());
    if (!image.isNull()) {
        const qreal logoHeight = logoWidth * image.height() / std::max(1, image.width());
        painter.drawImage(QRectF(0, (height() - logoHeight) / 2, logoWidth, logoHeight), image);
        return;
    }

    const QFont font = wordFont();
    const QFontMetricsF metrics(font);
    const QString text = word(PelmCore::Brand::current());
    const qreal baseline = PelmFont::baselineIn(height(), metrics);
    painter.setFont(font);
    painter.setPen(BrandColors::ink().resolved(*this));
    painter.drawText(QPointF(0, baseline), text);
    // The bar sits on the word's baseline, as a shape aligned on the first text baseline does.
    const qreal x = metrics.horizontalAdvance(text) + barSpacing;
    painter.fillPath(ContinuousRoundedRect::capsule(QRectF(x, baseline - barHeight, barWidth, barHeight)),
                     BrandColors::accent().light());
}

void PelmWordmark::updateAccessibleName(bool showsLogo)
{
    const PelmCore::BrandConfig brand = PelmCore::Brand::current();
    const QString name = showsLogo ? brand.appName : word(brand);
    // This runs at every paint; the comparison keeps an unchanged name from being set again.
    if (accessibleName() != name)
        setAccessibleName(name);
}

} // namespace Pelmora
