#pragma once

#include <QWidget>

namespace Pelmora {

// The last line of the rail footer: the brand's application name at the leading edge and the
// version at the trailing edge, in small monospaced type in the muted pair.
class SidebarVersionLine final : public QWidget {
    Q_OBJECT

public:
    explicit SidebarVersionLine(const QString &version, QWidget *parent = nullptr);

    // The brand in force's name, read at each call.
    QString appName() const;
    QString version() const { return m_version; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_version;
};

} // namespace Pelmora
