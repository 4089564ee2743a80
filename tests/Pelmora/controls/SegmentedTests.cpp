/*
 * Checks PelmSegmented, a row of checkable PelmSegment children over a list of QVariant options,
 * and the look of a single segment. The control turns options into titles with the function it is
 * given, but its selection and the activated signal carry the option values. A click or a
 * navigation key moves the selection and reports it, even when it lands where it was; setSelection
 * moves it without a report. ScopeSwitch shows a three-option control and spies on it for the
 * click and key tests, while the size, colour and layout tests build their own widgets.
 */
#include "Pelmora/controls/PelmSegment.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "support/DesignSystemFixture.h"
#include "support/TestRegistry.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Pelmora;

namespace {

QString title(const QVariant &option)
{
    return option.toBool() ? u"Projects"_s : u"All work"_s;
}

// A window with a switch over three scopes, shown so that clicks reach it.
struct ScopeSwitch {
    // The titles are the options in upper case, so a test that gets "team" back proves that the
    // value and not the title was reported.
    ScopeSwitch(const QVariant &selection)
        : control({u"mine"_s, u"team"_s, u"company"_s}, selection,
                  [](const QVariant &option) { return option.toString().toUpper(); })
        , activated(&control, &PelmSegmented::activated)
    {
        control.show();
    }

    // Relies on findChildren returning the segments in the order they were created, which has to
    // be the order of the options; the index must be in range.
    PelmSegment *segment(int index) const { return control.findChildren<PelmSegment *>().at(index); }

    QList<bool> checked() const
    {
        QList<bool> states;
        for (const PelmSegment *segment : control.findChildren<PelmSegment *>())
            states.append(segment->isChecked());
        return states;
    }

    QVariant lastActivated() const { return activated.isEmpty() ? QVariant() : activated.last().at(0); }

    // Declared before the spy, which connects to it during construction and is destroyed first.
    PelmSegmented control;
    QSignalSpy activated;
};

} // namespace

class SegmentedTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each class registers the bundle's fonts and icons itself, whichever class runs first.
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    void segmentsFollowTheOptions();
    void clickingChoosesAlsoTheSelectedSegment();
    void keysMoveTheSelection_data();
    void keysMoveTheSelection();
    void selectionOutsideTheOptionsSelectsNothing();
    void selectedSegmentColours_data();
    void selectedSegmentColours();
    void segmentsFillTheGivenWidth_data();
    void segmentsFillTheGivenWidth();
};

void SegmentedTests::segmentsFollowTheOptions()
{
    PelmSegmented timeline({true, false}, true, title);
    const QList<PelmSegment *> segments = timeline.findChildren<PelmSegment *>();
    QCOMPARE(segments.size(), 2);
    QCOMPARE(segments.at(0)->text(), u"Projects"_s);
    QCOMPARE(segments.at(1)->text(), u"All work"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(segments.at(1))->text(QAccessible::Name), u"All work"_s);
    QVERIFY(QAccessible::queryAccessibleInterface(segments.at(0))->state().checked);
    QVERIFY(!QAccessible::queryAccessibleInterface(segments.at(1))->state().checked);

    // Segments 26 high, 10 points of padding beside the title; the track 3 points around them.
    QCOMPARE(segments.at(0)->sizeHint().height(), 26);
    // 26 plus 3 above and 3 below is 32. The width adds the 3 at both ends and a gap of 2 between
    // the segments.
    QCOMPARE(timeline.sizeHint().height(), 32);
    QCOMPARE(timeline.sizeHint().width(),
             3 + segments.at(0)->sizeHint().width() + 2 + segments.at(1)->sizeHint().width() + 3);
    // The control is one stop for the keyboard and handles the keys itself. A segment must not
    // take focus, or a click would move the keys away from the control.
    QCOMPARE(timeline.focusPolicy(), Qt::StrongFocus);
    QCOMPARE(segments.at(0)->focusPolicy(), Qt::NoFocus);

    PelmSegmented single({u"only"_s}, u"only"_s, [](const QVariant &option) { return option.toString(); });
    QCOMPARE(single.findChildren<PelmSegment *>().size(), 1);
}

