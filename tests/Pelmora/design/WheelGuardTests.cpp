/*
 * Sends wheel events to combo boxes, date fields and number fields, and checks that one without
 * the focus keeps its value and lets the form scroll, while a focused one changes its value and
 * holds the form still. Each data row carries a Maker; the test puts the control it makes into a
 * Form, turns the wheel and reads the outcome through valueOf() and scrolled(). PelmStyle is set
 * on the application before the first test, so the controls are created under it, and the earlier
 * style returns at the end.
 */
#include "Pelmora/controls/OptionPicker.h"
#include "Pelmora/controls/PelmDateField.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/design/PelmStyle.h"
#include "Pelmora/meetings/MeetingDayField.h"
#include "Pelmora/settings/SourcePicker.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Pelmora;

namespace {

// Makes one kind of control with a value in the middle of its range.
using Maker = std::function<QWidget *()>;

// Selects the middle of three entries, so a notch in either direction has somewhere to go.
// Returning the combo box lets a Maker create and fill it in one expression.
QComboBox *filled(QComboBox *combo)
{
    combo->addItems({u"Wiki · 1a77"_s, u"Tasks · 1a11"_s, u"Decisions · 1a22"_s});
    combo->setCurrentIndex(1);
    return combo;
}

// Whatever isn't a combo box is taken for a spin box without a check; date fields pass because
// QDateEdit derives from QAbstractSpinBox. A Maker for another kind of control needs its own
// branch here.
QString valueOf(const QWidget &control)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(&control))
        return combo->currentText();
    return static_cast<const QAbstractSpinBox &>(control).text();
}

// A form taller than its window: the control at the top, a field that has the focus, and room
// below to scroll to.
struct Form {
    explicit Form(QWidget *control)
        : control(control)
    {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addWidget(control);
        column->addWidget(typing);
        // Far more than the window's height of 300, so the scroll bar has a range. Without it
        // scrolled() would stay 0 even when the form receives the wheel.
        column->addSpacing(2000);
        scroll = new PelmScrollArea(content);
        scroll->setWidgetResizable(true);
        auto *root = new QVBoxLayout(&window);
        root->addWidget(scroll);
        window.resize(360, 300);
    }

    // Turns the wheel one notch down over the middle of the control.
    void turnWheel() const
    {
        const QPointF at = QRectF(control->rect()).center();
        // Qt counts the wheel in eighths of a degree, so -120 is 15 degrees, one usual notch,
        // towards the user.
        QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Delivered at once and without moving the pointer. Qt offers a wheel event that a widget
        // ignores to its parents, which is how it can reach the scroll area.
        QApplication::sendEvent(control, &wheel);
    }

    int scrolled() const { return scroll->verticalScrollBar()->value(); }

    QWidget window;
    QWidget *control;
    QLineEdit *typing = new QLineEdit;
    PelmScrollArea *scroll;
};

} // namespace

// Under the app's style, the wheel changes a value only in the control the person is working in.
class WheelGuardTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void unfocusedControlsScrollTheForm_data();
    void unfocusedControlsScrollTheForm();
    void aControlOutsideAScrollAreaKeepsItsValue();

private:
    QString m_previousStyle;
};

void WheelGuardTests::initTestCase()
{
    // Only the name is kept, because setStyle() deletes the style object it replaces;
    // cleanupTestCase() has Qt create a new one from that name.
    m_previousStyle = QApplication::style()->name();
    QApplication::setStyle(new PelmStyle);
}

void WheelGuardTests::cleanupTestCase()
{
    QApplication::setStyle(m_previousStyle);
}

void WheelGuardTests::unfocusedControlsScrollTheForm_data()
{
    // The rows hold makers instead of widgets, so a control is created only when its row runs.
    // Each lambda is wrapped in Maker because the value's type must match the column's.
    QTest::addColumn<Maker>("make");

    QTest::newRow("combo box") << Maker([] { return filled(new QComboBox); });
    QTest::newRow("data-source picker") << Maker([] { return filled(new SourcePicker); });
    QTest::newRow("option picker") << Maker([]() -> QWidget * {
        auto *picker = new OptionPicker;
        picker->setChoices({u"Inbox"_s, u"Doing"_s, u"Done"_s}, true, u"Doing"_s);
        return picker;
    });
    QTest::newRow("date field") << Maker([] { return new QDateEdit(QDate(2026, 3, 10)); });
    QTest::newRow("due date field") << Maker([]() -> QWidget * {
        auto *field = new PelmDateField;
        field->setDate(QDate(2026, 3, 10));
        return field;
    });
    QTest::newRow("meeting day field") << Maker([]() -> QWidget * {
        auto *field = new MeetingDayField;
        field->setDate(QDate(2026, 3, 10));
        return field;
    });
    QTest::newRow("number field") << Maker([]() -> QWidget * {
        auto *box = new QSpinBox;
        box->setRange(0, 100);
        // One notch down goes from 50 to 49. At the lower end the value couldn't drop, and the
        // focused half of the test would see no change.
        box->setValue(50);
        return box;
    });
    QTest::newRow("decimal field") << Maker([]() -> QWidget * {
        auto *box = new QDoubleSpinBox;
        box->setRange(0, 100);
        box->setValue(50);
        return box;
    });
}

void WheelGuardTests::unfocusedControlsScrollTheForm()
{
    QFETCH(Maker, make);
    Form form(make());
    form.window.show();
    form.window.activateWindow();
    // A widget receives the keyboard focus only in an active window, so this wait comes before
    // setFocus().
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.typing->setFocus();
    QTRY_VERIFY(form.typing->hasFocus());
    const QString before = valueOf(*form.control);

    // The wheel over it passes on to the form, which scrolls; the focus stays where it was.
    form.turnWheel();
    QCOMPARE(valueOf(*form.control), before);
    QVERIFY(form.scrolled() > 0);
    QVERIFY(form.typing->hasFocus());
    // StrongFocus accepts Tab and clicks but not the wheel. Qt's spin boxes start with WheelFocus,
    // under which the notch itself would give them the focus.
    QCOMPARE(form.control->focusPolicy(), Qt::StrongFocus);

    // Chosen with the keyboard or a click, the control takes the wheel and the form stays put.
    form.scroll->verticalScrollBar()->setValue(0);
    form.control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form.control->hasFocus());
    form.turnWheel();
    QVERIFY(valueOf(*form.control) != before);
    QCOMPARE(form.scrolled(), 0);
}

void WheelGuardTests::aControlOutsideAScrollAreaKeepsItsValue()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QComboBox *combo = filled(new QComboBox);
    auto *typing = new QLineEdit;
    layout->addWidget(combo);
    layout->addWidget(typing);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    typing->setFocus();
    QTRY_VERIFY(typing->hasFocus());

    const QPointF at = QRectF(combo->rect()).center();
    QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    QCOMPARE(combo->currentIndex(), 1);
    // With no scroll area to take it, the event comes back unaccepted: the combo box has ignored
    // it, not swallowed it.
    QVERIFY(!wheel.isAccepted());
}

PELM_TEST_CLASS(WheelGuardTests)

#include "WheelGuardTests.moc"
