/*
 * Pins down how colour texts become light and dark pairs, how a pair picks its side from a palette
 * or widget, and which colours and symbols the brand and the statuses lead to. The table-driven
 * tests take their rows from the _data slot of the same name and fetch them by column name. The
 * brand in force is state shared by the whole process: two tests replace it, and cleanup() puts
 * the built-in one back. Colours are mostly compared through name(), which leaves out alpha, so
 * opacity is checked separately where it matters.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/design/AppearanceColor.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/StatusTone.h"
#include "Pelmora/design/WorkspaceLayout.h"
#include "support/BrandFixture.h"
#include "support/DesignSystemFixture.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace Pelmora;
using PelmCore::Brand::current;

class ThemeColorTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test and each data row, also when a check has failed and left
    // the test early, so a replaced brand can't leak into the next one.
    void cleanup() { PelmCore::Brand::use(PelmCore::BrandConfig::pelm()); }

    void colourTexts_data();
    void colourTexts();
    void pairsResolveByTheAppearanceInForce();
    void brandPairsFollowTheBrandInForce();
    void statusTones_data();
    void statusTones();
    void statusSymbols_data();
    void statusSymbols();
    void windowTintIsTheInkPair();
};

void ThemeColorTests::colourTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Rows down to the gap are accepted. QColor::name() writes lower case, so the expected text is
    // lower case whatever the input was.
    QTest::newRow("upper case") << u"#2F7A52"_s << u"#2f7a52"_s;
    QTest::newRow("lower case") << u"#16181d"_s << u"#16181d"_s;
    QTest::newRow("without number sign") << u"4AA672"_s << u"#4aa672"_s;
    QTest::newRow("spaces and a line break around") << u"  #D9941F \n"_s << u"#d9941f"_s;
    // Number signs are dropped wherever they stand, and the six digits that remain decide.
    QTest::newRow("number sign doubled") << u"##A5443C"_s << u"#a5443c"_s;
    QTest::newRow("number sign inside") << u"#2F#7A52"_s << u"#2f7a52"_s;
    // The sign counts as one of the six characters and leaves five digits, so +2F7A5 is the number
    // 0x2F7A5 and gains a leading zero when written as #02f7a5.
    QTest::newRow("plus sign and five digits") << u"+2F7A5"_s << u"#02f7a5"_s;
    QTest::newRow("minus sign and zeros") << u"-00000"_s << u"#000000"_s;

    // From here on the text is refused and gives #16181d. A minus sign passes only when the number
    // is zero, as in the row above; -00001 would be negative.
    QTest::newRow("minus sign and other digits") << u"-00001"_s << u"#16181d"_s;
    // Without the number sign this is six characters long, so the length alone doesn't rule it
    // out; the x has to be refused as a digit.
    QTest::newRow("0x prefix") << u"#0x7A52"_s << u"#16181d"_s;
    QTest::newRow("three digits") << u"#FFF"_s << u"#16181d"_s;
    QTest::newRow("five digits") << u"#2F7A5"_s << u"#16181d"_s;
    QTest::newRow("seven digits") << u"#2F7A521"_s << u"#16181d"_s;
    QTest::newRow("eight digits with alpha") << u"#2F7A52FF"_s << u"#16181d"_s;
    QTest::newRow("non-hexadecimal digit") << u"#2F7G52"_s << u"#16181d"_s;
    // Spaces are trimmed at the ends only. This one still counts, so the text has six characters
    // but not six digits.
    QTest::newRow("space inside") << u"#2F 7A5"_s << u"#16181d"_s;
    QTest::newRow("colour name") << u"maroon"_s << u"#16181d"_s;
    QTest::newRow("empty") << QString() << u"#16181d"_s;
}

void ThemeColorTests::colourTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // Each side is read on its own: the other keeps its value.
    const AppearanceColor lightSide = AppearanceColor::fromHex(text, u"#4AA672"_s);
    QCOMPARE(lightSide.light().name(), expected);
    QCOMPARE(lightSide.light().alpha(), 255);
    QCOMPARE(lightSide.dark().name(), u"#4aa672"_s);
    // The same text on the other side must give the same result, fallback included: #16181d serves
    // for dark as well as for light.
    const AppearanceColor darkSide = AppearanceColor::fromHex(u"#4AA672"_s, text);
    QCOMPARE(darkSide.dark().name(), expected);
    QCOMPARE(darkSide.light().name(), u"#4aa672"_s);
}

void ThemeColorTests::pairsResolveByTheAppearanceInForce()
{
    using namespace PelmTest::DesignSystem;
    // The unreadable light text falls back to #16181d, so the two sides differ and each result
    // below shows which one was picked.
    const AppearanceColor pair = AppearanceColor::fromHex(u"not a colour"_s, u"#F3F0E9"_s);

    QCOMPARE(pair.resolved(schemePalette(ColorScheme::light)).name(), u"#16181d"_s);
    QCOMPARE(pair.resolved(schemePalette(ColorScheme::dark)).name(), u"#f3f0e9"_s);
    // Qt's own default palette is a light one.
    QCOMPARE(pair.resolved(QPalette(QColor(u"#EFEFEF"_s))).name(), u"#16181d"_s);
    // Qt derives the whole palette from this one button colour, so a dark grey gives a dark
    // palette. The side is chosen from the palette passed in, without any application setting.
    QCOMPARE(pair.resolved(QPalette(QColor(u"#353535"_s))).name(), u"#f3f0e9"_s);

    QWidget parent;
    // The child has no palette of its own and inherits its parent's, so changing the parent alone
    // must switch the side that the child resolves to.
    QWidget child(&parent);
    parent.setPalette(schemePalette(ColorScheme::dark));
    QCOMPARE(pair.resolved(child).name(), u"#f3f0e9"_s);
    parent.setPalette(schemePalette(ColorScheme::light));
    QCOMPARE(pair.resolved(child).name(), u"#16181d"_s);

    const AppearanceColor faint = pair.opacity(0.2);
    QCOMPARE(faint.dark().name(), u"#f3f0e9"_s);
    QVERIFY(std::abs(faint.dark().alphaF() - 0.2) < 0.001);
    // Opacities multiply: 0.2 and then 0.5 leave 0.1. The tolerance allows for QColor storing
    // alpha in 16 bits.
    QVERIFY(std::abs(faint.opacity(0.5).light().alphaF() - 0.1) < 0.001);
}

void ThemeColorTests::brandPairsFollowTheBrandInForce()
{
    const auto hexes = [](const AppearanceColor &color) {
        return QStringList{color.light().name(), color.dark().name()};
    };
    // The extra parentheses are needed: without them the macro would split its arguments at the
    // comma inside the braces.
    QCOMPARE(hexes(BrandColors::ink()), (QStringList{u"#16181d"_s, u"#f3f0e9"_s}));
    QCOMPARE(hexes(BrandColors::ground()), (QStringList{u"#f3f0e9"_s, u"#16181d"_s}));
    QCOMPARE(hexes(BrandColors::raised()), (QStringList{u"#faf8f3"_s, u"#1d2129"_s}));
    QCOMPARE(hexes(BrandColors::sunken()), (QStringList{u"#e9e5db"_s, u"#111318"_s}));
    QCOMPARE(hexes(BrandColors::inset()), (QStringList{u"#dedacf"_s, u"#202430"_s}));
    QCOMPARE(hexes(BrandColors::muted()), (QStringList{u"#4c4f57"_s, u"#a8aab2"_s}));
    QCOMPARE(hexes(BrandColors::subtle()), (QStringList{u"#5f626b"_s, u"#8e919b"_s}));
    QCOMPARE(hexes(BrandColors::accent()), (QStringList{u"#d9941f"_s, u"#d9941f"_s}));

    PelmCore::BrandConfig acme = PelmTest::BrandFixture::validConfig();
    // Too short to be a colour, so only the dark side of muted falls back to #16181d below, while
    // its light side keeps this brand's #555555.
    acme.theme.mutedDark = u"#12"_s;
    PelmCore::Brand::use(acme);
    QCOMPARE(hexes(BrandColors::ink()), (QStringList{u"#101010"_s, u"#fafafa"_s}));
    QCOMPARE(hexes(BrandColors::accent()), (QStringList{u"#cc3300"_s, u"#cc3300"_s}));
    QCOMPARE(hexes(BrandColors::muted()), (QStringList{u"#555555"_s, u"#16181d"_s}));
}

void ThemeColorTests::statusTones_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("light");
    QTest::addColumn<QString>("dark");
    QTest::addColumn<qreal>("opacity");

    // In each of these pairs, index 0 is the light side and index 1 the dark one.
    const QString danger[] = {u"#a5443c"_s, u"#d4685f"_s};
    const QString warn[] = {u"#8a5f10"_s, u"#d9941f"_s};
    const QString ok[] = {u"#2f7a52"_s, u"#4aa672"_s};
    const QString info[] = {u"#4a6a8a"_s, u"#6b8cae"_s};
    const QString subtle[] = {u"#5f626b"_s, u"#8e919b"_s};

    for (const QString &status : {u"Blocked"_s, u"At risk"_s})
        QTest::newRow(qPrintable(status)) << status << danger[0] << danger[1] << 1.0;
    for (const QString &status :
         {u"Waiting"_s, u"On hold"_s, u"Paused"_s, u"Proposed"_s, u"Scheduled"_s, u"Discovery"_s})
        QTest::newRow(qPrintable(status)) << status << warn[0] << warn[1] << 1.0;
    for (const QString &status :
         {u"Done"_s, u"Complete"_s, u"Completed"_s, u"Resolved"_s, u"Active"_s, u"Held"_s})
        QTest::newRow(qPrintable(status)) << status << ok[0] << ok[1] << 1.0;
    for (const QString &status : {u"Doing"_s, u"Next"_s, u"In progress"_s})
        QTest::newRow(qPrintable(status)) << status << info[0] << info[1] << 1.0;
    // Statuses match by exact text. Another case or a trailing space leads to the subtle pair at
    // 0.8 opacity, as do an empty status and Inbox.
    QTest::newRow("lower case done") << u"done"_s << subtle[0] << subtle[1] << 0.8;
    QTest::newRow("trailing space") << u"Blocked "_s << subtle[0] << subtle[1] << 0.8;
    QTest::newRow("empty") << QString() << subtle[0] << subtle[1] << 0.8;
    QTest::newRow("Inbox") << u"Inbox"_s << subtle[0] << subtle[1] << 0.8;
}

void ThemeColorTests::statusTones()
{
    QFETCH(QString, status);
    QFETCH(QString, light);
    QFETCH(QString, dark);
    QFETCH(qreal, opacity);

    const AppearanceColor tone = statusColor(status);
    QCOMPARE(tone.light().name(), light);
    QCOMPARE(tone.dark().name(), dark);
    QVERIFY(std::abs(tone.light().alphaF() - opacity) < 0.001);
    QVERIFY(std::abs(tone.dark().alphaF() - opacity) < 0.001);
}

void ThemeColorTests::statusSymbols_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("symbol");

    QTest::newRow("Inbox") << u"Inbox"_s << u"tray"_s;
    QTest::newRow("Next") << u"Next"_s << u"arrow.right.circle"_s;
    QTest::newRow("Doing") << u"Doing"_s << u"circle.lefthalf.filled"_s;
    QTest::newRow("Waiting") << u"Waiting"_s << u"clock"_s;
    QTest::newRow("Blocked") << u"Blocked"_s << u"hand.raised"_s;
    QTest::newRow("Done") << u"Done"_s << u"checkmark.circle"_s;
    QTest::newRow("Archived") << u"Archived"_s << u"archivebox"_s;
    // The tone and the symbol are chosen separately: this status shares its colour with Doing in
    // statusTones_data(), yet gets the fallback symbol.
    QTest::newRow("In progress is not Doing") << u"In progress"_s << u"circle.dashed"_s;
    QTest::newRow("lower case") << u"doing"_s << u"circle.dashed"_s;
    QTest::newRow("empty") << QString() << u"circle.dashed"_s;
}

void ThemeColorTests::statusSymbols()
{
    QFETCH(QString, status);
    QFETCH(QString, symbol);
    QCOMPARE(statusIcon(status), symbol);
}

void ThemeColorTests::windowTintIsTheInkPair()
{
    // Built once from the brand in force, here the built-in one; the theme's accent plays no part.
    QCOMPARE(WorkspaceLayout::accent().light().name(), u"#16181d"_s);
    QCOMPARE(WorkspaceLayout::accent().dark().name(), u"#f3f0e9"_s);
    // The tint has to be asked for before this switch, since the first call fixes it. Built anew
    // from this brand, its light side would be #101010, the ink seen in
    // brandPairsFollowTheBrandInForce().
    PelmCore::Brand::use(PelmTest::BrandFixture::validConfig());
    QCOMPARE(WorkspaceLayout::accent().light().name(), u"#16181d"_s);
}

PELM_TEST_CLASS(ThemeColorTests)

#include "ThemeColorTests.moc"
