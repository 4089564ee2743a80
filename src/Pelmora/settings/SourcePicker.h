#pragma once

#include <QComboBox>

namespace Pelmora {

// A menu picker over the loaded data sources, drawn as the design system's raised field with a
// chevron. The first option, "Select a data source…", stands for no choice (an empty value).
class SourcePicker final : public QComboBox {
    Q_OBJECT

public:
    explicit SourcePicker(QWidget *parent = nullptr);

    // Options as (label, value) pairs after the empty one; keeps the selection of `value`, or shows
    // a value that matches no option as an unnamed choice.
    void setOptions(const QList<std::pair<QString, QString>> &options);
    QString value() const;
    void setValue(const QString &value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user chose an option; empty for "Select a data source…".
    void valueChosen(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
