#pragma once

#include "PelmCore/contributions/Contribution.h"
#include "PelmCore/contributions/ContributionKind.h"
#include "PelmCore/records/CollectionSnapshot.h"
#include "PelmCore/records/WorkDraft.h"
#include "PelmCore/records/WorkRecord.h"

#include <QDate>
#include <QString>

#include <optional>

namespace Pelmora {

// What the contribution form holds, the contribution it describes and the checks a save runs
// before anything is written.
struct ContributionEntry {
    QString title;
    PelmCore::ContributionKind kind = PelmCore::ContributionKind::delivery;
    QDate date;
    QString amount;
    int merisPercent = 50;
    QString source;
    QString note;
    // A project record's id; empty for none.
    QString project;

    // A new entry dated `today`, or the values of the record to correct when it reads.
    static ContributionEntry of(const std::optional<PelmCore::WorkRecord> &existing, const QDate &today);

    PelmCore::Contribution value(const std::optional<PelmCore::WorkRecord> &existing) const;
    PelmCore::WorkDraft draft(const std::optional<PelmCore::WorkRecord> &existing) const;
    // The first reason not to save, checked in order against the loaded tasks; absent when the
    // entry may be written.
    std::optional<QString> refusal(const std::optional<PelmCore::WorkRecord> &existing,
                                   const std::optional<PelmCore::CollectionSnapshot> &tasks) const;

    static constexpr qsizetype summaryLimit = 2'000;
    static QString notConfirmed();
    static QString retrySuffix();
};

} // namespace Pelmora
