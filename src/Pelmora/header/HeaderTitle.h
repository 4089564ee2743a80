#pragma once

#include <QWidget>

namespace Pelmora {

// The header's title block outside Today: the area's title over its subtitle. The subtitle keeps
// to one line where it fits; a narrow window wraps it onto a second rather than cutting it, and
// only what a second line cannot hold is elided.
class HeaderTitle final : public QWidget {
    Q_OBJECT

public:
    explicit HeaderTitle(QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    void setText(const QString &title, const QString &subtitle);

    // The subtitle's lines at `width`: its words wrapped onto at most two lines.
    QStringList subtitleLines(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_title;
    QString m_subtitle;
};

} // namespace Pelmora
