#include "Pelmora/contributions/EvidenceServices.h"

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

QCoro::Task<EvidenceSnapshot> storedSnapshot(EvidenceStore store)
{
    co_return store.snapshot();
}

QCoro::Task<std::optional<QString>> jobAnswer(bool enabled)
{
    if (!enabled)
        co_return std::nullopt;
    co_return u"Enable background collection from your installed signed app after updating."_s;
}

} // namespace

EvidenceServices EvidenceServices::standIn()
{
    EvidenceStore store;
    return {
        .store = store,
        .runAndShare = [store] { return storedSnapshot(store); },
        .configureJob = [](bool enabled) { return jobAnswer(enabled); },
    };
}

} // namespace Pelmora
