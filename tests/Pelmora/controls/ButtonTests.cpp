/*
 * Checks the styled and the plain push button from the outside: size, painted colours, accessible
 * name, and clicks by mouse and keyboard. Most tests are tables, where a data slot fills rows and
 * the slot it is named after fetches them, builds a fresh button, brings it into the wanted state
 * and measures it. The painting tests draw the button into an image and sample its pixels, through
 * helpers that count a pixel with alpha above zero as drawn. The sizing tests work out the
 * expected width from font metrics and paddings, so the bundle's fonts have to be registered
 * first.
 */
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmPlainButton.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"
#include "support/DesignSystemFixture.h"
#include "support/TestRegistry.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Pelmora;
using namespace PelmTest::DesignSystem;

namespace {

// The fill where neither label nor outline reaches: inside the left padding, half-way down.
QColor fillPixel(const QImage &image)
{
    // Column 5 lies left of the label in both filled styles, whose side padding is 14 or 12. At a
    // height of 32 the sampled row is 16, well clear of the rounded corners.
    return image.pixelColor(5, image.height() / 2);
}

// Whether some row of the image is drawn across most of the label's width: the underline.
bool hasUnderline(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        int drawn = 0;
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
        // Integer arithmetic: an image 101 wide gives 909 / 10 = 90, so a row needs at least 91
        // drawn pixels. Rows through the letters are broken by the gaps between glyphs, which an
        // underline does not have.
        if (drawn > image.width() * 9 / 10)
            return true;
    }
    return false;
}

// The smallest rectangle holding every pixel drawn.
QRect drawnBounds(const QImage &image)
{
    // Starts as a null rectangle, which becomes the first drawn pixel's square when united with
    // it. If nothing is drawn it stays null, and the caller can tell by isEmpty().
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() > 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

// Qt Test calls the private slots in declaration order, initTestCase() once before the rest, and
// finds the rows of a test by its name with _data added. Renaming a test therefore means renaming
// its data slot too.
class ButtonTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each class registers the bundle's fonts and icons itself, whichever class runs first.
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    void sizes_data();
    void sizes();
    void fills_data();
    void fills();
    void linkStates_data();
    void linkStates();
    void labelIsPlainTextAndTheAccessibleName();
    void loneSymbolIsCentred_data();
    void loneSymbolIsCentred();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
};

void ButtonTests::sizes_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<qreal>("padding");

    QTest::newRow("primary") << int(PelmButtonStyle::primary) << QString() << 14.0;
    QTest::newRow("primary with symbol") << int(PelmButtonStyle::primary) << u"plus"_s << 14.0;
    QTest::newRow("quiet") << int(PelmButtonStyle::quiet) << QString() << 12.0;
    QTest::newRow("link") << int(PelmButtonStyle::link) << QString() << 0.0;
}

