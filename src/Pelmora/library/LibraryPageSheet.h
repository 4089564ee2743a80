#pragma once

#include "PelmCore/brand/PelmWorkspacePage.h"

#include <QDialog>
#include <QSize>

namespace Pelmora {

class NotionContentView;
class NotionDocumentCache;
class WorkspaceModel;

// A shared workspace page read in the page reader: its title and "Close" (also Escape) over the
// page's freshness, properties and text, kept in step with the page-text loading.
class LibraryPageSheet final : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize sheetSize{700, 650};

    // `cache` must outlive the sheet.
    LibraryPageSheet(WorkspaceModel &model, PelmCore::PelmWorkspacePage page, NotionDocumentCache &cache,
                     QWidget *parent = nullptr);

    PelmCore::PelmWorkspacePage page() const { return m_page; }
    NotionContentView *reader() const { return m_reader; }
    void sync();

private:
    WorkspaceModel &m_model;
    const PelmCore::PelmWorkspacePage m_page;
    NotionContentView *m_reader;
};

} // namespace Pelmora
