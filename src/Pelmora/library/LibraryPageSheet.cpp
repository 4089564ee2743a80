/*
 * Shows one shared page in a fixed-size sheet, with the reading itself left to a
 * NotionContentView. The constructor builds a header that stays in place above a scrolling reader,
 * then ties four of the page loader's signals to sync(). Each sync() builds a whole new state for
 * the reader from the loader, so the sheet keeps no copy of the page text. Closing is only
 * signalled here; whoever opened the sheet has to act on it.
 */
#include "Pelmora/library/LibraryPageSheet.h"

#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/OutsideLink.h"
#include "Pelmora/reader/NotionContentView.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

LibraryPageSheet::LibraryPageSheet(WorkspaceModel &model, PelmWorkspacePage page, NotionDocumentCache &cache,
                                   QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_page(page)
    , m_reader(new NotionContentView(cache, [&model](const std::optional<QUrl> &url) {
        // A link that carries no URL is ignored. The callback captures the model and not the
        // sheet, so it needs the model to live as long as the reader does.
        if (url)
            OutsideLink::open(model, *url);
    }))
{
    setObjectName(u"library-page-sheet"_s);
    setAccessibleName(page.title());
    setMaximumHeight(sheetSize.height());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 24, 24, 24);
    header->addWidget(new PelmLabel(page.title(), PelmFont::sans(17, QFont::DemiBold), &BrandColors::ink));
    header->addStretch(1);
    auto *close = new PelmButton(PelmButtonStyle::quiet, u"Close"_s);
    close->setObjectName(u"library-page-close"_s);
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(new HairlineRule);

    auto *content = new QWidget;
    auto *inset = new QVBoxLayout(content);
    inset->setContentsMargins(24, 24, 24, 24);
    inset->addWidget(m_reader);
    inset->addStretch(1);
    column->addWidget(new PelmScrollArea(content), 1);

    connect(close, &PelmButton::clicked, this, &LibraryPageSheet::closeRequested);
    // The four signals can arrive in any order, because each one rebuilds the state from scratch
    // instead of patching it.
    const auto follow = [this] { sync(); };
    connect(&model.content(), &PageContentLoader::pagesChanged, this, follow);
    connect(&model.content(), &PageContentLoader::pageErrorsChanged, this, follow);
    connect(&model.content(), &PageContentLoader::currentPagesChanged, this, follow);
    connect(&model.content(), &PageContentLoader::loadingChanged, this, follow);
    sync();
}

QSize LibraryPageSheet::sizeHint() const
{
    return sheetSize;
}

void LibraryPageSheet::sync()
{
    const PageContentLoader &content = m_model.content();
    const QString id = m_page.pageID();
    NotionContentState state;
    state.content = content.content(id);
    state.relatedRecords = content.libraryRecords();
    state.current = content.contentIsCurrent(id);
    // contentLoading() is not about this page alone, so it is narrowed here: a page already
    // checked, or one whose check failed, does not show as loading while others are still being
    // read.
    state.loading = content.contentLoading() && !state.current && !content.contentErrors().contains(id);
    if (content.contentErrors().contains(id))
        state.error = content.contentErrors().value(id);
    state.sourceURL = m_page.url();
    m_reader->setState(std::move(state));
}

} // namespace Pelmora
