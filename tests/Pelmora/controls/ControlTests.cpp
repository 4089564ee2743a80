/*
 * Checks the small display and input controls by what a user or a screen reader gets from them:
 * size hints, accessible names, painted pixels and reactions to keys. Table tests fetch one row at
 * a time and build a new widget for it, draw it into an image in the light or dark scheme, and
 * sample points worked out from the control's own layout. The keyboard tests show a real window
 * instead and wait until it is active, since focus depends on that. The wordmark tests replace the
 * process-wide brand before they build the widget, and the cleanup slot puts the built-in brand
 * back.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/ElidedLabel.h"
#include "Pelmora/controls/OptionPicker.h"
#include "Pelmora/controls/PelmAvatar.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/controls/PelmDateField.h"
#include "Pelmora/controls/PelmEmptyState.h"
#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmPanel.h"
#include "Pelmora/controls/PelmPriority.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/controls/PelmStatusBadge.h"
#include "Pelmora/controls/PelmSwitch.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"
#include "Pelmora/sidebar/PelmWordmark.h"
#include "support/BrandFixture.h"
#include "support/DesignSystemFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace Pelmora;
using namespace PelmTest::DesignSystem;
using PelmCore::BrandConfig;

// The size checks repeat the layout sums of the controls, paddings and gaps included, and the
// sampled pixel positions follow from the same sums. A change to a control's layout therefore
// means changing both in its test.
class ControlTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each class registers the bundle's fonts and icons itself, whichever class runs first.
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    // Qt Test runs this after every test function and every data row, failed ones included, so a
    // brand set by one wordmark test cannot reach the next test.
    void cleanup() { PelmCore::Brand::use(BrandConfig::pelm()); }

    void avatarInitials_data();
    void avatarInitials();
    void priorityMarks_data();
    void priorityMarks();
    void statusBadgeTakesItsStatusTone_data();
    void statusBadgeTakesItsStatusTone();
    void kickerShowsCapitalsAndReadsAsWritten();
    void elidedLabelFitsItsRoom_data();
    void elidedLabelFitsItsRoom();
    void wordmarkWord_data();
    void wordmarkWord();
    void wordmarkLogos();
    void emptyStateDetailWrapsAndIsNeverCut();
    void cardSurfaces_data();
    void cardSurfaces();
    void cardOutlineLiesOverTheContent();
    void sampleRendersInBothAppearances();
    void pickerOpensAndChoosesFromTheKeyboard_data();
    void pickerOpensAndChoosesFromTheKeyboard();
    void switchTurnsWithSpace();
    void dateFieldStepsFromTheKeyboard();
};

void ControlTests::avatarInitials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");

    QTest::newRow("third word dropped") << u"north star works"_s << u"NS"_s;
    QTest::newRow("leading and doubled spaces") << u"  north   star works"_s << u"NS"_s;
    QTest::newRow("one word") << u"Ada"_s << u"A"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("only spaces") << u"   "_s << QString();
    QTest::newRow("accented letter") << u"émile zola"_s << u"ÉZ"_s;
    // The first letter lies outside the basic plane and takes two QChars. Taking only the first
    // QChar would leave half a surrogate pair, so the initial has to be cut by whole characters.
    QTest::newRow("a character of two code units") << u"\U0001D4D0da B"_s << u"\U0001D4D0B"_s;
    QTest::newRow("placeholder") << u"?"_s << u"?"_s;
}

void ControlTests::avatarInitials()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);

    PelmAvatar avatar(name);
    QCOMPARE(avatar.initials(), initials);
    QCOMPARE(avatar.sizeHint(), QSize(22, 22));
    QCOMPARE(avatar.toolTip(), name);
    QCOMPARE(avatar.accessibleName(), name);
    // The disc is drawn whatever the name.
    const QImage image = rendered(avatar);
    // Column 11 is the middle of the 22 pixel disc, and row 2 is near its top, above the initials,
    // so the plain disc colour is found there.
    QVERIFY(near(image.pixelColor(11, 2), QColor(u"#DEDACF"_s), 2));
}

void ControlTests::priorityMarks_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("priority");
    QTest::addColumn<QString>("tone"); // empty: nothing drawn

    QTest::newRow("P0: danger") << true << u"P0"_s << u"#a5443c"_s;
    QTest::newRow("P1: warning") << true << u"P1"_s << u"#8a5f10"_s;
    QTest::newRow("P2: subtle") << true << u"P2"_s << u"#5f626b"_s;
    QTest::newRow("other text: subtle") << true << u"High"_s << u"#5f626b"_s;
    // Matching is case-sensitive: "p0" is shown as written but gets the subtle tone and not the
    // danger tone of "P0".
    QTest::newRow("lower-case p0 is any other text") << true << u"p0"_s << u"#5f626b"_s;
    // The word "Unspecified" and a missing priority come to the same: nothing is shown, and the
    // empty tone stands for that in the table.
    QTest::newRow("Unspecified") << true << u"Unspecified"_s << QString();
    QTest::newRow("absent") << false << QString() << QString();
}

void ControlTests::priorityMarks()
{
    QFETCH(bool, present);
    QFETCH(QString, priority);
    QFETCH(QString, tone);

    PelmPriority mark(present ? std::optional(priority) : std::nullopt);
    QCOMPARE(mark.isShown(), !tone.isEmpty());
    // A mark that is not shown takes no room and has no name for a screen reader. The test stops
    // here because there are no pixels left to sample.
    if (tone.isEmpty()) {
        QCOMPARE(mark.sizeHint(), QSize(0, 0));
        QCOMPARE(mark.accessibleName(), QString());
        return;
    }
    QCOMPARE(mark.accessibleName(), priority);
    const QImage image = rendered(mark);
    // Symbol and text share the one tone; the small marks cover few pixels fully, so only their
    // colour is compared.
    const int text = int(std::floor(PelmIcons::side(7) + 3));
    const QColor symbol = strongestPixel(image, QRect(0, 0, text - 3, image.height()));
    // withAlpha(symbol, 1) takes the opacity out of the comparison. The check for an alpha above
    // 100 comes first, as a nearly transparent pixel holds too little colour to judge.
    QVERIFY2(symbol.alpha() > 100 && near(withAlpha(symbol, 1), QColor(tone), 4),
             qPrintable(symbol.name(QColor::HexArgb)));
    const QColor written = strongestPixel(image, QRect(text, 0, image.width(), image.height()));
    QVERIFY2(written.alpha() > 100 && near(withAlpha(written, 1), QColor(tone), 4),
             qPrintable(written.name(QColor::HexArgb)));
}

void ControlTests::statusBadgeTakesItsStatusTone_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("tone");

    QTest::newRow("In progress") << u"In progress"_s << u"#4a6a8a"_s;
    QTest::newRow("Blocked") << u"Blocked"_s << u"#a5443c"_s;
    QTest::newRow("unknown: subtle") << u"Someday"_s << u"#5f626b"_s;
}

void ControlTests::statusBadgeTakesItsStatusTone()
{
    QFETCH(QString, status);
    QFETCH(QString, tone);

    PelmStatusBadge badge(status);
    QCOMPARE(badge.accessibleName(), status);
    const QFontMetricsF metrics(PelmFont::sans(11, QFont::Medium));
    // From the left: padding 8, dot 6, gap 6, the text, padding 8. The dot thus covers columns 8
    // to 13, the gap 14 to 19, and the text begins at 20; the samples at 11, 16 and from 21 on
    // rely on this.
    QCOMPARE(badge.sizeHint(), QSize(int(std::ceil(8 + 6 + 6 + metrics.horizontalAdvance(status) + 8)),
                                     int(std::ceil(3 + metrics.height() + 3))));

    const QImage image = rendered(badge);
    const int middle = image.height() / 2;
    // The dot, then the tinted capsule between dot and text.
    const QColor dot = image.pixelColor(11, middle);
    // QColor::name() leaves out the alpha and writes lower-case hex, which is why the tones in the
    // table are lower case.
    QCOMPARE(dot.name(), tone);
    const QColor capsule = image.pixelColor(16, middle);
    const qreal dotOpacity = dot.alphaF();
    // The capsule has the dot's tone at 0.12 of the dot's opacity. With a fully opaque dot its
    // alpha must lie between 0.10 and 0.14.
    QVERIFY2(std::abs(capsule.alphaF() - 0.12 * dotOpacity) < 0.02,
             qPrintable(capsule.name(QColor::HexArgb)));
    // The text is ink whatever the tone.
    QVERIFY(near(strongestPixel(image, QRect(21, 0, image.width() - 29, image.height())),
                 QColor(u"#16181D"_s), 4));
}

void ControlTests::kickerShowsCapitalsAndReadsAsWritten()
{
    PelmKicker kicker(u"Before the next meeting"_s);
    QCOMPARE(kicker.accessibleName(), u"Before the next meeting"_s);
    // The width is that of the capitals with their letter spacing, not of the text as given. The
    // 23 characters add 1.5 each, about 34.5 pixels that a plain font would miss.
    QFont font = PelmFont::mono(10, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QCOMPARE(kicker.sizeHint().width(),
             int(std::ceil(QFontMetricsF(font).horizontalAdvance(u"BEFORE THE NEXT MEETING"_s))));
    const QImage image = rendered(kicker);
    QVERIFY(near(strongestPixel(image, image.rect()), QColor(u"#4C4F57"_s), 4));
    const QImage dark = rendered(kicker, ColorScheme::dark);
    QVERIFY(near(strongestPixel(dark, dark.rect()), QColor(u"#A8AAB2"_s), 4));
}

void ControlTests::elidedLabelFitsItsRoom_data()
{
    QTest::addColumn<int>("margin");
    // Of the room the whole text needs.
    QTest::addColumn<qreal>("share");
    QTest::addColumn<Qt::TextElideMode>("mode");
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<bool>("whole");

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    QTest::newRow("wide") << 0 << 1.0 << Qt::ElideRight << left << true;
    QTest::newRow("wider than the text") << 0 << 2.0 << Qt::ElideRight << left << true;
    QTest::newRow("wider, at the trailing edge")
        << 0 << 2.0 << Qt::ElideRight << (Qt::AlignRight | Qt::AlignVCenter) << true;
    QTest::newRow("narrow") << 0 << 0.4 << Qt::ElideRight << left << false;
    QTest::newRow("narrow, cut in the middle") << 0 << 0.4 << Qt::ElideMiddle << left << false;
    QTest::newRow("no room") << 0 << 0.0 << Qt::ElideRight << left << false;
    // The share counts only the room inside the margins, so a share of 1.0 still shows the whole
    // text here. With a text 300 wide, a share of 0.9 and margins of 10, the label is 290 wide and
    // the text gets 270.
    QTest::newRow("wide inside margins") << 10 << 1.0 << Qt::ElideRight << left << true;
    QTest::newRow("margins take the room") << 10 << 0.9 << Qt::ElideRight << left << false;
}

void ControlTests::elidedLabelFitsItsRoom()
{
    QFETCH(int, margin);
    QFETCH(qreal, share);
    QFETCH(Qt::TextElideMode, mode);
    QFETCH(Qt::Alignment, alignment);
    QFETCH(bool, whole);
    const QString text = u"Unsaved changes · checked against the shared record on save."_s;
    // The label is handed this function itself, and the test calls the same one for its metrics,
    // so both measure with one font.
    const auto font = [] { return PelmFont::mono(9, QFont::Normal); };

    ElidedLabel label(font, &BrandColors::muted);
    label.setContentsMargins(margin, margin, margin, margin);
    label.setElideMode(mode);
    label.setAlignment(alignment);
    label.setText(text);
    const QFontMetricsF metrics(font());
    const int room = int(std::ceil(metrics.horizontalAdvance(text)));
    QCOMPARE(label.sizeHint(), QSize(room + 2 * margin, int(std::ceil(metrics.height())) + 2 * margin));
    // The minimum width leaves out the text altogether, so a layout may squeeze the label to its
    // margins, but the height stays that of a full line.
    QCOMPARE(label.minimumSizeHint(), QSize(2 * margin, label.sizeHint().height()));

    label.resize(int(room * share) + 2 * margin, label.sizeHint().height());
    const QString shown = label.fittedText();
    QCOMPARE(label.accessibleName(), text);
    QCOMPARE(shown == text, whole);
    // The fitted text may never be wider than the room inside the margins. In the row with no room
    // that room is 0, so even a lone ellipsis would be too wide.
    QVERIFY(metrics.horizontalAdvance(shown) <= label.width() - 2 * margin);
    // A right cut must keep an unbroken beginning of the text: once the ellipsis is chopped off,
    // the rest has to be a prefix of the original.
    if (!whole && share > 0 && mode == Qt::ElideRight)
        QVERIFY(shown.endsWith(u'…') && text.startsWith(shown.chopped(1)));
    // A cut in the middle keeps both ends, so the first and last characters have to be there
    // still.
    if (mode == Qt::ElideMiddle)
        QVERIFY(shown.contains(u'…') && shown.startsWith(text.front()) && shown.endsWith(text.back()));
    if (share == 0)
        return;

    // Drawn in the room at its edge, and nothing beyond it.
    const QImage image = rendered(label);
    const QRect inside = label.contentsRect();
    // Each strip is half the text's width, at either end of the room. With a text 300 wide and a
    // share of 2 the room is 600: left-aligned text ends at 300, so the trailing strip from 450 on
    // must be blank.
    const QRect leading(inside.left(), 0, room / 2, image.height());
    const QRect trailing(inside.right() + 1 - room / 2, 0, room / 2, image.height());
    const bool atTrailingEdge = alignment.testFlag(Qt::AlignRight);
    QVERIFY(strongestPixel(image, atTrailingEdge ? trailing : leading).alpha() > 0);
    // Only a room wider than the text has a blank side. At a share of 1 the text reaches into both
    // strips.
    if (share > 1)
        QCOMPARE(strongestPixel(image, atTrailingEdge ? leading : trailing).alpha(), 0);
    // QRect::right() is the last column inside, hence the + 1 to begin in the right margin. With a
    // margin of 0 the strip is empty.
    QCOMPARE(strongestPixel(image, QRect(inside.right() + 1, 0, margin, image.height())).alpha(), 0);
}

void ControlTests::wordmarkWord_data()
{
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QString>("word");

    QTest::newRow("theme text") << true << u"acme"_s << u"Acme Desk"_s << u"acme"_s;
    // A theme text that is present but empty is a choice in itself and does not fall back to the
    // app's name; only a missing one does.
    QTest::newRow("empty theme text shows only the bar") << true << QString() << u"Acme Desk"_s << QString();
    QTest::newRow("first word of the name") << false << QString() << u"North Star Works"_s << u"North"_s;
    QTest::newRow("spaces before the name") << false << QString() << u"  North Star"_s << u"North"_s;
    // With neither theme text nor a usable name the word is "brand", and a name made of spaces
    // counts as no name.
    QTest::newRow("no name") << false << QString() << QString() << u"brand"_s;
    QTest::newRow("name of spaces") << false << QString() << u"   "_s << u"brand"_s;
}

void ControlTests::wordmarkWord()
{
    QFETCH(bool, hasText);
    QFETCH(QString, text);
    QFETCH(QString, appName);
    QFETCH(QString, word);

    BrandConfig brand = PelmTest::BrandFixture::validConfig();
    brand.appName = appName;
    brand.theme.wordmarkText = hasText ? std::optional(text) : std::nullopt;
    QCOMPARE(PelmWordmark::word(brand), word);

    // The widget is not given a brand, it takes the current one, so this has to come before its
    // construction.
    PelmCore::Brand::use(brand);
    // The braces matter: with round brackets this line would be read as the declaration of a
    // function.
    PelmWordmark wordmark{PelmCore::AppBundle(QString())};
    QCOMPARE(wordmark.accessibleName(), word);
    QFont font = PelmFont::sans(25, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.8);
    QCOMPARE(wordmark.sizeHint().width(),
             int(std::ceil(QFontMetricsF(font).horizontalAdvance(word) + 2 + 18)));
    // The accent bar shows beside the word, or alone.
    const QImage image = rendered(wordmark);
    // The width adds 2 + 18 after the word, so the column 9 from the right edge falls in the
    // middle of the last 18 pixels, where the accent bar is. name() ignores the alpha, so this
    // compares the colour alone.
    QCOMPARE(strongestPixel(image, QRect(image.width() - 9, 0, 1, image.height())).name(), u"#cc3300"_s);
}

void ControlTests::wordmarkLogos()
{
    QTemporaryDir top;
    const QString resources = top.filePath(u"share/pelmora"_s);
    // The bundle finds its resources in share/pelmora below the path it is given. Files named by a
    // brand's theme are looked up in Brand, the built-in brand's own logos in Logos.
    QDir().mkpath(resources + u"/Brand"_s);
    QDir().mkpath(resources + u"/Logos"_s);
    QImage logo(220, 40, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(resources + u"/Brand/acme-light.png"_s));
    QVERIFY(logo.save(resources + u"/Logos/pelmora-offwhite@2x.png"_s));
    // The file exists and opens but cannot be decoded as an image, which is a different failure
    // from a missing file.
    QFile damaged(resources + u"/Brand/damaged.png"_s);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("not an image");
    damaged.close();
    const PelmCore::AppBundle bundle(top.path());

    BrandConfig brand = PelmTest::BrandFixture::validConfig();
    brand.theme.wordmarkLight = u"acme-light.png"_s;
    PelmCore::Brand::use(brand);
    {
        PelmWordmark wordmark(bundle);
        QVERIFY(!wordmark.logo(ColorScheme::light).isNull());
        // Only a light logo is set up for this brand, and it does not stand in for the dark one.
        QVERIFY(wordmark.logo(ColorScheme::dark).isNull());
        // With a logo in place, the accessible name is the app's full name and no longer the short
        // word.
        QCOMPARE(wordmark.accessibleName(), u"Acme Desk"_s);
        // The image of 220 by 40 is laid out at half its size, 110 by 20, with its proportions
        // kept.
        QCOMPARE(wordmark.sizeHint(), QSize(110, 20));
    }

    brand.theme.wordmarkLight = u"damaged.png"_s;
    PelmCore::Brand::use(brand);
    // An undecodable logo has to give a null image, so that the wordmark can fall back to its
    // word.
    QVERIFY(PelmWordmark(bundle).logo(ColorScheme::light).isNull());

    // The built-in brand falls back to its own logo, where the bundle has one.
    BrandConfig builtIn = BrandConfig::pelm();
    // The file named here does not exist, so the dark logo has to come from the off-white image in
    // Logos. No light counterpart was written there, which is why the light logo stays null.
    builtIn.theme.wordmarkDark = u"missing.png"_s;
    PelmCore::Brand::use(builtIn);
    PelmWordmark wordmark(bundle);
    QVERIFY(!wordmark.logo(ColorScheme::dark).isNull());
    QVERIFY(wordmark.logo(ColorScheme::light).isNull());
    // The name follows the scheme in effect. Before drawing it is the word, as there is no light
    // logo; drawing in dark brings in a scheme that has one, and the name turns into "Pelmora".
    // The order of these last checks is therefore part of the test.
    QCOMPARE(wordmark.accessibleName(), u"pelm"_s);
    QVERIFY(!rendered(wordmark, ColorScheme::dark).isNull());
    QCOMPARE(wordmark.accessibleName(), u"Pelmora"_s);
}

void ControlTests::emptyStateDetailWrapsAndIsNeverCut()
{
    const QString sentence = u"Add a due date to a project or work item and it will appear here."_s;
    PelmEmptyState shortState(u"calendar.badge.clock"_s, u"Nothing on the timeline yet"_s, sentence);
    PelmEmptyState longState(u"calendar.badge.clock"_s, u"Nothing on the timeline yet"_s,
                             sentence + u" "_s + sentence + u" "_s + sentence);
    QCOMPARE(longState.accessibleName(), u"Nothing on the timeline yet"_s);
    QCOMPARE(longState.accessibleDescription(), sentence + u" "_s + sentence + u" "_s + sentence);
    QVERIFY(longState.hasHeightForWidth());

    // However wide the page, the detail keeps to 380 points, so the long one takes more lines.
    const qreal line = QFontMetricsF(PelmFont::sans(12, QFont::Normal)).lineSpacing();
    // Three sentences need at least two lines more than one sentence. The 1 taken off allows for
    // heights rounded to whole pixels.
    QVERIFY(longState.heightForWidth(1200) >= shortState.heightForWidth(1200) + 2 * line - 1);
    // Past 380 the detail gains no width, so a page 1200 wide must not make the state any lower.
    QCOMPARE(longState.heightForWidth(1200), longState.heightForWidth(380));

    // Laid out in a page, it gets the height its width needs.
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *placed = new PelmEmptyState(longState.icon(), longState.title(), longState.detail());
    layout->addWidget(placed);
    // The stretch takes up what is left of the 600 pixels. Without it the layout could give the
    // spare height to the empty state, and the height check would no longer say anything.
    layout->addStretch();
    page.resize(800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(placed->width(), 800);
    QCOMPARE(placed->height(), placed->heightForWidth(800));
}

void ControlTests::cardSurfaces_data()
{
    QTest::addColumn<bool>("panel");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<bool>("elevated");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("fill");

    QTest::newRow("card, light") << false << 12.0 << true << false << u"#faf8f3"_s;
    QTest::newRow("card, dark") << false << 12.0 << true << true << u"#1d2129"_s;
    QTest::newRow("flat card, light") << false << 12.0 << false << false << u"#f3f0e9"_s;
    QTest::newRow("flat card, dark") << false << 12.0 << false << true << u"#16181d"_s;
    QTest::newRow("square card") << false << 0.0 << true << false << u"#faf8f3"_s;
    // A panel is built without arguments, so this row's radius and elevation are not passed in;
    // the 14 is what the panel has to report by itself.
    QTest::newRow("panel, dark") << true << 14.0 << true << true << u"#1d2129"_s;
}

void ControlTests::cardSurfaces()
{
    QFETCH(bool, panel);
    QFETCH(qreal, radius);
    QFETCH(bool, elevated);
    QFETCH(bool, dark);
    QFETCH(QString, fill);

    // A panel is held as a card, so the same surface checks run on both.
    std::unique_ptr<PelmCard> card;
    if (panel)
        card = std::make_unique<PelmPanel>();
    else
        card = std::make_unique<PelmCard>(nullptr, radius, elevated);
    QCOMPARE(card->radius(), radius);
    card->resize(200, 120);
    const QImage image = rendered(*card, dark ? ColorScheme::dark : ColorScheme::light);
    QCOMPARE(image.pixelColor(100, 60), QColor(fill));

    // The outline: the ink pair at 0.2 over the fill, on the edge.
    const QColor ink = dark ? QColor(u"#F3F0E9"_s) : QColor(u"#16181D"_s);
    const QColor edge = image.pixelColor(100, 0);
    const QColor ground(fill);
    // For the light card the red channel is 22 * 0.2 + 250 * 0.8 = 204.4, rounded to 204; green
    // comes to 203 and blue to 200.
    const auto blended = [&](int over, int under) { return qRound(over * 0.2 + under * 0.8); };
    QVERIFY2(near(edge,
                  QColor(blended(ink.red(), ground.red()), blended(ink.green(), ground.green()),
                         blended(ink.blue(), ground.blue())),
                  3),
             qPrintable(edge.name(QColor::HexArgb)));
    // Round corners leave the corner open; square ones reach it.
    QCOMPARE(image.pixelColor(0, 0).alpha() == 0, radius > 0);
    // For a radius of 12 this is pixel (6, 6). Its centre lies about 7.8 from the corner's centre
    // at (12, 12), inside the curve, so it must be fully opaque, while the centre of (0, 0) is
    // about 16.3 away and outside.
    if (radius > 0)
        QCOMPARE(image.pixelColor(int(radius / 2), int(radius / 2)).alpha(), 255);
}

void ControlTests::cardOutlineLiesOverTheContent()
{
    PelmCard card;
    auto *layout = new QVBoxLayout(&card);
    // Without margins the opaque red child covers the whole card, edge included, so any other
    // colour on the edge can only come from the outline.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette red;
    red.setColor(QPalette::Window, Qt::red);
    content->setPalette(red);
    layout->addWidget(content);
    card.resize(200, 120);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    card.setPalette(schemePalette(ColorScheme::light));
    // Red is set once more after the card's palette, so that the child stays red whatever the new
    // palette passes down.
    content->setPalette(red);

    const QImage image = card.grab().toImage();
    QCOMPARE(image.pixelColor(100, 60), QColor(Qt::red));
    QVERIFY(image.pixelColor(100, 0) != QColor(Qt::red));
    // A child added later goes under the outline too.
    auto *late = new QWidget(&card);
    late->setAutoFillBackground(true);
    late->setPalette(red);
    late->setGeometry(card.rect());
    late->show();
    QVERIFY(card.grab().toImage().pixelColor(100, 0) != QColor(Qt::red));
}

void ControlTests::sampleRendersInBothAppearances()
{
    // Puts one of each of several controls on a sheet and checks only that something varied was
    // drawn. It catches a control that fails to paint in one of the schemes, not a wrong colour.
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        QWidget sheet;
        auto *layout = new QVBoxLayout(&sheet);
        layout->addWidget(new PelmWordmark(PelmCore::AppBundle(QString())));
        layout->addWidget(new PelmKicker(u"Workspace"_s));
        layout->addWidget(new PelmButton(PelmButtonStyle::primary, u"Save to workspace"_s));
        layout->addWidget(new PelmButton(PelmButtonStyle::quiet, u"Cancel"_s));
        layout->addWidget(new PelmStatusBadge(u"In progress"_s));
        layout->addWidget(new PelmPriority(u"P1"_s));
        layout->addWidget(new PelmAvatar(u"North Star"_s));
        layout->addWidget(
            new PelmSegmented({1, 2}, 1, [](const QVariant &option) { return option.toString(); }));
        sheet.resize(sheet.sizeHint());
        const QImage image = rendered(sheet, scheme);

        QSet<QRgb> colours;
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                colours.insert(image.pixel(x, y));
                drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            }
        }
        // Antialiased text and edges bring in many blended shades, so a sheet with more than 50
        // distinct pixel values has more than flat areas on it. Transparent pixels count as a
        // value too.
        QVERIFY2(colours.size() > 50, qPrintable(QString::number(colours.size())));
        QVERIFY(drawn > image.width() * image.height() / 10);
    }
}

void ControlTests::pickerOpensAndChoosesFromTheKeyboard_data()
{
    QTest::addColumn<QKeyCombination>("open");
    QTest::newRow("Space") << QKeyCombination(Qt::Key_Space);
    QTest::newRow("F4") << QKeyCombination(Qt::Key_F4);
    QTest::newRow("Alt+Down") << QKeyCombination(Qt::AltModifier, Qt::Key_Down);
}

// The menu opens on the key, the arrows move in it, and Return picks, reported as the user's pick.
void ControlTests::pickerOpensAndChoosesFromTheKeyboard()
{
    QFETCH(QKeyCombination, open);
    QWidget window;
    auto *picker = new OptionPicker(&window);
    picker->setChoices({u"Active"_s, u"Done"_s}, true, u"Active"_s);
    window.show();
    // Keyboard focus only takes effect in an active window, so the test waits for that before
    // setFocus().
    QVERIFY(QTest::qWaitForWindowActive(&window));
    picker->setFocus();
    // The spy starts after setChoices(), so filling in the starting value cannot be counted as a
    // pick.
    QSignalSpy picked(picker, &OptionPicker::valuePicked);

    QTest::keyClick(picker, open.key(), open.keyboardModifiers());
    // The list opens and closes through the event loop, so both states are polled for and not
    // checked once.
    QTRY_VERIFY(picker->view()->isVisible());
    // With the list open, the keys go to its view and not to the picker. One step down from
    // "Active" lands on "Done".
    QTest::keyClick(picker->view(), Qt::Key_Down);
    QTest::keyClick(picker->view(), Qt::Key_Return);
    QTRY_VERIFY(!picker->view()->isVisible());
    // One pick has to be reported once, although both the arrow key and Return acted on the list.
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.constFirst().constFirst().toString(), u"Done"_s);
    QCOMPARE(picker->value(), u"Done"_s);
}

void ControlTests::switchTurnsWithSpace()
{
    QWidget window;
    auto *toggle = new PelmSwitch(u"Due"_s, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    toggle->setFocus();
    QSignalSpy turned(toggle, &QCheckBox::toggled);

    QTest::keyClick(toggle, Qt::Key_Space);
    // Checked after each key: the final count of 2 alone would not show in which direction the
    // switch turned.
    QVERIFY(toggle->isChecked());
    QTest::keyClick(toggle, Qt::Key_Space);
    QVERIFY(!toggle->isChecked());
    QCOMPARE(turned.size(), 2);
}

// The arrows step the section the caret is in; the day reads in US English whatever the locale.
void ControlTests::dateFieldStepsFromTheKeyboard()
{
    QWidget window;
    auto *field = new PelmDateField(&window);
    field->setDate(QDate(2026, 3, 10));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QCOMPARE(field->text(), u"Mar 10, 2026"_s);

    // Home puts the caret at the start of the text, in the month section, so Up goes from March to
    // April. The day and the year have to stay as they were.
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->date(), QDate(2026, 4, 10));
    QCOMPARE(field->text(), u"Apr 10, 2026"_s);
}

PELM_TEST_CLASS(ControlTests)

#include "ControlTests.moc"
