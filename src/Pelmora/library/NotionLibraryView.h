#pragma once

#include "PelmCore/brand/PelmWorkspacePage.h"
#include "Pelmora/pages/PageClock.h"

#include <QList>
#include <QWidget>

#include <optional>

class QProgressBar;

namespace Pelmora {

class LibrarySection;
class PelmButton;
class PelmLabel;
class WorkspaceModel;
class WorkspaceSearch;

// The "Notion library" area: every current record of the configured collections the verified
// account may see, plus the brand's shared workspace pages, searched word by word across titles,
// properties and loaded page text, with counts that make their freshness visible. It keeps only the
// query; every list and count is read from the model again on each publish and keystroke, and the
// rows update in place. A shared page opens in the window's sheet that reads it.
class NotionLibraryView final : public QWidget {
    Q_OBJECT

public:
    explicit NotionLibraryView(WorkspaceModel &model, PageClock clock = {}, QWidget *parent = nullptr);

    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    // Works every list and count out again.
    void sync();

    WorkspaceSearch *search() const { return m_search; }
    PelmLabel *countsLine() const { return m_counts; }
    QProgressBar *progress() const { return m_progress; }
    PelmLabel *progressText() const { return m_progressText; }
    QWidget *evidenceLine() const { return m_evidence; }
    PelmLabel *evidenceText() const { return m_evidenceText; }
    QWidget *errorBanner() const { return m_banner; }
    PelmLabel *errorBannerText() const { return m_bannerText; }
    QWidget *verifyNote() const { return m_verify; }
    QWidget *sharedPages() const { return m_shared; }
    // The shared pages listed, in order.
    const QList<PelmCore::PelmWorkspacePage> &shownPages() const { return m_shownPages; }
    const QList<LibrarySection *> &sections() const { return m_sections; }
    PelmLabel *noMatch() const { return m_noMatch; }

Q_SIGNALS:
    // A shared page's button asks the window for the sheet that reads the page.
    void pageRequested(PelmCore::PelmWorkspacePage page);

private:
    WorkspaceModel &m_model;
    const PageClock m_clock;
    QString m_query;
    WorkspaceSearch *m_search;
    PelmLabel *m_counts;
    QProgressBar *m_progress;
    PelmLabel *m_progressText;
    QWidget *m_evidence;
    PelmLabel *m_evidenceText;
    QWidget *m_banner;
    PelmLabel *m_bannerText;
    QWidget *m_verify;
    QWidget *m_shared;
    QList<QWidget *> m_pageRows;
    QList<PelmLabel *> m_pageLabels;
    QList<PelmCore::PelmWorkspacePage> m_shownPages;
    QList<LibrarySection *> m_sections;
    PelmLabel *m_noMatch;
};

} // namespace Pelmora
