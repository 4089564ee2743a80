#include "PelmCore/json/JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace PelmCore {

using namespace Qt::Literals::StringLiterals;

namespace {

// Doubles up to this magnitude stand for integers often enough that they are written in plain
// decimal form; beyond it, and below 0.0001, the exponential form is shorter and clearer.
constexpr double plainDecimalLimit = 9007199254740992.0; // 2^53

// The RFC 8259 number grammar, so an exact text given by a caller can never change the
// structure of the document it is written into.
bool isJsonNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto digitAt = [&](qsizetype at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
    if (i < n && text[i] == u'-')
        ++i;
    if (!digitAt(i))
        return false;
    if (text[i] == u'0') {
        ++i;
    } else {
        while (digitAt(i))
            ++i;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        if (!digitAt(i))
            return false;
        while (digitAt(i))
            ++i;
    }
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (!digitAt(i))
            return false;
        while (digitAt(i))
            ++i;
    }
    return i == n;
}

// The shortest text that reads back as the same double, laid out as Foundation does: plain
// decimal for magnitudes from 0.0001 up to 2^53 (integral values without a fraction), the
// exponential form with a signed two-digit exponent otherwise ("1e+21", "1e-05").
void appendDouble(QByteArray &out, double value)
{
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
    Q_ASSERT(error == std::errc());
    // buffer holds [-]d[.ddd]e(+|-)xx: take the significant digits and the exponent apart.
    const char *p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[32];
    int digitCount = 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            digits[digitCount++] = *p;
    }
    int exponent = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    // The value is 0.d1d2d3… × 10^decimalExponent.
    const int decimalExponent = exponent + 1;

    if (negative)
        out.append('-');
    if (value != 0 && (decimalExponent < -3 || std::fabs(value) > plainDecimalLimit)) {
        out.append(digits[0]);
        if (digitCount > 1) {
            out.append('.');
            out.append(digits + 1, digitCount - 1);
        }
        out.append('e');
        int shown = decimalExponent - 1;
        out.append(shown < 0 ? '-' : '+');
        shown = std::abs(shown);
        if (shown < 10)
            out.append('0');
        out.append(QByteArray::number(shown));
    } else if (value == 0) {
        out.append('0');
    } else if (decimalExponent <= 0) {
        out.append("0.", 2);
        out.append(QByteArray(-decimalExponent, '0'));
        out.append(digits, digitCount);
    } else if (decimalExponent < digitCount) {
        out.append(digits, decimalExponent);
        out.append('.');
        out.append(digits + decimalExponent, digitCount - decimalExponent);
    } else {
        out.append(digits, digitCount);
        out.append(QByteArray(decimalExponent - digitCount, '0'));
    }
}

class Writer final {
public:
    explicit Writer(const JsonWriter::Options &options)
        : m_options(options)
        , m_tracksPointer(!options.exactNumbers.isEmpty())
    {}

    QByteArray take() { return std::move(m_out); }

    void value(const QJsonValue &value, int depth)
    {
        switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            m_out.append("null", 4);
            break;
        case QJsonValue::Bool:
            m_out.append(value.toBool() ? QByteArrayView("true") : QByteArrayView("false"));
            break;
        case QJsonValue::Double:
            number(value);
            break;
        case QJsonValue::String:
            string(value.toString());
            break;
        case QJsonValue::Array:
            array(value.toArray(), depth);
            break;
        case QJsonValue::Object:
            object(value.toObject(), depth);
            break;
        }
    }