void SegmentedTests::clickingChoosesAlsoTheSelectedSegment()
{
    ScopeSwitch scope(u"team"_s);
    QVERIFY(QTest::qWaitForWindowExposed(&scope.control));

    // Anywhere on the segment takes the click, not only its title.
    QTest::mouseClick(scope.segment(2), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(scope.control.selection(), QVariant(u"company"_s));
    QCOMPARE(scope.activated.size(), 1);
    QCOMPARE(scope.lastActivated(), QVariant(u"company"_s));
    QCOMPARE(scope.checked(), (QList<bool>{false, false, true}));

    // Choosing the selected segment again changes nothing but is still reported, so a caller can
    // react to a repeated choice: two reports, same selection.
    QTest::mouseClick(scope.segment(2), Qt::LeftButton);
    QCOMPARE(scope.activated.size(), 2);
    QCOMPARE(scope.lastActivated(), QVariant(u"company"_s));
    QCOMPARE(scope.checked(), (QList<bool>{false, false, true}));

    // The caller's state moved elsewhere: shown without a report.
    scope.control.setSelection(u"mine"_s);
    QCOMPARE(scope.checked(), (QList<bool>{true, false, false}));
    QCOMPARE(scope.activated.size(), 2);
}

void SegmentedTests::keysMoveTheSelection_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");

    QTest::newRow("right") << u"mine"_s << int(Qt::Key_Right) << u"team"_s;
    QTest::newRow("down") << u"team"_s << int(Qt::Key_Down) << u"company"_s;
    QTest::newRow("left") << u"team"_s << int(Qt::Key_Left) << u"mine"_s;
    QTest::newRow("right at the end stays") << u"company"_s << int(Qt::Key_Right) << u"company"_s;
    QTest::newRow("left at the start stays") << u"mine"_s << int(Qt::Key_Left) << u"mine"_s;
    QTest::newRow("home") << u"company"_s << int(Qt::Key_Home) << u"mine"_s;
    QTest::newRow("end") << u"mine"_s << int(Qt::Key_End) << u"company"_s;
    // With nothing selected a move enters from one end: Right starts at the first option, Left at
    // the last.
    QTest::newRow("right from no selection") << u"nobody"_s << int(Qt::Key_Right) << u"mine"_s;
    QTest::newRow("left from no selection") << u"nobody"_s << int(Qt::Key_Left) << u"company"_s;
}

void SegmentedTests::keysMoveTheSelection()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);

    ScopeSwitch scope(from);
    QTest::keyClick(&scope.control, Qt::Key(key));
    QCOMPARE(scope.control.selection(), QVariant(to));
    // One report is expected in every row, also where the key cannot move further: Right on the
    // last option reports that option again.
    QCOMPARE(scope.activated.size(), 1);
    QCOMPARE(scope.lastActivated(), QVariant(to));
}

void SegmentedTests::selectionOutsideTheOptionsSelectsNothing()
{
    ScopeSwitch scope(u"nobody"_s);
    QCOMPARE(scope.checked(), (QList<bool>{false, false, false}));
    QTest::keyClick(&scope.control, Qt::Key_A);
    QCOMPARE(scope.activated.size(), 0);
}

void SegmentedTests::selectedSegmentColours_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("fill"); // empty: clear
    QTest::addColumn<QString>("title");

    QTest::newRow("light, selected: ink fill") << false << true << u"#16181d"_s << u"#f3f0e9"_s;
    QTest::newRow("dark, selected: inset fill") << true << true << u"#202430"_s << u"#f3f0e9"_s;
    QTest::newRow("light, not selected") << false << false << QString() << u"#4c4f57"_s;
    QTest::newRow("dark, not selected") << true << false << QString() << u"#a8aab2"_s;
}

