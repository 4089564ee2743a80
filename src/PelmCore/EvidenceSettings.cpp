/*
 * Holds one device's choices about evidence collection, checks them and converts them to and from
 * JSON. Reading and checking are separate steps: fromJson accepts any record with readable fields,
 * and valid() then judges the contributor and login. collects() answers for a single kind from the
 * matching flag.
 */
#include "EvidenceSettings.h"

#include "ApplicationSupport.h"
#include "RecordJson.h"

#include <QRegularExpression>
#include <QUuid>

namespace PelmCore {

QString EvidenceSettings::newDeviceID()
{
    // Upper case without braces gives the plain 36-character form of a random UUID.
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
    // The contributor must match one of two fixed names, case included. An empty login is
    // accepted; otherwise it has 1 to 39 letters, digits or hyphens and does not start with a
    // hyphen.
    return (contributor == u"Meris" || contributor == u"Tavo") &&
           (githubLogin.isEmpty() || login.match(githubLogin).hasMatch());
}

// Looks only at the flag of the given kind; neither enabled nor valid() affects the answer.
// Invoices have no flag and are never collected.
bool EvidenceSettings::collects(EvidenceKind kind) const
{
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

std::optional<EvidenceSettings> EvidenceSettings::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    EvidenceSettings settings;
    using namespace RecordJson;
    // Reading stops at the first field that fails, and the partly filled settings are dropped with
    // it.
    if (!readText(object, QLatin1String("deviceID"), settings.deviceID) ||
        !readBool(object, QLatin1String("enabled"), settings.enabled) ||
        !readText(object, QLatin1String("contributor"), settings.contributor) ||
        !readText(object, QLatin1String("githubLogin"), settings.githubLogin) ||
        !readBool(object, QLatin1String("github"), settings.github) ||
        !readBool(object, QLatin1String("email"), settings.email) ||
        !readBool(object, QLatin1String("timing"), settings.timing) ||
        !readBool(object, QLatin1String("compute"), settings.compute))
        return std::nullopt;
    return settings;
}

} // namespace PelmCore
