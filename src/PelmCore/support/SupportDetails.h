#pragma once

#include "PelmCore/support/SupportImpact.h"
#include "PelmCore/support/SupportKind.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace PelmCore {

// The structured fields of a support request, kept in the task's summary as the support record
// header line followed by pretty-printed JSON.
struct SupportDetails {
    SupportKind kind = SupportKind::other;
    SupportImpact impact = SupportImpact::unspecified;
    QString report;
    QString nextAction;
    QString verification;
    QString remedy;
    // The client's reference for the report the request came from.
    std::optional<QString> intakeID;
    // True when `report` is an excerpt and the full report stands in the task's Notion page.
    std::optional<bool> reportContinues;

    // The stored summary: the header line, then the JSON with sorted keys, pretty layout and
    // unescaped slashes, with no line feed after the closing brace.
    QString summary() const;
    // `existing` unchanged when it already stands for these details (whatever its layout, or free
    // text that was never structured), so an untouched request is written back as it was.
    QString summary(const std::optional<QString> &existing) const;

    // The JSON object of the stored form; absent optionals are left out.
    QJsonObject toJson() const;
    // Absent when a required key is missing, a value has the wrong type or a kind or impact is not
    // one of the raw values; null optionals count as absent and unknown keys are ignored.
    static std::optional<SupportDetails> fromJson(const QJsonValue &value);

    // The details stored in a summary: present only for the exact header followed by one JSON
    // object of the details (white space around it allowed).
    static std::optional<SupportDetails> parse(const std::optional<QString> &summary);
    // The details of any summary: the stored ones, or free text as the report of a request of type
    // "Other" with impact "Not recorded".
    static SupportDetails fromLegacy(const std::optional<QString> &summary);

    friend bool operator==(const SupportDetails &, const SupportDetails &) = default;
};

} // namespace PelmCore
