#pragma once

#include <QWidget>

namespace PelmCore {
struct WorkRecord;
}

namespace Pelmora {

class SupportText;

// The top of a support request's detail: its status badge and priority with the "Support" tag,
// then the title, large and selectable.
class SupportTicketHeading final : public QWidget {
    Q_OBJECT

public:
    explicit SupportTicketHeading(const PelmCore::WorkRecord &record, QWidget *parent = nullptr);

    SupportText *title() const { return m_title; }

private:
    SupportText *m_title;
};

} // namespace Pelmora
