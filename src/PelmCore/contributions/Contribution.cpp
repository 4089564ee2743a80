/*
 * Converts a contribution to the summary text of a record and back, checks its rules and splits
 * its amount between the two partners. Writing puts the marker before the JSON; reading requires
 * the marker, decodes the rest and then applies the same rules a form would. Amounts travel as
 * decimal text in both directions, so cents survive the round trip. Writing does not check the
 * rules, so validationError() has to come first: parse() yields nothing for a stored contribution
 * that breaks one.
 */
#include "PelmCore/contributions/Contribution.h"

#include "PelmCore/contributions/ContributionMessages.h"
#include "PelmCore/foundation/DayString.h"
#include "PelmCore/foundation/Graphemes.h"
#include "PelmCore/foundation/TextFolding.h"
#include "PelmCore/json/JsonReader.h"
#include "PelmCore/json/JsonWriter.h"
#include "PelmCore/records/WorkRecord.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// An exclusive bound: 999,999,999.99 is the largest amount accepted.
const Decimal oneBillion(1'000'000'000);

bool isEvidenceLink(const QString &source)
{
    // The scheme is checked on the text as typed: the URL parser lower-cases it.
    const QUrl url(source, QUrl::StrictMode);
    // The prefix test is case-sensitive, so "HTTPS:" is refused. The link also needs a host and
    // may carry no user name or password.
    return url.isValid() && source.startsWith("https:"_L1) && !url.host().isEmpty() &&
           url.userName().isEmpty() && url.password().isEmpty();
}

QByteArray encoded(const Contribution &contribution)
{
    // Placeholders: the exact texts below replace them, so the amount never passes through binary
    // floating point.
    QJsonObject object{
        {u"amount"_s, 0},       {u"date"_s, contribution.date}, {u"kind"_s, contribution.kind.rawValue()},
        {u"merisPercent"_s, 0}, {u"note"_s, contribution.note}, {u"source"_s, contribution.source}};
    // Without a predecessor the key is left out; decoding accepts a missing key and null alike.
    if (contribution.supersedes)
        object.insert(u"supersedes"_s, *contribution.supersedes);
    JsonWriter::Options options;
    // The keys are paths to the placeholder members above. A path that no longer matches its
    // member would leave the 0 in the output.
    options.exactNumbers = {{u"/amount"_s, contribution.amount.toString()},
                            {u"/merisPercent"_s, QString::number(contribution.merisPercent)}};
    return JsonWriter::write(object, options);
}

// Checks presence and type only; ranges and text rules are left to validationError().
std::optional<Contribution> decoded(const QByteArray &bytes)
{
    const std::optional<JsonReader::Result> json = JsonReader::read(bytes);
    if (!json || !json->value.isObject())
        return std::nullopt;
    const QJsonObject object = json->value.toObject();

    const auto text = [&object](const QString &key) -> std::optional<QString> {
        const QJsonValue value = object.value(key);
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    };
    // Takes the digits as they stood in the JSON, looked up by path, because the parsed value is
    // already a double. A quoted number is refused.
    const auto number = [&](const QString &key) -> std::optional<Decimal> {
        if (!object.value(key).isDouble())
            return std::nullopt;
        return Decimal::fromText(json->numberTexts.value(u'/' + key));
    };

    const std::optional<QString> kindText = text(u"kind"_s);
    const std::optional<ContributionKind> kind =
        kindText ? ContributionKind::fromRawValue(*kindText) : std::nullopt;
    const std::optional<QString> date = text(u"date"_s);
    const std::optional<Decimal> amount = number(u"amount"_s);
    const std::optional<Decimal> percentValue = number(u"merisPercent"_s);
    // A whole number written as 50.0 or 5e1 is still a whole number; 50.5 is not.
    const std::optional<qint64> merisPercent = percentValue ? percentValue->toInt64() : std::nullopt;
    const std::optional<QString> source = text(u"source"_s);
    const std::optional<QString> note = text(u"note"_s);
    if (!kind || !date || !amount || !merisPercent || !source || !note)
        return std::nullopt;

    Contribution contribution{*kind, *date, *amount, *merisPercent, *source, *note, std::nullopt};
    // A value of another type refuses the whole contribution, so a correction is never read as an
    // independent entry.
    const QJsonValue supersedes = object.value(u"supersedes"_s);
    if (supersedes.isString())
        contribution.supersedes = supersedes.toString();
    else if (!supersedes.isUndefined() && !supersedes.isNull())
        return std::nullopt;
    return contribution;
}

} // namespace

