#pragma once

#include <QComboBox>
#include <QStringList>

namespace Pelmora {

// A menu picker drawn as the design system's raised field with a chevron, a choice's text muted
// while its value is empty. Over a field's shared options, "Unspecified" (the empty value) leads
// the choices when offered, and a value that is not among the options stays chosen under its own
// name: only the user's pick replaces it.
class OptionPicker : public QComboBox {
    Q_OBJECT

public:
    explicit OptionPicker(QWidget *parent = nullptr);

    // Replaces the choices and shows `value` among them, without reporting a pick.
    void setChoices(const QStringList &options, bool offersUnspecified, const QString &value);
    QString value() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user picked `value`; empty for "Unspecified".
    void valuePicked(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
