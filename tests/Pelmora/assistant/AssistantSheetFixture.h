#pragma once

#include "AssistantFixture.h"
#include "Pelmora/assistant/AssistantConversationView.h"
#include "Pelmora/assistant/AssistantMessageDelegate.h"
#include "Pelmora/assistant/AssistantMessageList.h"
#include "Pelmora/assistant/WorkspaceAssistantView.h"
#include "Pelmora/model/ConnectionManager.h"

#include <QAbstractItemView>

// The assistant sheet over a workspace and its assistant, with the links the workspace's link rule
// lets through recorded instead of opened.
namespace PelmTest::AssistantSheet {

using namespace PelmTest::AssistantFixture;

// Routes the workspace's opened links into `opened`.
inline void recordLinks(WorkspaceModel &workspace, QList<QUrl> &opened)
{
    ConnectionManager::Connector connector = ConnectionManager::systemConnector();
    connector.openURL = [&opened](const QUrl &url) { opened.append(url); };
    workspace.connection().setConnector(std::move(connector));
}

// The sheet as the window makes it: links go through the workspace's link rule.
inline std::unique_ptr<WorkspaceAssistantView> makeSheet(AssistantModel &assistant, WorkspaceModel &workspace,
                                                         const SecureStore &secrets,
                                                         QNetworkAccessManager &network)
{
    auto sheet = std::make_unique<WorkspaceAssistantView>(
        assistant, workspace, secrets, network,
        [&workspace](const QUrl &url) { workspace.connection().open(url); });
    sheet->resize(WorkspaceAssistantView::idealSheetSize);
    sheet->show();
    return sheet;
}

inline QAbstractItemModel &rows(const WorkspaceAssistantView &sheet)
{
    return *sheet.conversation()->model();
}

// Each row of the list as "kind: text".
inline QStringList shownRows(const WorkspaceAssistantView &sheet)
{
    static const QStringList kinds{u"user"_s, u"assistant"_s, u"activity"_s, u"busy"_s, u"error"_s};
    QStringList shown;
    const QAbstractItemModel &model = rows(sheet);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const auto kind = index.data(AssistantMessageList::KindRole).value<AssistantMessageList::RowKind>();
        shown.append(kinds.at(int(kind)) + u": "_s + index.data().toString());
    }
    return shown;
}

// A point of the viewport over the link to `address` in `row`, found the way a pointer would.
inline std::optional<QPoint> pointOfLink(AssistantConversationView &view, int row, const QString &address)
{
    const QModelIndex index = view.model()->index(row, 0);
    view.scrollTo(index);
    const QRect rect = view.visualRect(index);
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.rect = rect;
    for (int y = rect.top(); y < rect.bottom(); y += 3) {
        for (int x = rect.left(); x < rect.right(); x += 3) {
            const AssistantMessageDelegate::Hit hit = view.delegate().hitAt(option, index, QPoint(x, y));
            if (hit.kind == AssistantMessageDelegate::Hit::Kind::link && hit.link == address)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// The point of the copy button of `row`.
inline std::optional<QPoint> pointOfCopy(AssistantConversationView &view, int row)
{
    const QModelIndex index = view.model()->index(row, 0);
    view.scrollTo(index);
    const QRect rect = view.visualRect(index);
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.rect = rect;
    for (int y = rect.top(); y < rect.bottom(); y += 2) {
        for (int x = rect.left(); x < rect.right(); x += 2) {
            if (view.delegate().hitAt(option, index, QPoint(x, y)).kind ==
                AssistantMessageDelegate::Hit::Kind::copy)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

} // namespace PelmTest::AssistantSheet
