#pragma once

#include <QWidget>

namespace Pelmora {

// What a page shows where it has nothing to list: a symbol, a title and a sentence, centred
// across the available width. The sentence wraps within 380 points and is never cut.
class PelmEmptyState final : public QWidget {
    Q_OBJECT

public:
    PelmEmptyState(const QString &icon, const QString &title, const QString &detail,
                   QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    QString title() const { return m_title; }
    QString detail() const { return m_detail; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QString m_title;
    QString m_detail;
};

} // namespace Pelmora
