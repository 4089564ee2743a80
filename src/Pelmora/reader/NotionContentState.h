#pragma once

#include "PelmCore/records/NotionField.h"
#include "PelmCore/records/NotionPageContent.h"
#include "PelmCore/records/WorkRecord.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Pelmora {

// What the page reader shows of one page, as its owner knows it; the reader decides nothing about
// freshness itself.
struct NotionContentState {
    // The page's loaded text, properties, check time, completeness and warnings; absent when nothing
    // is loaded for this page.
    std::optional<PelmCore::NotionPageContent> content;
    // Shown when `content` is absent or has no properties.
    QList<PelmCore::NotionField> fallbackProperties;
    // The loaded records that relation ids and mention labels resolve to.
    QList<PelmCore::WorkRecord> relatedRecords;
    // The text is confirmed current against Notion.
    bool current = false;
    // Text for this page is being loaded now.
    bool loading = false;
    std::optional<QString> error;
    // The page's address in Notion.
    std::optional<QUrl> sourceURL;

    friend bool operator==(const NotionContentState &, const NotionContentState &) = default;
};

} // namespace Pelmora
