#pragma once

#include "PelmCore/brand/PelmWorkspacePage.h"

#include <QSize>
#include <QWidget>

namespace Pelmora {

class NotionContentView;
class NotionDocumentCache;
class WorkspaceModel;

// The sheet that reads a shared workspace page: its title and "Close" over the page's freshness,
// properties and text, kept in step with the page-text loading.
class LibraryPageSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{700, 650};

    // `cache` must outlive the sheet.
    LibraryPageSheet(WorkspaceModel &model, PelmCore::PelmWorkspacePage page, NotionDocumentCache &cache,
                     QWidget *parent = nullptr);

    PelmCore::PelmWorkspacePage page() const { return m_page; }
    NotionContentView *reader() const { return m_reader; }
    void sync();

    QSize sizeHint() const override;

Q_SIGNALS:
    void closeRequested();

private:
    WorkspaceModel &m_model;
    const PelmCore::PelmWorkspacePage m_page;
    NotionContentView *m_reader;
};

} // namespace Pelmora
