/*
 * Holds the rules for the evidence settings: where they live, when they are usable, which sources
 * they switch on, and how they turn into JSON and back. Reading checks only presence and type, so
 * settings that were read can still fail valid().
 */
#include "PelmCore/contributions/EvidenceSettings.h"

#include "PelmCore/contributions/ContributionMessages.h"
#include "PelmCore/json/JsonFieldReader.h"
#include "PelmCore/stores/ApplicationSupport.h"

#include <QRegularExpression>
#include <QUuid>

namespace PelmCore {

QString EvidenceSettings::newDeviceID()
{
    // The usual 36 characters with hyphens, in capitals.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString EvidenceSettings::root()
{
    return ApplicationSupport::folder() + u"/contributions";
}

bool EvidenceSettings::valid() const
{
    // Anchored to the whole text: a login followed by a line break is not a login.
    static const QRegularExpression login(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9-]{0,38}")));
    // The name must match exactly, so freshly made settings, whose contributor is empty, are not
    // valid. The login is optional; when given it has 1 to 39 characters and cannot begin with a
    // hyphen: "a-b" passes, "-ab" does not.
    return (contributor == u"Meris" || contributor == u"Tavo") &&
           (githubLogin.isEmpty() || login.match(githubLogin).hasMatch());
}

bool EvidenceSettings::collects(EvidenceKind kind) const
{
    // Looks only at the source's own switch; whether collection is enabled at all is a separate
    // question for the caller.
    switch (kind.value()) {
    case EvidenceKind::github:
        return github;
    case EvidenceKind::email:
        return email;
    case EvidenceKind::timing:
        return timing;
    case EvidenceKind::compute:
        return compute;
    case EvidenceKind::invoice:
        return false;
    }
    return false;
}

QJsonObject EvidenceSettings::toJson() const
{
    return QJsonObject{
        {QStringLiteral("deviceID"), deviceID},       {QStringLiteral("enabled"), enabled},
        {QStringLiteral("contributor"), contributor}, {QStringLiteral("githubLogin"), githubLogin},
        {QStringLiteral("github"), github},           {QStringLiteral("email"), email},
        {QStringLiteral("timing"), timing},           {QStringLiteral("compute"), compute},
    };
}

std::optional<EvidenceSettings> EvidenceSettings::fromJson(const QJsonValue &value, QString *error)
{
    if (!value.isObject()) {
        // No field reader exists yet at this point, so the message has to be set here.
        if (error)
            *error = ContributionMessages::notAnObject();
        return std::nullopt;
    }
    JsonFieldReader reader(value.toObject(), error);
    // Construction draws a new device id, which the stored one replaces in the next step.
    EvidenceSettings settings;
    settings.deviceID = reader.string("deviceID");
    settings.enabled = reader.boolean("enabled");
    settings.contributor = reader.string("contributor");
    settings.githubLogin = reader.string("githubLogin");
    settings.github = reader.boolean("github");
    settings.email = reader.boolean("email");
    settings.timing = reader.boolean("timing");
    settings.compute = reader.boolean("compute");
    // Tested before anything is returned, so settings filled only in part do not reach the caller.
    if (reader.failed())
        return std::nullopt;
    return settings;
}

} // namespace PelmCore
