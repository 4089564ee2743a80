#pragma once

#include <QDateEdit>

namespace Pelmora {

// The due-date field of the editor's form: a calendar day only, picked from a calendar or typed,
// drawn as the form's other fields are, on the raised pair in a rounded outline.
class EditorDateField final : public QDateEdit {
    Q_OBJECT

public:
    explicit EditorDateField(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pelmora