void ButtonTests::sizes()
{
    QFETCH(int, style);
    QFETCH(QString, symbol);
    QFETCH(qreal, padding);

    const auto buttonStyle = PelmButtonStyle(style);
    PelmButton button(buttonStyle, u"Save to workspace"_s);
    button.setSymbol(symbol);
    const bool link = buttonStyle == PelmButtonStyle::link;
    // This font has to match the one the button measures with, 11 for a link and 12 for the other
    // styles, or the expected width drifts away from sizeHint().
    const QFont font = PelmFont::sans(link ? 11 : 12, QFont::Medium);
    qreal content = QFontMetricsF(font).horizontalAdvance(button.text());
    // A symbol adds its own side and a gap of 5 to the label's width; without one there must be no
    // gap left over.
    if (!symbol.isEmpty())
        content += PelmIcons::side(12) + 5;

    // The sum is rounded up once, at the end: a content of 100.3 with padding 14 gives 128.3 and
    // so 129. Rounding label and symbol separately could come out a pixel wider.
    QCOMPARE(button.sizeHint().width(), int(std::ceil(content + 2 * padding)));
    // A link only has to be as high as its line of text, while the filled styles have a fixed
    // height of 32.
    if (link)
        QVERIFY(button.sizeHint().height() >= QFontMetricsF(font).height());
    else
        QCOMPARE(button.sizeHint().height(), 32);
    QCOMPARE(button.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(button.focusPolicy(), Qt::StrongFocus);
}

void ButtonTests::fills_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("fill");

    const QColor ink(u"#16181D"_s);
    const QColor offWhite(u"#F3F0E9"_s);
    const QColor raised(u"#FAF8F3"_s);
    const QColor inset(u"#DEDACF"_s);
    const int primary = int(PelmButtonStyle::primary);
    const int quiet = int(PelmButtonStyle::quiet);

    QTest::newRow("primary") << primary << true << false << false << ink;
    // Pressing a primary button keeps its colour and lowers the opacity, whereas a pressed quiet
    // button changes to another opaque colour.
    QTest::newRow("primary pressed") << primary << true << true << false << withAlpha(ink, 0.82);
    QTest::newRow("primary disabled") << primary << false << false << false << withAlpha(ink, 0.4);
    // The two states multiply: 0.82 * 0.4 = 0.328, an alpha of about 84 out of 255.
    QTest::newRow("primary pressed and disabled")
        << primary << false << true << false << withAlpha(ink, 0.82 * 0.4);
    QTest::newRow("primary in dark") << primary << true << false << true << offWhite;
    QTest::newRow("quiet") << quiet << true << false << false << raised;
    QTest::newRow("quiet pressed") << quiet << true << true << false << inset;
    QTest::newRow("quiet disabled keeps its fill") << quiet << false << false << false << raised;
    QTest::newRow("quiet in dark") << quiet << true << false << true << QColor(u"#1D2129"_s);
    QTest::newRow("quiet pressed in dark") << quiet << true << true << true << QColor(u"#202430"_s);
}

void ButtonTests::fills()
{
    QFETCH(int, style);
    QFETCH(bool, enabled);
    QFETCH(bool, pressed);
    QFETCH(bool, dark);
    QFETCH(QColor, fill);

    PelmButton button(PelmButtonStyle(style), u"Save"_s);
    button.setEnabled(enabled);
    // setDown() sets the pressed look directly and works on a disabled button too, which a mouse
    // press would not bring into that state. The pressed and disabled row depends on this.
    button.setDown(pressed);
    const QImage image = rendered(button, dark ? ColorScheme::dark : ColorScheme::light);
    // The message prints the sampled colour with its alpha, since a wrong opacity would not show
    // in a plain #RRGGBB name.
    QVERIFY2(near(fillPixel(image), fill, 2), qPrintable(fillPixel(image).name(QColor::HexArgb)));
    // Rounded corners leave the very corner open.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

void ButtonTests::linkStates_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<bool>("underline");

    QTest::newRow("enabled") << true << false << u"#16181d"_s << 1.0 << true;
    QTest::newRow("pressed shows the muted pair, underline stays")
        << true << true << u"#4c4f57"_s << 1.0 << true;
    // A disabled link dims to 0.45, an alpha of about 115, and not to the 0.4 of a disabled
    // primary button.
    QTest::newRow("disabled dims, without underline") << false << false << u"#16181d"_s << 0.45 << false;
}

void ButtonTests::linkStates()
{
    QFETCH(bool, enabled);
    QFETCH(bool, pressed);
    QFETCH(QString, text);
    QFETCH(qreal, opacity);
    QFETCH(bool, underline);

    // No descenders, so nothing but the underline reaches below the baseline.
    PelmButton button(PelmButtonStyle::link, u"Browse all records"_s);
    button.setEnabled(enabled);
    button.setDown(pressed);
    const QImage image = rendered(button);
    // Glyph edges are antialiased, so most text pixels are blends. Only the strongest one can be
    // held against the full text colour.
    const QColor strongest = strongestPixel(image, image.rect());
    QVERIFY2(near(strongest, withAlpha(QColor(text), opacity), 3),
             qPrintable(strongest.name(QColor::HexArgb)));
    QCOMPARE(hasUnderline(image), underline);
}

