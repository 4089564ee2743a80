/*
 * Checks that the symbol table in PelmIcons, the SVG files in the bundle and the drawing code
 * agree with each other. The built bundle is registered once before the first test, and the later
 * lookups of folder, file name and painted icon rest on that step. Two tests compare the table
 * with the folder, one in each direction, and a third asks whether the symbols for statuses, areas
 * and a few views are in the table. The last two draw icons and compare the pixels.
 */
#include "Pelmora/design/PelmIcons.h"
#include "Pelmora/design/PelmStyle.h"
#include "Pelmora/design/StatusTone.h"
#include "Pelmora/model/WorkspaceArea.h"
#include "support/DesignSystemFixture.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Pelmora;

class IconTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmIcons::registerIcons(PelmTest::DesignSystem::builtBundle()); }

    void everySymbolHasItsIconInTheBundle();
    void theBundleShipsOnlyTheTableIcons();
    void symbolsTheViewsNameAreInTheTable();
    void symbolsAreTintedWithTheirContextColour();
    void menuOverflowShowsThePlatformIcon();
};

void IconTests::everySymbolHasItsIconInTheBundle()
{
    const QStringList symbols = PelmIcons::symbols();
    QVERIFY(!symbols.isEmpty());
    // A set drops repeats, so equal sizes prove that no symbol is listed twice.
    QCOMPARE(QSet<QString>(symbols.begin(), symbols.end()).size(), symbols.size());
    for (const QString &symbol : symbols) {
        const QString file = PelmIcons::iconFolder() + u'/' + PelmIcons::fileName(symbol);
        QVERIFY2(QFileInfo::exists(file), qPrintable(symbol + u" → "_s + file));
        // A file can exist and still not be readable as SVG, so the renderer has to load it as
        // well.
        QVERIFY2(QSvgRenderer(file).isValid(), qPrintable(file));
    }
    // An unknown symbol gives an empty name. symbolsTheViewsNameAreInTheTable() relies on this,
    // since emptiness is its sign of a missing entry.
    QCOMPARE(PelmIcons::fileName(u"no.such.symbol"_s), QString());
}

void IconTests::theBundleShipsOnlyTheTableIcons()
{
    QSet<QString> tableFiles;
    for (const QString &symbol : PelmIcons::symbols())
        tableFiles.insert(PelmIcons::fileName(symbol));
    const QStringList shipped = QDir(PelmIcons::iconFolder()).entryList({u"*.svg"_s}, QDir::Files);
    // Comparing sets ignores the order of the listing and lets two symbols share one file.
    QCOMPARE(QSet<QString>(shipped.begin(), shipped.end()), tableFiles);
}

void IconTests::symbolsTheViewsNameAreInTheTable()
{
    // These four are kept by hand; the status and area symbols below are asked from the code that
    // supplies them.
    QStringList named{u"exclamationmark"_s, u"flag.fill"_s, u"calendar.badge.clock"_s, u"plus"_s};
    for (const QString &status : {u"Inbox"_s, u"Next"_s, u"Doing"_s, u"Waiting"_s, u"Blocked"_s, u"Done"_s,
                                  u"Archived"_s, u"Other"_s})
        named.append(statusIcon(status));
    for (const WorkspaceArea area : WorkspaceArea::allCases())
        named.append(area.icon());
    for (const QString &symbol : std::as_const(named))
        QVERIFY2(!PelmIcons::fileName(symbol).isEmpty(), qPrintable(symbol));
}

void IconTests::symbolsAreTintedWithTheirContextColour()
{
    const auto draw = [](const QString &symbol, const QColor &color) {
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        PelmIcons::paint(painter, QRectF(0, 0, 24, 24), symbol, color, QFont::Normal);
        return image;
    };
    const QColor tint(u"#A5443C"_s);
    const QImage check = draw(u"flag.fill"_s, tint);
    // Counting keeps the loop from passing on a blank image, where no pixel would be compared:
    // more than 144 of the 576 pixels must be opaque.
    int covered = 0;
    for (int y = 0; y < check.height(); ++y) {
        for (int x = 0; x < check.width(); ++x) {
            const QColor pixel = check.pixelColor(x, y);
            // Edge pixels are only partly covered and blending may round their colour, so only
            // fully opaque ones must match the tint exactly.
            if (pixel.alpha() == 255) {
                ++covered;
                QCOMPARE(pixel.name(), tint.name());
            }
        }
    }
    // A filled flag covers a good part of its square.
    QVERIFY2(covered > 24 * 24 / 4, qPrintable(QString::number(covered)));

    // An unknown symbol paints nothing, so even the strongest pixel stays transparent.
    QCOMPARE(
        PelmTest::DesignSystem::strongestPixel(draw(u"no.such.symbol"_s, tint), QRect(0, 0, 24, 24)).alpha(),
        0);
}

// The menu bar's overflow button gets its icon only once it is drawn; drawn, it is the platform
// style's own icon, for every size and state a button asks for.
void IconTests::menuOverflowShowsThePlatformIcon()
{
    PelmStyle style;
    for (const QStyle::StandardPixmap standardIcon :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon deferred = style.standardIcon(standardIcon, nullptr, nullptr);
        const QIcon platform = style.platformIcon(standardIcon, nullptr);
        QVERIFY(!platform.isNull());
        QVERIFY(!deferred.isNull());
        QCOMPARE(deferred.availableSizes(), platform.availableSizes());
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
            for (const int side : {8, 16, 24}) {
                const QSize size(side, side);
                QCOMPARE(deferred.actualSize(size, mode), platform.actualSize(size, mode));
                // QIcon has no equality operator, so the icons are compared by what they draw:
                // three modes at three sizes for each of the two buttons.
                QCOMPARE(deferred.pixmap(size, mode).toImage(), platform.pixmap(size, mode).toImage());
            }
        }
    }
}

PELM_TEST_CLASS(IconTests)

#include "IconTests.moc"
