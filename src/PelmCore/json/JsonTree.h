#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace PelmCore {

class JsonNode;

// A JSON document read straight from its UTF-8 text into one flat array of nodes. A collection read
// parses megabytes of helper answers, and Qt's document builds and frees a value tree with an
// allocation for nearly every value; here strings stay spans of the text until they are asked for,
// and the whole tree goes in a few allocations.
//
// Only strict JSON is read (RFC 8259: no byte-order mark, valid UTF-8, numbers that fit a double)
// and no object may repeat a key; anything else has no tree, and the caller leaves it to Qt's more
// lenient parser. An escaped lone surrogate is no character and reads as U+FFFD.
//
// Nodes point into their tree: a tree must neither move nor go while its nodes are in use. The
// tree keeps the keys it has handed out as text, so it is read by one thread at a time.
class JsonTree final {
public:
    static std::optional<JsonTree> parse(QByteArray text);

    JsonTree(JsonTree &&) = default;
    JsonTree &operator=(JsonTree &&) = default;
    JsonTree(const JsonTree &) = delete;
    JsonTree &operator=(const JsonTree &) = delete;

    JsonNode root() const;

private:
    friend class JsonNode;
    friend class JsonTreeParser;

    enum class Kind : quint8 { null, boolean, integer, real, string, array, object };

    struct Span {
        quint32 offset;
        quint32 size;
    };

    struct Node {
        Kind kind = Kind::null;
        // A string whose text is in `unescaped` rather than the document's own bytes.
        bool unescaped = false;
        // One past the last node of this value: an array's elements and an object's keys and
        // values follow it in document order.
        quint32 end = 0;
        // A string's offset and length; a container's number of members; a number's or a
        // boolean's value.
        union {
            Span span;
            quint32 count;
            qint64 integer = 0;
            double real;
            bool boolean;
        };
    };

    JsonTree() = default;
    QByteArrayView text(const Node &node) const;
    const QString &key(quint32 index) const;

    QByteArray m_text;
    QByteArray m_unescaped;
    std::vector<Node> m_nodes;
    mutable QHash<QByteArrayView, QString> m_keys;
};

} // namespace PelmCore