void ButtonTests::labelIsPlainTextAndTheAccessibleName()
{
    // All 13 characters have to survive; read as rich text, only the 6 of the word would remain.
    // The width check below adds 24 to them, twice the quiet padding of 12.
    PelmButton button(PelmButtonStyle::quiet, u"<b>Cancel</b>"_s);
    QSignalSpy clicked(&button, &PelmButton::clicked);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&button);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), u"<b>Cancel</b>"_s);
    QCOMPARE(accessible->role(), QAccessible::Button);
    // The whole width of the markup's characters is measured: nothing is read as markup.
    QCOMPARE(button.sizeHint().width(),
             int(std::ceil(QFontMetricsF(PelmFont::sans(12, QFont::Medium)).horizontalAdvance(button.text()) +
                           24)));
    // Both events go straight to the button, and each must emit clicked exactly once, which makes
    // 2.
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_Space);
    QCOMPARE(clicked.size(), 2);
}

void ButtonTests::loneSymbolIsCentred_data()
{
    QTest::addColumn<QSize>("size");

    // An invalid QSize tells the test to leave the button's size alone.
    QTest::newRow("its own size") << QSize();
    QTest::newRow("a square close button") << QSize(28, 28);
    QTest::newRow("wider than high") << QSize(44, 24);
}

void ButtonTests::loneSymbolIsCentred()
{
    QFETCH(QSize, size);

    PelmButton button(PelmButtonStyle::link, QString());
    button.setSymbol(u"xmark"_s);
    if (size.isValid())
        button.resize(size);
    const QImage image = rendered(button);
    const QRect drawn = drawnBounds(image);
    QVERIFY(!drawn.isEmpty());
    // QRectF keeps the half pixels that QRect::center() would round away. In a 28 wide image the
    // centre is 14; a symbol 13 wide starting at column 8 has its centre at 14.5, an offset of
    // 0.5, which the margin of one pixel allows.
    const QPointF offset = QRectF(drawn).center() - QRectF(image.rect()).center();
    QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
             qPrintable(u"symbol drawn at %1,%2 %3x%4 in %5x%6"_s.arg(drawn.x())
                            .arg(drawn.y())
                            .arg(drawn.width())
                            .arg(drawn.height())
                            .arg(image.width())
                            .arg(image.height())));
}

void ButtonTests::keysPressTheFocusedButton_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("clicks");

    // Both button classes get the same four rows, 8 in all, so a difference in the keys they
    // accept shows up at once.
    for (const bool plain : {false, true}) {
        const char *kind = plain ? "plain" : "styled";
        QTest::addRow("%s, Return", kind) << plain << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::addRow("%s, keypad Enter", kind)
            << plain << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::addRow("%s, Space", kind) << plain << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
        QTest::addRow("%s, Ctrl+Return is left to shortcuts", kind)
            << plain << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
    }
}

void ButtonTests::keysPressTheFocusedButton()
{
    QFETCH(bool, plain);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, clicks);
    // Holding the button by its base class lets one body drive both classes, as the clicked signal
    // is declared in QAbstractButton.
    std::unique_ptr<QAbstractButton> button;
    if (plain)
        button = std::make_unique<PelmPlainButton>(u"Open"_s, PelmFont::sans(13, QFont::Normal),
                                                   [] { return AppearanceColor(0x000000, 0xFFFFFF); });
    else
        button = std::make_unique<PelmButton>(PelmButtonStyle::primary, u"Save"_s);
    QSignalSpy clicked(button.get(), &QAbstractButton::clicked);
    button->show();
    button->setFocus();
    // keyClick() sends the press and the release. Space needs both, because QAbstractButton clicks
    // only when the key comes up again.
    QTest::keyClick(button.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicked.count(), clicks);
}

// A Q_OBJECT class defined in a source file needs its moc output included in that same file, after
// the class is complete.
PELM_TEST_CLASS(ButtonTests)

#include "ButtonTests.moc"
