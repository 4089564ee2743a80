/*
 * Keeps a widget's announced role, selection and value as dynamic properties on the widget and
 * feeds them to Qt's accessibility layer. A factory installed by the first call to `set` builds a
 * RoledAccessible for widgets that carry the role property, and that interface reads selection and
 * value afresh on each query. The setters for selection and value store first and notify
 * afterwards, so a client that asks back on the event hears the new state.
 */
#include "Pelmora/design/AccessibleRole.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QWidget>

#include <mutex>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr const char *roleProperty = "pelmAccessibleRole";
constexpr const char *selectedProperty = "pelmAccessibleSelected";
constexpr const char *valueProperty = "pelmAccessibleValue";

// A widget's interface with the role, selection and value given to it; a button keeps its checked
// state and can be pressed.
class RoledAccessible final : public QAccessibleWidget {
public:
    // The role is fixed here, at construction, so a later change of the property needs a new
    // interface; `set` sees to that.
    explicit RoledAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Role(widget->property(roleProperty).toInt()))
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Validity tells "never marked" from "marked unselected": without the property the widget
        // isn't reported as selectable by this step, while a stored false gives selectable but not
        // selected.
        if (const QVariant selected = widget()->property(selectedProperty); selected.isValid()) {
            state.selectable = true;
            state.selected = selected.toBool();
        }
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget());
            button && button->isCheckable()) {
            state.checkable = true;
            state.checked = button->isChecked();
        }
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return widget()->property(valueProperty).toString();
        const QString text = QAccessibleWidget::text(kind);
        // A button without a name of its own is heard by its label.
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget());
            kind == QAccessible::Name && text.isEmpty() && button)
            return button->text();
        return text;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Press is put first, ahead of the actions the base class offers.
        if (qobject_cast<const QAbstractButton *>(widget()))
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        // Press is consumed here even when the button is disabled, in which case nothing is
        // clicked; other names go to the base class.
        if (name == pressAction()) {
            if (auto *button = qobject_cast<QAbstractButton *>(widget()); button && button->isEnabled())
                button->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface *roledFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Null passes the object on to the other factories, so widgets without a role keep their usual
    // interface.
    if (!widget || !widget->property(roleProperty).isValid())
        return nullptr;
    return new RoledAccessible(widget);
}

void installFactory()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(roledFactory); });
}

} // namespace

void AccessibleRole::set(QWidget &widget, QAccessible::Role role)
{
    // Factory and property must both be in place before the query below, since that query creates
    // and caches an interface if there is none yet.
    installFactory();
    widget.setProperty(roleProperty, int(role));
    // An interface made before the role was given (a name set first asks for one) is dropped, so
    // that the next question gets the one with the role.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(&widget);
        made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void AccessibleRole::setSelected(QWidget &widget, bool selected)
{
    const QVariant previous = widget.property(selectedProperty);
    widget.setProperty(selectedProperty, selected);
    // The first call notifies even for false, because the widget becomes selectable with it; after
    // that, repeating the same value is silent.
    if (previous.isValid() && previous.toBool() == selected)
        return;
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(&widget, changed);
    QAccessible::updateAccessibility(&event);
}

void AccessibleRole::setValue(QWidget &widget, const QString &value)
{
    // An unset property also reads as an empty string, so the validity test lets a first empty
    // value through to be stored and announced.
    if (widget.property(valueProperty).toString() == value && widget.property(valueProperty).isValid())
        return;
    widget.setProperty(valueProperty, value);
    QAccessibleValueChangeEvent event(&widget, value);
    QAccessible::updateAccessibility(&event);
}

} // namespace Pelmora
