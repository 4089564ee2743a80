#pragma once

#include <QWidget>

namespace Pelmora {

// The line over the finder's results: a dot, in the info tone while a search runs, and a text that
// wraps rather than being cut.
class FinderContextLine final : public QWidget {
    Q_OBJECT

public:
    explicit FinderContextLine(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    bool searching() const { return m_searching; }
    void setState(const QString &text, bool searching);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF textRect(qreal width) const;

    QString m_text;
    bool m_searching = false;
};

} // namespace Pelmora
