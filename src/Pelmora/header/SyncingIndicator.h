#pragma once

#include <QWidget>

namespace Pelmora {

class PelmSpinner;

// "Syncing" beside a small indeterminate spinner. The spinner turns only while the indicator is
// on screen; the header shows it only while a refresh runs.
class SyncingIndicator final : public QWidget {
    Q_OBJECT

public:
    explicit SyncingIndicator(QWidget *parent = nullptr);

    // Whether the spinner is turning.
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PelmSpinner *m_spinner;
};

} // namespace Pelmora
