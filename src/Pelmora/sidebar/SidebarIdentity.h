#pragma once

#include <QWidget>

namespace Pelmora {

class PelmAvatar;

// Who is signed in, at the top of the sidebar: an avatar beside a title and a subtitle, each cut
// to one line. It shows what it is given and does nothing when pressed.
class SidebarIdentity final : public QWidget {
    Q_OBJECT

public:
    explicit SidebarIdentity(QWidget *parent = nullptr);

    void setIdentity(const QString &avatarName, const QString &title, const QString &subtitle);
    QString avatarName() const;
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PelmAvatar *m_avatar;
    QString m_title;
    QString m_subtitle;
};

} // namespace Pelmora
