#pragma once

#include <QWidget>

namespace Pelmora {

class PelmKicker;
class SupportText;

// One labelled value of a support request: the label as a kicker above the value, which is
// selectable plain text that wraps onto as many lines as it needs.
class SupportField final : public QWidget {
    Q_OBJECT

public:
    SupportField(const QString &label, const QString &value, QWidget *parent = nullptr);

    QString label() const;
    QString value() const;
    SupportText *valueText() const { return m_value; }

private:
    PelmKicker *m_label;
    SupportText *m_value;
};

} // namespace Pelmora
