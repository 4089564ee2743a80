/*
 * Converts support details to and from the text kept in a summary. Writing goes through toJson and
 * puts the record header in front; reading goes through parse, which strips the header, and
 * fromJson, which accepts the object whole or not at all. The fallback in fromLegacy turns any
 * text parse refuses into a plain report.
 */
#include "PelmCore/support/SupportDetails.h"

#include "PelmCore/json/JsonReader.h"
#include "PelmCore/json/JsonWriter.h"
#include "PelmCore/records/RecordHeaders.h"

namespace PelmCore {

using namespace Qt::StringLiterals;

namespace {

// A missing key yields an undefined value, which is not a string, so missing and mistyped keys
// fail alike. An empty string counts as present.
std::optional<QString> requiredText(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

QString SupportDetails::summary() const
{
    JsonWriter::Options options;
    options.layout = JsonWriter::Layout::Pretty;
    options.slashes = JsonWriter::Slashes::Unescaped;
    return RecordHeaders::support.toString() + QString::fromUtf8(JsonWriter::write(toJson(), options));
}

QString SupportDetails::summary(const std::optional<QString> &existing) const
{
    // The comparison is by fields, not text. Free text "Printer down" stays as it is while only
    // the report is set, but a new impact makes the details differ and the summary is rewritten as
    // structured.
    if (existing && fromLegacy(existing) == *this)
        return *existing;
    return summary();
}

QJsonObject SupportDetails::toJson() const
{
    QJsonObject object{
        {u"kind"_s, kind.rawValue()},  {u"impact"_s, impact.rawValue()},  {u"report"_s, report},
        {u"nextAction"_s, nextAction}, {u"verification"_s, verification}, {u"remedy"_s, remedy},
    };
    // Left out rather than written as empty or false, since an unset optional does not compare
    // equal to a set one after reading back.
    if (intakeID)
        object.insert(u"intakeID"_s, *intakeID);
    if (reportContinues)
        object.insert(u"reportContinues"_s, *reportContinues);
    return object;
}

std::optional<SupportDetails> SupportDetails::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();

    const std::optional<QString> kindText = requiredText(object, "kind"_L1);
    const std::optional<QString> impactText = requiredText(object, "impact"_L1);
    const std::optional<QString> report = requiredText(object, "report"_L1);
    const std::optional<QString> nextAction = requiredText(object, "nextAction"_L1);
    const std::optional<QString> verification = requiredText(object, "verification"_L1);
    const std::optional<QString> remedy = requiredText(object, "remedy"_L1);
    if (!kindText || !impactText || !report || !nextAction || !verification || !remedy)
        return std::nullopt;
    const std::optional<SupportKind> kind = SupportKind::fromRawValue(*kindText);
    const std::optional<SupportImpact> impact = SupportImpact::fromRawValue(*impactText);
    if (!kind || !impact)
        return std::nullopt;

    // Positional initialisation: the four texts must follow the member order of the struct, or
    // they would change places without a compile error.
    SupportDetails details{*kind, *impact, *report, *nextAction, *verification, *remedy};

    // An unset, undefined or null value leaves the optional empty; another type, such as the
    // number 42, rejects the whole object.
    const QJsonValue intakeID = object.value("intakeID"_L1);
    if (intakeID.isString())
        details.intakeID = intakeID.toString();
    else if (!intakeID.isUndefined() && !intakeID.isNull())
        return std::nullopt;

    const QJsonValue reportContinues = object.value("reportContinues"_L1);
    if (reportContinues.isBool())
        details.reportContinues = reportContinues.toBool();
    else if (!reportContinues.isUndefined() && !reportContinues.isNull())
        return std::nullopt;

    return details;
}

std::optional<SupportDetails> SupportDetails::parse(const std::optional<QString> &summary)
{
    if (!summary || !summary->startsWith(RecordHeaders::support))
        return std::nullopt;
    // The prefix check above guarantees that the text is at least as long as the header, which
    // `sliced` requires.
    const std::optional<JsonReader::Result> json =
        JsonReader::read(QStringView(*summary).sliced(RecordHeaders::support.size()).toUtf8());
    if (!json)
        return std::nullopt;
    return fromJson(json->value);
}

SupportDetails SupportDetails::fromLegacy(const std::optional<QString> &summary)
{
    if (std::optional<SupportDetails> details = parse(summary))
        return *details;
    SupportDetails details;
    // A summary with the header but unusable JSON also lands here, so its whole text, header
    // included, is kept as the report.
    details.report = summary.value_or(QString());
    return details;
}

} // namespace PelmCore
