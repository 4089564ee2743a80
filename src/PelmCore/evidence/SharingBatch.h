#pragma once

#include "PelmCore/contributions/EvidenceSettings.h"
#include "PelmCore/contributions/EvidenceStore.h"
#include "PelmCore/notion/NotionService.h"

#include <QCoro/QCoroTask>

namespace PelmCore {

struct EvidenceSnapshot;

// The Notion half of one sharing run: one identity check and one read of the tasks collection,
// then this Mac's rows as evidence records, oldest first, at most 20 confirmed writes, and this
// Mac's coverage record. Every write waits for its read-back before the next decision and is made
// only while the identity seen at the start is still signed in.
class SharingBatch final {
public:
    static constexpr int writeCap = 20;
    static constexpr qsizetype largestSummary = 2'000;

    SharingBatch(NotionService service, EvidenceStore store, EvidenceSettings settings);

    // Shares the snapshot's rows and sets its `sharedStatus` to the batch's one-line outcome.
    QCoro::Task<void> share(EvidenceSnapshot &snapshot) const;

private:
    NotionService m_service;
    EvidenceStore m_store;
    EvidenceSettings m_settings;
};

} // namespace PelmCore
