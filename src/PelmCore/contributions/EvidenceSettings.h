#pragma once

#include "PelmCore/contributions/EvidenceKind.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace PelmCore {

// Who this Mac collects evidence for, whether collection is on, and which sources it may read.
struct EvidenceSettings {
    // A fresh device id at every construction; saving the settings is what makes it stick.
    QString deviceID = newDeviceID();
    bool enabled = false;
    QString contributor;
    QString githubLogin;
    bool github = true;
    bool email = true;
    bool timing = true;
    bool compute = true;

    // The evidence folder, beside the application's other files; not created here.
    static QString root();

    // A partner is chosen and the GitHub login, if any, is one GitHub would accept.
    bool valid() const;
    // The source switch of the kind; invoicing has no source.
    bool collects(EvidenceKind kind) const;

    QJsonObject toJson() const;
    // Absent unless all eight keys are present with their types; `error`, when given, then says
    // what is wrong.
    static std::optional<EvidenceSettings> fromJson(const QJsonValue &value, QString *error = nullptr);

    friend bool operator==(const EvidenceSettings &, const EvidenceSettings &) = default;

private:
    static QString newDeviceID();
};

} // namespace PelmCore
