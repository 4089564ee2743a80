/*
 * Measures the contrast of colour pairs in the light and dark appearance, first from the colours
 * the design system resolves and then from the pixels of widgets it paints. Each test function
 * takes its rows from the data function of the same name, which Qt Test calls first. A measurement
 * blends the front colour over its ground where it may be translucent, takes the ratio and
 * compares it with the floor for a mark or for text. The palette rows cover many pairs cheaply,
 * while the painted tests show that a widget really uses such colours where they are needed.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/PelmSwitch.h"
#include "Pelmora/design/AppearancePalette.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmStyle.h"
#include "support/ContrastRatio.h"
#include "support/DesignSystemFixture.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QMenu>
#include <QStyleOptionButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Pelmora;
using PelmTest::Contrast::over;
using PelmTest::Contrast::ratio;
using PelmTest::DesignSystem::rendered;

namespace {

// The guidelines' floors: 3:1 for the marks that show a control and its state, 4.5:1 for text.
constexpr double markFloor = 3.0;
constexpr double textFloor = 4.5;

const char *schemeName(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? "dark" : "light";
}

} // namespace

// Pairs the design system resolves for marks and text whose colour is its own choice, in both
// appearances; a translucent colour is measured as it is blended over its ground.
class ContrastTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each data row, so a brand put in use by one row does not reach the
    // next.
    void cleanup() { PelmCore::Brand::use(PelmCore::BrandConfig::pelm()); }

    void pairs_data();
    void pairs();
    void anEmptyCheckBoxStandsOutFromItsGround_data();
    void anEmptyCheckBoxStandsOutFromItsGround();
    void theCurrentMenuCommandStandsOut_data();
    void theCurrentMenuCommandStandsOut();
    void anOffSwitchStandsOutFromItsGround_data();
    void anOffSwitchStandsOutFromItsGround();
};

// Columns are filled by position, so each row streams front, ground and floor in that order and
// with exactly the column types. Swapping the first two would blend the wrong colour in pairs().
void ContrastTests::pairs_data()
{
    QTest::addColumn<QColor>("front");
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<double>("floor");

    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QColor ink = BrandColors::ink().resolved(scheme);
        const QColor ground = BrandColors::ground().resolved(scheme);
        const QColor raised = BrandColors::raised().resolved(scheme);
        const QColor sunken = BrandColors::sunken().resolved(scheme);
        const QColor mark = BrandColors::controlMark().resolved(scheme);
        const QColor focus = PelmColor::info().resolved(scheme);
        const QPalette palette = AppearancePalette::palette(scheme);
        // Returns the row's address because a deduced return type would drop the reference addRow
        // gives, and the row has to be filled in place. A name comes out as "tool tip, dark",
        // which keeps the two appearances apart in a report.
        const auto row = [scheme](const char *name) {
            return &QTest::addRow("%s, %s", name, schemeName(scheme));
        };

        *row("off switch's track on a sheet") << mark << ground << markFloor;
        *row("off switch's track on a card") << mark << raised << markFloor;
        *row("off switch's knob on its track") << raised << mark << markFloor;
        *row("on switch's track on a sheet") << ink << ground << markFloor;
        *row("on switch's track on a card") << ink << raised << markFloor;
        *row("on switch's knob on its track") << ground << ink << markFloor;
        *row("empty check box's outline on a sheet") << mark << ground << markFloor;
        *row("empty check box's outline around its fill") << mark << raised << markFloor;
        *row("tick on a ticked box") << ground << ink << markFloor;
        *row("focus ring on a sheet") << focus << ground << markFloor;
        *row("focus ring on a card") << focus << raised << markFloor;
        *row("focus ring in the sidebar") << focus << sunken << markFloor;

        // Serves as the ground of the menu command row too, not only of the field rows.
        const QColor field = palette.color(QPalette::Base);
        *row("placeholder in a field") << palette.color(QPalette::PlaceholderText) << field << textFloor;
        *row("text in a field") << palette.color(QPalette::Text) << field << textFloor;
        *row("tool tip") << palette.color(QPalette::ToolTipText) << palette.color(QPalette::ToolTipBase)
                         << textFloor;
        *row("menu command") << palette.color(QPalette::ButtonText) << field << textFloor;
        *row("current menu command") << ground << ink << textFloor;
        *row("timeline card's priority") << BrandColors::muted().resolved(scheme) << ground << textFloor;
    }
}

void ContrastTests::pairs()
{
    QFETCH(QColor, front);
    QFETCH(QColor, ground);
    QFETCH(double, floor);

    // The front is blended before measuring, since the luminance of a translucent colour means
    // nothing without what lies beneath it.
    const double measured = ratio(over(front, ground), ground);
    // The message rounds to two decimals but the check does not: 2.996 against a floor of 3 fails
    // and is reported as 3.00:1.
    QVERIFY2(measured >= floor, qPrintable(u"%1:1"_s.arg(measured, 0, 'f', 2)));
}

void ContrastTests::anEmptyCheckBoxStandsOutFromItsGround_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void ContrastTests::anEmptyCheckBoxStandsOutFromItsGround()
{
    QFETCH(bool, dark);
    const ColorScheme scheme = dark ? ColorScheme::dark : ColorScheme::light;
    // Declared before the box so that it is destroyed after it: setStyle does not take ownership,
    // and the box must not outlive its style.
    PelmStyle style;
    QCheckBox box(u"Include context"_s);
    box.setStyle(&style);
    const QImage image = rendered(box, scheme);

    QStyleOptionButton option;
    // Copies the box's rectangle and state as they are after rendering, so the indicator is looked
    // up in the geometry that was painted.
    option.initFrom(&box);
    const QRect indicator = style.subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    const QColor ground = BrandColors::ground().resolved(scheme);
    // The leftmost column at mid-height hits the outline away from the corners. Widget coordinates
    // are used directly as image coordinates, which needs an image with one pixel per widget unit.
    const QColor edge = over(image.pixelColor(indicator.left(), indicator.center().y()), ground);
    const QColor inside = over(image.pixelColor(indicator.center()), ground);
    // The outline has to stand out on both sides, from the page around the box and from the fill
    // within it.
    QVERIFY2(ratio(edge, ground) >= markFloor, qPrintable(u"%1:1"_s.arg(ratio(edge, ground), 0, 'f', 2)));
    QVERIFY2(ratio(edge, inside) >= markFloor, qPrintable(u"%1:1"_s.arg(ratio(edge, inside), 0, 'f', 2)));
}

void ContrastTests::theCurrentMenuCommandStandsOut_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void ContrastTests::theCurrentMenuCommandStandsOut()
{
    QFETCH(bool, dark);
    const ColorScheme scheme = dark ? ColorScheme::dark : ColorScheme::light;
    PelmStyle style;
    QMenu menu;
    menu.setStyle(&style);
    // The menu is grabbed directly instead of going through rendered(), so the appearance has to
    // be set here by its palette.
    menu.setPalette(AppearancePalette::palette(scheme));
    QAction *current = menu.addAction(u"Light"_s);
    QAction *other = menu.addAction(u"Dark"_s);
    // Makes the first row the highlighted one without showing the menu or moving a pointer.
    menu.setActiveAction(current);
    const QImage image = menu.grab().toImage();
    const qreal scale = image.devicePixelRatio();

    // Left of the text, where each row shows only its fill.
    const auto fill = [&](QAction *action) {
        // Action geometry is in widget units and the image in device pixels, so the point is
        // scaled: with a ratio of 2, a row starting at x = 1 is sampled at (1 + 3) * 2 = 8.
        const QRect row = menu.actionGeometry(action);
        return image.pixelColor(QPoint(row.left() + 3, row.center().y()) * scale);
    };
    const double measured = ratio(fill(current), fill(other));
    QVERIFY2(measured >= markFloor, qPrintable(u"%1:1"_s.arg(measured, 0, 'f', 2)));
}

void ContrastTests::anOffSwitchStandsOutFromItsGround_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void ContrastTests::anOffSwitchStandsOutFromItsGround()
{
    QFETCH(bool, dark);
    const ColorScheme scheme = dark ? ColorScheme::dark : ColorScheme::light;
    PelmSwitch toggle(u"Set a due date"_s);
    const QImage image = rendered(toggle, scheme);
    // The switch is measured on the card colour, whereas the check box above is measured on the
    // sheet colour.
    const QColor ground = BrandColors::raised().resolved(scheme);
    const int middle = image.height() / 2;
    // The knob rests at the leading end of the track; its trailing end is bare track.
    const QColor track = over(image.pixelColor(22, middle), ground);
    // The columns 8 and 22 are fixed image positions, so a change to the switch's size or margins
    // has to be followed here.
    const QColor knob = over(image.pixelColor(8, middle), ground);
    // The track is held against the card, but the knob against the track, because that is what
    // surrounds it.
    QVERIFY2(ratio(track, ground) >= markFloor, qPrintable(u"%1:1"_s.arg(ratio(track, ground), 0, 'f', 2)));
    QVERIFY2(ratio(knob, track) >= markFloor, qPrintable(u"%1:1"_s.arg(ratio(knob, track), 0, 'f', 2)));
}

PELM_TEST_CLASS(ContrastTests)

#include "ContrastTests.moc"