private:
    bool pretty() const { return m_options.layout == JsonWriter::Layout::Pretty; }

    void newLine(int depth)
    {
        if (!pretty())
            return;
        m_out.append('\n');
        m_out.append(QByteArray(2 * depth, ' '));
    }

    void number(const QJsonValue &value)
    {
        if (m_tracksPointer) {
            const auto exact = m_options.exactNumbers.constFind(m_pointer);
            if (exact != m_options.exactNumbers.constEnd() && isJsonNumber(*exact)) {
                m_out.append(exact->toLatin1());
                return;
            }
        }
        const double number = value.toDouble();
        if (!std::isfinite(number)) {
            // JSON has no text for these; null is what Qt's own writer gives them too.
            m_out.append("null", 4);
            return;
        }
        // Beyond 2^53 a value that arrived as an integer is written with all its digits; one that
        // arrived as a double has only the digits it can hold.
        if (std::fabs(number) > plainDecimalLimit && value.toVariant().typeId() == QMetaType::LongLong) {
            m_out.append(QByteArray::number(value.toInteger()));
            return;
        }
        appendDouble(m_out, number);
    }

    void string(const QString &text) { JsonWriter::appendString(m_out, text, m_options.slashes); }

    void array(const QJsonArray &array, int depth)
    {
        if (array.isEmpty()) {
            m_out.append("[]", 2);
            return;
        }
        m_out.append('[');
        const qsizetype pointerLength = m_pointer.size();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                m_out.append(',');
            newLine(depth + 1);
            if (m_tracksPointer) {
                m_pointer.truncate(pointerLength);
                m_pointer += u'/' + QString::number(i);
            }
            value(array.at(i), depth + 1);
        }
        m_pointer.truncate(pointerLength);
        newLine(depth);
        m_out.append(']');
    }

    void object(const QJsonObject &object, int depth)
    {
        if (object.isEmpty()) {
            m_out.append("{}", 2);
            return;
        }
        QStringList keys = object.keys();
        std::sort(keys.begin(), keys.end());
        m_out.append('{');
        const qsizetype pointerLength = m_pointer.size();
        bool first = true;
        for (const QString &key : std::as_const(keys)) {
            if (!first)
                m_out.append(',');
            first = false;
            newLine(depth + 1);
            string(key);
            m_out.append(pretty() ? QByteArrayView(" : ") : QByteArrayView(":"));
            if (m_tracksPointer) {
                m_pointer.truncate(pointerLength);
                m_pointer += u'/' + QString(key).replace(u'~', u"~0"_s).replace(u'/', u"~1"_s);
            }
            value(object.value(key), depth + 1);
        }
        m_pointer.truncate(pointerLength);
        newLine(depth);
        m_out.append('}');
    }

    const JsonWriter::Options &m_options;
    const bool m_tracksPointer;
    QString m_pointer;
    QByteArray m_out;
};

} // namespace

void JsonWriter::appendString(QByteArray &out, QStringView text, Slashes slashes)
{
    static constexpr char hex[] = "0123456789abcdef";
    // Bytes are gathered here and appended in pieces: one append per byte costs more than the
    // escaping itself.
    char buffer[1024];
    qsizetype used = 0;
    const auto appendByte = [&](const char c) {
        // Room for the longest escape (\u00XX) and the closing quote.
        if (used > qsizetype(sizeof(buffer)) - 7) {
            out.append(buffer, used);
            used = 0;
        }
        const auto byte = static_cast<unsigned char>(c);
        const auto escape = [&](char letter) {
            buffer[used++] = '\\';
            buffer[used++] = letter;
        };
        switch (byte) {
        case '"':
        case '\\':
            escape(c);
            break;
        case '/':
            if (slashes == Slashes::Escaped)
                escape('/');
            else
                buffer[used++] = '/';
            break;
        case '\b':
            escape('b');
            break;
        case '\f':
            escape('f');
            break;
        case '\n':
            escape('n');
            break;
        case '\r':
            escape('r');
            break;
        case '\t':
            escape('t');
            break;
        default:
            if (byte < 0x20) {
                escape('u');
                buffer[used++] = '0';
                buffer[used++] = '0';
                buffer[used++] = hex[byte >> 4];
                buffer[used++] = hex[byte & 0xf];
            } else {
                buffer[used++] = c;
            }
        }
    };
    buffer[used++] = '"';
    // Most texts are ASCII: those skip the UTF-8 copy.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        for (const QChar c : text)
            appendByte(char(c.unicode()));
    } else {
        const QByteArray utf8 = text.toUtf8();
        for (const char c : utf8)
            appendByte(c);
    }
    buffer[used++] = '"';
    out.append(buffer, used);
}

void JsonWriter::appendNumber(QByteArray &out, double value)
{
    if (std::isfinite(value))
        appendDouble(out, value);
    else
        out.append("null", 4);
}

QByteArray JsonWriter::write(const QJsonValue &value, const Options &options)
{
    Writer writer(options);
    writer.value(value, 0);
    return writer.take();
}

} // namespace PelmCore
