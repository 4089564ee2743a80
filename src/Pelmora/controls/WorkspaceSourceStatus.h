#pragma once

#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/PelmCollection.h"
#include "Pelmora/design/AppearanceColor.h"

#include <QDateTime>
#include <QLocale>
#include <QWidget>

#include <functional>
#include <optional>

namespace Pelmora {

class ElidedLabel;

// One line on how far a collection's loaded records can be trusted: a dot in the line's tone, the
// collection's name, a short label, the time of the last successful read where it matters, and a
// link to the read's error text when there is one.
//
// Label, tone and the time's presence depend on the clock. They are evaluated whenever an input is
// set and whenever the line is painted: a repaint that finds them out of date brings the line up to
// date, so the window's minute re-render is enough to age a "Checked" line.
class WorkspaceSourceStatus final : public QWidget {
    Q_OBJECT

public:
    // `now`: where the line reads the time; the system's clock unless a test pins it.
    explicit WorkspaceSourceStatus(PelmCore::PelmCollection collection, QWidget *parent = nullptr,
                                   std::function<QDateTime()> now = &QDateTime::currentDateTime);

    PelmCore::PelmCollection collection() const { return m_collection; }
    const std::optional<PelmCore::CollectionSnapshot> &snapshot() const { return m_snapshot; }
    void setSnapshot(const std::optional<PelmCore::CollectionSnapshot> &snapshot);
    bool syncing() const { return m_syncing; }
    void setSyncing(bool syncing);
    bool showsTimestamp() const { return m_showsTimestamp; }
    // Show the last-read time also while the data is current.
    void setShowsTimestamp(bool showsTimestamp);
    // Whether the source details popover is open.
    bool expanded() const { return m_expanded; }

    // Re-reads the clock and shows what the line says now.
    void refresh();

    // The rules of the line, at `now`.
    static QString label(const std::optional<PelmCore::CollectionSnapshot> &snapshot, bool syncing,
                         const QDateTime &now);
    static AppearanceColor tone(const std::optional<PelmCore::CollectionSnapshot> &snapshot, bool syncing,
                                const QDateTime &now);
    static bool showsLastRead(const std::optional<PelmCore::CollectionSnapshot> &snapshot,
                              bool showsTimestamp, const QDateTime &now);
    // An error text, even an empty one, offers the details link.
    static bool hasDetails(const std::optional<PelmCore::CollectionSnapshot> &snapshot);
    // What the popover shows: the error text as it stands, or "No source error.".
    static QString detailsText(const std::optional<PelmCore::CollectionSnapshot> &snapshot);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class DetailsLink;
    class Popover;

    struct Evaluation {
        QString label;
        AppearanceColor tone{QColor(), QColor()};
        bool showsLastRead = false;

        friend bool operator==(const Evaluation &, const Evaluation &) = default;
    };

    Evaluation evaluate(const QDateTime &now) const;
    void setExpanded(bool expanded);
    void placePopover();
    QString detailsTitle() const;

    PelmCore::PelmCollection m_collection;
    std::function<QDateTime()> m_now;
    std::optional<PelmCore::CollectionSnapshot> m_snapshot;
    bool m_syncing = false;
    bool m_showsTimestamp = false;
    bool m_expanded = false;
    Evaluation m_shown;

    ElidedLabel *m_labelText;
    ElidedLabel *m_timeSeparator;
    ElidedLabel *m_timeText;
    DetailsLink *m_detailsLink;
    Popover *m_popover;
};

} // namespace Pelmora