std::optional<Decimal> Contribution::amountFrom(QStringView text)
{
    // The pattern must cover the whole text: "0.5" and "12.50" pass, "007", ".5" and "5." do not.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(uR"((0|[1-9][0-9]*)(\.[0-9]{1,2})?)"_s));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return Decimal::fromText(text);
}

std::optional<QString> Contribution::validationError() const
{
    // Only an exact ten-character day of the calendar reads, so it always formats back the same.
    if (!DayString::toDate(date))
        return ContributionMessages::invalidDate();
    // Zero is a valid amount.
    if (amount.isNaN() || amount < Decimal() || amount >= oneBillion)
        return ContributionMessages::invalidAmount();
    // Compares by rounding: 12.345 changes when rounded to cents and is refused, while 12.34 stays
    // equal.
    if (amount.rounded(2) != amount)
        return ContributionMessages::tooManyDecimals();
    if (merisPercent < 0 || merisPercent > 100)
        return ContributionMessages::allocationOutOfRange();
    if (!isEvidenceLink(source))
        return ContributionMessages::evidenceLinkInvalid();
    // Trimming serves only this test; the note itself keeps its white space.
    if (TextFolding::trimmed(note).isEmpty())
        return ContributionMessages::explanationMissing();
    // A text never has more user-perceived characters than code units: count only long ones.
    const auto longerThan = [](const QString &text, qsizetype limit) {
        return text.size() > limit && Graphemes::count(text) > limit;
    };
    // The note may have 700 characters and the link 500; both limits share one message.
    if (longerThan(note, 700) || longerThan(source, 500))
        return ContributionMessages::noteTooLong();
    return std::nullopt;
}

QString Contribution::summary() const
{
    // The bare marker still makes isLedger() true, but parse() refuses it because no JSON follows.
    if (amount.isNaN())
        return marker.toString();
    return marker % QString::fromUtf8(encoded(*this));
}

bool Contribution::isLedger(const WorkRecord &record)
{
    return record.summary && record.summary->startsWith(marker);
}

std::optional<Contribution> Contribution::parse(const WorkRecord &record)
{
    if (!isLedger(record))
        return std::nullopt;
    // The slice relies on the isLedger() test above, which proves that the summary exists and is
    // at least as long as the marker.
    std::optional<Contribution> contribution =
        decoded(QStringView(*record.summary).sliced(marker.size()).toUtf8());
    if (!contribution || contribution->validationError())
        return std::nullopt;
    return contribution;
}

Decimal Contribution::allocated(bool toMeris) const
{
    // For 10.01 at 50 percent the product is 500.50, a hundredth of it 5.005, rounded to 5.01; the
    // other part is 10.01 - 5.01 = 5.00. Rounding both parts separately would give 5.01 twice and
    // a cent too much.
    const Decimal merisPart = (amount * Decimal(merisPercent)).dividedByHundred().rounded(2);
    return toMeris ? merisPart : amount - merisPart;
}

QString Contribution::evidenceKey() const
{
    QString link = source;
    // Only a parsed link has a fragment to drop; the rest of its text stays exactly as written.
    if (QUrl(source, QUrl::StrictMode).isValid()) {
        // Links that differ only after the first '#' give the same key, so two places in one
        // document count as one piece of evidence.
        const qsizetype fragment = link.indexOf(u'#');
        if (fragment >= 0)
            link.truncate(fragment);
    }
    return kind.rawValue() % u'|' % date % u'|' % link;
}

} // namespace PelmCore
