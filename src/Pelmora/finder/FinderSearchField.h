#pragma once

#include <QLineEdit>

namespace Pelmora {

// The finder's borderless search field. The up and down arrows ask to move the highlight instead
// of moving the cursor; Return is the field's `returnPressed`.
class FinderSearchField final : public QLineEdit {
    Q_OBJECT

public:
    explicit FinderSearchField(QWidget *parent = nullptr);

Q_SIGNALS:
    // -1 for the up arrow, +1 for the down arrow.
    void moveRequested(int delta);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors();

    bool m_applying = false;
};

} // namespace Pelmora
