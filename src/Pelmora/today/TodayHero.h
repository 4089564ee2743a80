#pragma once

#include <QWidget>

namespace Pelmora {

class PelmButton;
class PelmKicker;
class PelmLabel;
class WorkspaceModel;
struct TodayFigures;

// The greeting block: today's date, the question for the scope and, at the trailing edge, whether
// Notion is connected and the link to the command center when the brand names one.
class TodayHero final : public QWidget {
    Q_OBJECT

public:
    explicit TodayHero(WorkspaceModel &model, QWidget *parent = nullptr);

    void show(const TodayFigures &figures);
    void showDate(const QString &dateLine);

private:
    class ConnectionDot;

    WorkspaceModel &m_model;
    PelmKicker *m_date;
    PelmLabel *m_title;
    ConnectionDot *m_dot;
    PelmLabel *m_connection;
    PelmButton *m_commandCenter;
};

} // namespace Pelmora
