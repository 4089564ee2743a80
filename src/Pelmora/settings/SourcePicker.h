#pragma once

#include "Pelmora/controls/OptionPicker.h"

namespace Pelmora {

// A menu picker over the loaded data sources. The first option, "Select a data source…", stands for
// no choice (an empty value), and the user's pick is reported as `valuePicked`.
class SourcePicker final : public OptionPicker {
    Q_OBJECT

public:
    explicit SourcePicker(QWidget *parent = nullptr);

    // Options as (label, value) pairs after the empty one; keeps the selection of `value`, or shows
    // a value that matches no option as an unnamed choice.
    void setOptions(const QList<std::pair<QString, QString>> &options);
    void setValue(const QString &value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace Pelmora
