#pragma once

#include <QWidget>

namespace Pelmora {

class FinderSearchField;

// The finder's top row: the magnifier, the search field and the "ESC" chip, which is a label.
class FinderSearchRow final : public QWidget {
    Q_OBJECT

public:
    explicit FinderSearchRow(QWidget *parent = nullptr);

    FinderSearchField &field() const { return *m_field; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FinderSearchField *m_field;
};

} // namespace Pelmora
