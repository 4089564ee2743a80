#pragma once

#include <QSpinBox>

namespace Pelmora {

// A whole-number field, stepped with the arrows or typed, drawn as the forms' other fields are: on
// the raised pair in a rounded outline, with an up-and-down chevron at its end.
class PelmNumberField final : public QSpinBox {
    Q_OBJECT

public:
    explicit PelmNumberField(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
