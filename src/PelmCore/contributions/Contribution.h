#pragma once

#include "PelmCore/contributions/ContributionKind.h"
#include "PelmCore/foundation/Decimal.h"
#include "PelmCore/records/RecordHeaders.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace PelmCore {

struct WorkRecord;

// One reported contribution of a partner, stored as a task whose summary is `marker` followed by
// the contribution as compact JSON. Construction does not validate; `validationError` does.
struct Contribution {
    ContributionKind kind = ContributionKind::delivery;
    // The day, "yyyy-MM-dd".
    QString date;
    // Hours for delivery effort, US dollars otherwise; at most two decimal places.
    Decimal amount;
    // Meris's share, 0 to 100; Tavo has the rest.
    qint64 merisPercent = 0;
    // HTTPS link to the evidence.
    QString source;
    QString note;
    // Page id of the contribution record this one corrects.
    std::optional<QString> supersedes;

    static constexpr QStringView marker = RecordHeaders::contribution;

    // The amount typed in the form: digits without a leading zero, optionally a point and one or
    // two digits. No sign, grouping or white space; nothing is trimmed.
    static std::optional<Decimal> amountFrom(QStringView text);

    // The message of the first rule the contribution breaks, or absent when it is valid.
    std::optional<QString> validationError() const;
    // `marker` followed by the JSON; the marker alone when the amount cannot be written.
    QString summary() const;

    static bool isLedger(const WorkRecord &record);
    // The valid contribution stored in the record, else absent.
    static std::optional<Contribution> parse(const WorkRecord &record);

    // One partner's part: Meris's is rounded to cents (ties away from zero) and Tavo gets the
    // exact rest, so the two always add up to the amount.
    Decimal allocated(bool toMeris) const;
    // Two reports of one piece of evidence share this key: kind, day and the source without its
    // fragment.
    QString evidenceKey() const;

    friend bool operator==(const Contribution &, const Contribution &) = default;
};

} // namespace PelmCore
