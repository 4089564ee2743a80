#include "Pelmora/design/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>

namespace Pelmora {

namespace {

QAbstractScrollArea *scrollAreaAround(const QWidget &control)
{
    for (QWidget *ancestor = control.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(ancestor))
            return area;
    }
    return nullptr;
}

} // namespace

WheelGuard::WheelGuard(QObject *parent)
    : QObject(parent)
{}

bool WheelGuard::takesTheWheel(const QWidget &widget)
{
    return qobject_cast<const QComboBox *>(&widget) || qobject_cast<const QAbstractSpinBox *>(&widget);
}

void WheelGuard::guard(QWidget &control)
{
    // A wheel turned over the control would otherwise focus it before it is asked.
    if (control.focusPolicy() == Qt::WheelFocus)
        control.setFocusPolicy(Qt::StrongFocus);
    control.installEventFilter(this);
}

void WheelGuard::release(QWidget &control)
{
    control.removeEventFilter(this);
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto *control = qobject_cast<QWidget *>(watched);
    if (!control || control->hasFocus())
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    QAbstractScrollArea *area = scrollAreaAround(*control);
    if (!area) {
        // Left to the widgets around it, which have nothing to scroll.
        wheel->ignore();
        return true;
    }
    QWidget *viewport = area->viewport();
    QWheelEvent passed(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                       wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                       wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
    QApplication::sendEvent(viewport, &passed);
    // A scroll area at its end leaves the wheel to the ones around it.
    wheel->setAccepted(passed.isAccepted());
    return true;
}

} // namespace Pelmora
