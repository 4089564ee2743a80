#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/design/PelmStyle.h"
#include "Pelmora/settings/SourcePicker.h"
#include "SetupSheetFixture.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QApplication>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest::SetupSheet;

// Scrolling the connection sheet with the wheel, as a person reading it down does: the pointer
// passes over the data-source pickers, and none of them changes its choice.
class SetupSheetWheelTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup() { Brand::use(BrandConfig::pelm()); }

    void scrollingPastThePickersKeepsTheirChoices();

private:
    QTemporaryDir m_home;
    QString m_previousStyle;
};

void SetupSheetWheelTests::initTestCase()
{
    QVERIFY(m_home.isValid());
    PelmTest::keepUserFoldersIn(m_home);
    qputenv("HOME", QFile::encodeName(m_home.path()));
    m_previousStyle = QApplication::style()->name();
    QApplication::setStyle(new PelmStyle);
}

void SetupSheetWheelTests::cleanupTestCase()
{
    QApplication::setStyle(m_previousStyle);
}

void SetupSheetWheelTests::init()
{
    QSettings().clear();
    // Every collection enabled: a picker for each, more than the sheet shows at once.
    Brand::use(BrandConfig::pelm());
}

void SetupSheetWheelTests::scrollingPastThePickersKeepsTheirChoices()
{
    Fixture fixture;
    fixture.model->setIdentityForTests(person());
    fixture.sheetTransport->answer(searchArguments(), searchAnswer({u"Projects"_s, u"Tasks"_s, u"Clients"_s,
                                                                    u"Team directory"_s, u"Wiki"_s}));
    const auto sheet = fixture.makeSheet();
    sheet->show();
    QTRY_VERIFY(!sheet->loading());
    const QList<SourcePicker *> pickers = sheet->findChildren<SourcePicker *>();
    QVERIFY(pickers.size() > 4);
    QStringList chosen;
    for (const SourcePicker *picker : pickers)
        chosen.append(picker->value());
    QScrollBar *bar = sheet->findChild<PelmScrollArea *>()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);

    // Two notches over each picker in turn, none of which has the focus.
    for (SourcePicker *picker : pickers) {
        QVERIFY(!picker->hasFocus());
        const QPointF at = QRectF(picker->rect()).center();
        for (int notch = 0; notch < 2; ++notch) {
            QWheelEvent wheel(at, picker->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(picker, &wheel);
        }
    }
    QStringList after;
    for (const SourcePicker *picker : pickers)
        after.append(picker->value());
    QCOMPARE(after, chosen);
    QVERIFY(bar->value() > 0);
}

PELM_TEST_CLASS(SetupSheetWheelTests)

#include "SetupSheetWheelTests.moc"
