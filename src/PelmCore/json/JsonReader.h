#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace PelmCore {

// Strict JSON reading (RFC 8259) that can also hand back the literal text of every number, so
// amounts that must stay exact never pass through binary floating point.
class JsonReader final {
public:
    struct Result {
        QJsonValue value;
        // Literal text of each number, by JSON Pointer (RFC 6901) of its place ("/amount", "/rows/0").
        QHash<QString, QString> numberTexts;
    };

    // Absent when the bytes are not exactly one JSON value (white space around it allowed).
    static std::optional<Result> read(const QByteArray &bytes);
};

} // namespace PelmCore
