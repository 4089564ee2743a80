#pragma once

#include "PelmCore/contributions/EvidenceKind.h"
#include "PelmCore/records/RecordHeaders.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace PelmCore {

struct WorkRecord;

// One observation of a partner's work on this Mac (an authored issue, a sent mail, a Timing
// interval, token usage), kept in the local snapshot and shared as an evidence record: a task
// whose summary is `marker` followed by the row's JSON.
struct ContributionEvidence {
    // The same observation gets the same id on every Mac and in every run: it is the digest of
    // the source key, which itself is never stored.
    ContributionEvidence(QStringView key, EvidenceKind kind, QString contributor, QDateTime occurredAt,
                         QString title, QString detail, std::optional<QString> sourceURL = std::nullopt,
                         std::optional<QDateTime> start = std::nullopt,
                         std::optional<QDateTime> end = std::nullopt,
                         std::optional<qint64> tokens = std::nullopt);

    QString id;
    EvidenceKind kind;
    QString contributor;
    QDateTime occurredAt;
    QString title;
    QString detail;
    std::optional<QString> sourceURL;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    std::optional<qint64> tokens;

    static constexpr QStringView marker = RecordHeaders::evidence;

    // SHA-256 of the key's UTF-8 bytes as 64 lowercase hexadecimal digits.
    static QString key(QStringView sourceKey);

    // `marker` followed by the row as compact JSON with sorted keys.
    QString summary() const;
    bool valid() const;

    static bool isEvidence(const WorkRecord &record);
    // The valid row stored in the record's summary, else absent.
    static std::optional<ContributionEvidence> parse(const WorkRecord &record);

    // Valid rows, one per id; an id whose rows disagree in any field is dropped entirely. Newest first.
    static QList<ContributionEvidence> deduplicated(const QList<ContributionEvidence> &rows);
    // Shared rows overlaid with this Mac's rows: a local row replaces the shared row of its id when
    // both name the same contributor; an id in dispute (between shared copies or between the two
    // sides' contributors) is left out. Newest first.
    static QList<ContributionEvidence> merged(const QList<ContributionEvidence> &shared,
                                              const QList<ContributionEvidence> &local);
    // The time covered by the contributor's Timing intervals, overlaps counted once.
    static double humanSeconds(const QList<ContributionEvidence> &rows, QStringView contributor);

    QJsonObject toJson() const;
    // Absent when a required key is missing or null, or any key has the wrong type or kind text.
    static std::optional<ContributionEvidence> fromJson(const QJsonValue &value);

    friend bool operator==(const ContributionEvidence &, const ContributionEvidence &) = default;

private:
    ContributionEvidence()
        : kind(EvidenceKind::github)
    {}
};

} // namespace PelmCore
