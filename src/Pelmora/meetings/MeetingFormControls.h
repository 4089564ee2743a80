#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

class QComboBox;
class QLineEdit;
class QWidget;

namespace Pelmora {

class PelmButton;

// The small pieces the capture form's blocks share.
namespace MeetingFormControls {

// A one-line field whose label is its placeholder and its accessible name.
QLineEdit *textField(const QString &label, const QString &identifier);
// A picker of (shown text, value) entries labelled for assistive technology. A value that is not
// among the entries stays selected, shown as itself.
QComboBox *picker(const QString &label, const QList<std::pair<QString, QString>> &entries,
                  const QString &value);
// Replaces the picker's entries, keeping `value` selected as `picker` does.
void fill(QComboBox &picker, const QList<std::pair<QString, QString>> &entries, const QString &value);
// The picker's value as the person chose it.
QString pickedValue(const QComboBox &picker);
// The trailing "Remove" of a row.
PelmButton *removeButton();

} // namespace MeetingFormControls

} // namespace Pelmora
