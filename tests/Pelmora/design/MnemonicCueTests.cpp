#include "Pelmora/design/PelmStyle.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Pelmora;

// The menu bar's letters are underlined only while Alt is held or the keyboard walks the bar.
class MnemonicCueTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void underlinesFollowAlt()
    {
        PelmStyle style;
        QMainWindow window;
        window.menuBar()->setStyle(&style);
        window.menuBar()->addMenu(u"&File"_s)->addAction(u"New work item"_s);
        auto *field = new QLineEdit;
        window.setCentralWidget(field);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::TabFocusReason);
        QMenuBar *bar = window.menuBar();
        const auto underlined = [&] { return style.styleHint(QStyle::SH_UnderlineShortcut, nullptr, bar); };
        QVERIFY(!underlined());
        // Other widgets keep the platform's rule.
        QCOMPARE(bool(style.styleHint(QStyle::SH_UnderlineShortcut, nullptr, field)),
                 bool(style.baseStyle()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, field)));

        QTest::keyPress(field, Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(underlined());
        // A tap of Alt leaves the keyboard on the bar, still underlined.
        QTest::keyRelease(field, Qt::Key_Alt, Qt::NoModifier);
        QVERIFY(bar->hasFocus());
        QVERIFY(underlined());
        QTest::keyClick(bar, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), field);
        QVERIFY(!underlined());

        // Alt let go in another application.
        QTest::keyPress(field, Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(underlined());
        QApplicationStateChangeEvent away(Qt::ApplicationInactive);
        QCoreApplication::sendEvent(qApp, &away);
        QVERIFY(!underlined());
        window.menuBar()->setStyle(nullptr);
    }
};

PELM_TEST_CLASS(MnemonicCueTests)

#include "MnemonicCueTests.moc"
