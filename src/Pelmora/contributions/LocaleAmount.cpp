/*
 * Builds localized text from a Decimal's own digits, so number() never passes through a
 * floating-point value. total() uses it for hours and leaves money to QLocale, after rounding to
 * cents.
 */
#include "Pelmora/contributions/LocaleAmount.h"

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora::LocaleAmount {

namespace {

QString grouped(QStringView digits, const QLocale &locale)
{
    if (locale.numberOptions().testFlag(QLocale::OmitGroupSeparator))
        return digits.toString();
    QString text;
    for (qsizetype index = 0; index < digits.size(); ++index) {
        // Separators are placed by the digits still to come: "1234567" gets one before index 1
        // (six left) and one before index 4 (three left), giving 1,234,567 in US English.
        if (index > 0 && (digits.size() - index) % 3 == 0)
            text += locale.groupSeparator();
        text += digits.at(index);
    }
    return text;
}

// The locale's form of "$": the locale's own symbol where its currency is the US dollar.
QString dollarSymbol(const QLocale &locale)
{
    if (locale.currencySymbol(QLocale::CurrencyIsoCode) == u"USD")
        return locale.currencySymbol(QLocale::CurrencySymbol);
    return u"US$"_s;
}

} // namespace

QString number(const Decimal &value, const QLocale &locale)
{
    QString plain = value.toString();
    QString sign;
    // The sign comes off before grouping, which counts characters: "-123456" would otherwise
    // become "-,123,456".
    if (plain.startsWith(u'-')) {
        sign = locale.negativeSign();
        plain.remove(0, 1);
    }
    const qsizetype point = plain.indexOf(u'.');
    // A view into plain, which must stay unchanged until the digits are grouped.
    const QStringView whole = point < 0 ? QStringView(plain) : QStringView(plain).left(point);
    QString text = sign + grouped(whole, locale);
    if (point >= 0)
        text += locale.decimalPoint() + plain.mid(point + 1);
    return text;
}

QString total(const std::optional<Decimal> &value, ContributionKind kind, const QLocale &locale)
{
    if (!value)
        return u"—"_s;
    if (kind == ContributionKind::delivery)
        return number(*value, locale) + u" h"_s;
    // Rounding is done on the exact decimal; the double only carries the already rounded amount
    // into QLocale.
    const Decimal cents = value->rounded(2);
    return locale.toCurrencyString(cents.toString().toDouble(), dollarSymbol(locale), 2);
}

} // namespace Pelmora::LocaleAmount
