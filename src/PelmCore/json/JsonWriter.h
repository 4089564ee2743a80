#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QStringView>

namespace PelmCore {

// Writes JSON text in the exact forms the stored records need, which QJsonDocument cannot give:
// Apple-style pretty printing ("key" : value, two-space indent), slashes escaped or not, and
// numbers written as their shortest round-trip text (12.5, 788918400) or as given exact text.
class JsonWriter final {
public:
    enum class Layout { Compact, Pretty };
    enum class Slashes { Escaped, Unescaped };

    struct Options {
        Layout layout = Layout::Compact;
        Slashes slashes = Slashes::Escaped;
        // Numbers to write as this exact text, by JSON Pointer (RFC 6901) of their place, for
        // example "/amount"; the value at that place must be a number.
        QHash<QString, QString> exactNumbers;
    };

    // Object keys are always written in sorted order (by UTF-16 code units, as QJsonObject keeps
    // them); key order carries no meaning for any reader of these texts.
    static QByteArray write(const QJsonValue &value, const Options &options);
    static QByteArray write(const QJsonValue &value) { return write(value, Options{}); }

    // The compact form's strings and numbers, for writers that stream a known form straight into
    // its bytes without building the values first. A number that is not finite is written null.
    static void appendString(QByteArray &out, QStringView text, Slashes slashes = Slashes::Escaped);
    static void appendNumber(QByteArray &out, double value);
};

} // namespace PelmCore