void SegmentedTests::selectedSegmentColours()
{
    using namespace PelmTest::DesignSystem;
    QFETCH(bool, dark);
    QFETCH(bool, selected);
    QFETCH(QString, fill);
    QFETCH(QString, title);

    // Letters of straight strokes give the title pixels of full colour instead of blends from
    // smoothed edges.
    PelmSegment segment(u"HIH"_s);
    segment.setChecked(selected);
    const QImage image = rendered(segment, dark ? ColorScheme::dark : ColorScheme::light);
    // Column 4 lies in the 10 points of padding left of the title, so this samples the background
    // and not the text.
    const QColor ground = image.pixelColor(4, image.height() / 2);
    if (fill.isEmpty())
        QCOMPARE(ground.alpha(), 0);
    else
        QCOMPARE(ground.name(), fill);
    const QRect titleArea(10, 0, image.width() - 20, image.height());
    QColor strongest = strongestPixel(image, titleArea);
    if (!fill.isEmpty()) {
        // On a fill the title is the pixel furthest from it.
        int furthest = -1;
        // The search starts from -1, so the first pixel is taken even when it equals the ground.
        // bottom() and right() are the last row and column inside the rectangle, hence <= in both
        // loops.
        for (int y = titleArea.top(); y <= titleArea.bottom(); ++y) {
            for (int x = titleArea.left(); x <= titleArea.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                const int distance = std::abs(pixel.red() - ground.red()) +
                                     std::abs(pixel.green() - ground.green()) +
                                     std::abs(pixel.blue() - ground.blue());
                if (distance > furthest) {
                    furthest = distance;
                    strongest = pixel;
                }
            }
        }
    }
    QVERIFY2(near(strongest, QColor(title), 6), qPrintable(strongest.name(QColor::HexArgb)));
}

void SegmentedTests::segmentsFillTheGivenWidth_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("width");

    // Room for segments is the width less 6 of padding and 2 per gap: 300 - 6 - 4 = 290 for three,
    // which does not divide evenly, and 210 - 6 - 2 = 202 for two, 101 each.
    QTest::newRow("theme, 300 wide") << QStringList{u"System"_s, u"Light"_s, u"Dark"_s} << 300;
    QTest::newRow("timeline, 210 wide") << QStringList{u"Projects"_s, u"All work"_s} << 210;
}

void SegmentedTests::segmentsFillTheGivenWidth()
{
    QFETCH(QStringList, titles);
    QFETCH(int, width);

    QVariantList options;
    for (const QString &title : titles)
        options.append(title);
    PelmSegmented control(options, options.first(), [](const QVariant &option) { return option.toString(); });
    control.setFixedWidth(width);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));

    // The track's padding on both ends, the same gap between neighbours and segments of one width.
    const QList<PelmSegment *> segments = control.findChildren<PelmSegment *>();
    QCOMPARE(segments.first()->geometry().left(), 3);
    // QRect::right() is left + width - 1, the last covered column. In a 300 wide control it has to
    // be 296, since 300 - 1 - 296 = 3.
    QCOMPARE(control.width() - 1 - segments.last()->geometry().right(), 3);
    for (qsizetype index = 1; index < segments.size(); ++index) {
        const QRect before = segments.at(index - 1)->geometry();
        const QRect after = segments.at(index)->geometry();
        // Counts the columns strictly between neighbours: one ending at 98 and the next starting
        // at 101 leave 99 and 100, and 101 - 98 - 1 = 2.
        QCOMPARE(after.left() - before.right() - 1, 2);
        QCOMPARE(after.top(), 3);
        // One pixel of difference is allowed because 290 over three gives a mix such as 97, 97 and
        // 96.
        QVERIFY2(std::abs(after.width() - before.width()) <= 1,
                 qPrintable(u"%1 then %2"_s.arg(before.width()).arg(after.width())));
    }
}

PELM_TEST_CLASS(SegmentedTests)

#include "SegmentedTests.moc"
