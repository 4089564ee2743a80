/*
 * Parses JSON text into one flat list of nodes in document order, then lets JsonNode handles walk
 * it by index. A container's node comes first, its contents follow, and its `end` is the index
 * just past them; in an object each key node sits directly before its value. Strings are kept as
 * offset and size into the source text, or into a second buffer when they held escapes.
 * JsonTreeParser fills the tree that JsonTree::parse() made, and parse() drops that tree on
 * failure, so half-built nodes need no cleanup.
 */
#include "PelmCore/json/JsonTree.h"

#include "PelmCore/json/JsonNode.h"
#include "PelmCore/json/JsonSyntax.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace PelmCore {

namespace {

// Deeper documents are left to Qt's parser, which has limits of its own.
using JsonSyntax::maximumDepth;

// The product copies the byte into all eight positions without a carry: 0x22 gives
// 0x2222222222222222.
constexpr quint64 everyByte(quint8 byte)
{
    return 0x0101010101010101ULL * byte;
}

// Whether any byte of the word is zero (the classic bit trick; exact about which word, not which
// byte).
constexpr bool hasZeroByte(quint64 word)
{
    // Subtracting 1 makes a zero byte borrow and sets its top bit, and `~word` rules out bytes
    // whose top bit was set before. A borrow can also flag the byte above it, but it has to start
    // at a real zero byte.
    return ((word - everyByte(0x01)) & ~word & everyByte(0x80)) != 0;
}

// Whether any of these eight bytes ends plain ASCII text of a string: a quote, a backslash, a
// control character or the start of a multi-byte character.
bool endsPlainRun(const char *at)
{
    quint64 word;
    // Copying avoids an unaligned read. Byte order does not matter, since the tests ask whether
    // some byte matches and not which one.
    std::memcpy(&word, at, sizeof word);
    // The same trick with 0x20: 0x1F - 0x20 borrows and sets the top bit, while 0x20 - 0x20 gives
    // 0.
    const bool control = ((word - everyByte(0x20)) & ~word & everyByte(0x80)) != 0;
    // XOR turns a byte equal to the wanted character into zero, so the zero test finds it.
    return (word & everyByte(0x80)) != 0 || control || hasZeroByte(word ^ everyByte('"')) ||
           hasZeroByte(word ^ everyByte('\\'));
}

} // namespace

// Reads one document into a tree's nodes; every refusal is a plain false, since the caller only
// needs to know that Qt's parser must have its say.
class JsonTreeParser final {
public:
    // The pointers go into the tree's own text, so that text must be in place before this runs and
    // must not change while the parser is in use.
    explicit JsonTreeParser(JsonTree &tree)
        : m_tree(tree)
        , m_begin(tree.m_text.constData())
        , m_at(m_begin)
        , m_end(m_begin + tree.m_text.size())
    {}

    bool parseDocument()
    {
        // Compact answers hold roughly one value per twenty bytes.
        m_tree.m_nodes.reserve(m_tree.m_text.size() / 20 + 16);
        skipSpace();
        if (!parseValue(0))
            return false;
        skipSpace();
        // Bytes left over after the value refuse the text.
        return m_at == m_end;
    }

private:
    using Node = JsonTree::Node;
    using Kind = JsonTree::Kind;

    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    int characterLength() const
    {
        return JsonSyntax::utf8Length(reinterpret_cast<const uchar *>(m_at),
                                      reinterpret_cast<const uchar *>(m_end));
    }

    // Leaves the cursor alone on a mismatch. The container loops depend on it: after `take(',')`
    // fails, the same byte is tested for the closing bracket.
    bool take(char expected)
    {
        if (m_at == m_end || *m_at != expected)
            return false;
        ++m_at;
        return true;
    }

    bool takeWord(const char *word, qsizetype length)
    {
        if (m_end - m_at < length || std::memcmp(m_at, word, length) != 0)
            return false;
        m_at += length;
        return true;
    }

    // Gives back an index and not a reference, because nodes added later may move the list in
    // memory.
    quint32 addNode(Kind kind)
    {
        m_tree.m_nodes.emplace_back();
        m_tree.m_nodes.back().kind = kind;
        return quint32(m_tree.m_nodes.size() - 1);
    }

    // Call once the node's contents have been added. A scalar at index 5 gets 6; for `[1,2]` at
    // index 0 the numbers take 1 and 2, and `end` is 3.
    void close(quint32 index) { m_tree.m_nodes[index].end = quint32(m_tree.m_nodes.size()); }

    bool parseValue(int depth)
    {
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '{':
            return parseObject(depth + 1);
        case '[':
            return parseArray(depth + 1);
        case '"':
            return parseString();
        case 't':
        case 'f': {
            // Read before takeWord() moves the cursor off the first letter.
            const bool value = *m_at == 't';
            if (!(value ? takeWord("true", 4) : takeWord("false", 5)))
                return false;
            const quint32 index = addNode(Kind::boolean);
            m_tree.m_nodes[index].boolean = value;
            close(index);
            return true;
        }
        case 'n':
            if (!takeWord("null", 4))
                return false;
            close(addNode(Kind::null));
            return true;
        default:
            return parseNumber();
        }
    }

    bool parseObject(int depth)
    {
        if (depth > maximumDepth)
            return false;
        ++m_at;
        // Added ahead of its members so that it precedes them; JsonNode::begin() counts on this
        // order.
        const quint32 index = addNode(Kind::object);
        QVarLengthArray<quint32, 32> keys;
        skipSpace();
        if (!take('}')) {
            do {
                skipSpace();
                if (m_at == m_end || *m_at != '"')
                    return false;
                // parseString() adds one node, so the current size is the index the key will get,
                // and its value lands right after it.
                keys.append(quint32(m_tree.m_nodes.size()));
                if (!parseString())
                    return false;
                skipSpace();
                if (!take(':'))
                    return false;
                skipSpace();
                if (!parseValue(depth))
                    return false;
                skipSpace();
            } while (take(','));
            if (!take('}') || repeatsKey(keys))
                return false;
        }
        // Goes through the index again, since adding the members may have moved the nodes. This
        // counts members, not nodes: `{"a":[1,2]}` at index 0 has count 1 and end 5.
        m_tree.m_nodes[index].count = quint32(keys.size());
        close(index);
        return true;
    }

    bool parseArray(int depth)
    {
        if (depth > maximumDepth)
            return false;
        ++m_at;
        const quint32 index = addNode(Kind::array);
        quint32 count = 0;
        skipSpace();
        if (!take(']')) {
            do {
                skipSpace();
                if (!parseValue(depth))
                    return false;
                // Counts direct elements: `[[1,2],3]` gives 2.
                ++count;
                skipSpace();
            } while (take(','));
            if (!take(']'))
                return false;
        }
        m_tree.m_nodes[index].count = count;
        close(index);
        return true;
    }

    // Qt keeps the last of repeated keys; such a rare document is left to it.
    bool repeatsKey(const QVarLengthArray<quint32, 32> &keys) const
    {
        const auto keyText = [this](quint32 index) { return m_tree.text(m_tree.m_nodes[index]); };
        // Up to 16 keys are compared pairwise, at most 120 comparisons. Beyond that, sorting
        // brings equal keys side by side, which keeps the cost from growing with the square of the
        // key count.
        if (keys.size() <= 16) {
            for (qsizetype a = 1; a < keys.size(); ++a) {
                for (qsizetype b = 0; b < a; ++b) {
                    if (keyText(keys[a]) == keyText(keys[b]))
                        return true;
                }
            }
            return false;
        }
        QVarLengthArray<QByteArrayView, 32> sorted;
        for (const quint32 key : keys)
            sorted.append(keyText(key));
        std::sort(sorted.begin(), sorted.end());
        return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
    }

    // Expects the cursor on the opening quote. As long as no escape turns up nothing is copied:
    // the node refers to the bytes between the quotes.
    bool parseString()
    {
        ++m_at;
        const char *start = m_at;
        for (;;) {
            // Skips eight bytes at a time while at least eight remain and none needs a closer
            // look. Otherwise the code below takes one character and the loop tries again.
            while (m_end - m_at >= 8 && !endsPlainRun(m_at))
                m_at += 8;
            if (m_at == m_end)
                return false;
            const uchar byte = uchar(*m_at);
            // The size is worked out before the cursor steps over the closing quote, so the quote
            // stays out of the span.
            if (byte == '"')
                return addString(start, m_at++ - start, false);
            // The cursor is still on the backslash; parseEscapedString() copies what came before
            // it and carries on from there.
            if (byte == '\\')
                return parseEscapedString(start);
            if (byte < 0x20)
                return false;
            if (byte < 0x80) {
                ++m_at;
                continue;
            }
            const int length = characterLength();
            if (length == 0)
                return false;
            m_at += length;
        }
    }

    // The rest of a string that holds an escape, decoded into the tree's second buffer.
    bool parseEscapedString(const char *start)
    {
        QByteArray &out = m_tree.m_unescaped;
        // Decoded strings lie one after another in this buffer, so the start of this one has to be
        // remembered.
        const qsizetype offset = out.size();
        out.append(start, m_at - start);
        for (;;) {
            if (m_at == m_end)
                return false;
            const uchar byte = uchar(*m_at);
            if (byte == '"') {
                ++m_at;
                // The pointer is taken after the last append, because appending may move the
                // buffer.
                return addString(out.constData() + offset, out.size() - offset, true);
            }
            if (byte < 0x20)
                return false;
            if (byte >= 0x80) {
                const int length = characterLength();
                if (length == 0)
                    return false;
                out.append(m_at, length);
                m_at += length;
                continue;
            }
            // From here the byte is ASCII. A backslash is stepped over as well, which leaves the
            // cursor on the letter of the escape.
            ++m_at;
            if (byte != '\\') {
                out.append(char(byte));
                continue;
            }
            if (m_at == m_end)
                return false;
            switch (*m_at++) {
            case '"':
                out.append('"');
                break;
            case '\\':
                out.append('\\');
                break;
            case '/':
                out.append('/');
                break;
            case 'b':
                out.append('\b');
                break;
            case 'f':
                out.append('\f');
                break;
            case 'n':
                out.append('\n');
                break;
            case 'r':
                out.append('\r');
                break;
            case 't':
                out.append('\t');
                break;
            case 'u': {
                char32_t code = 0;
                if (!readHex(code))
                    return false;
                JsonSyntax::appendUtf8(out, withLowSurrogate(code));
                break;
            }
            default:
                return false;
            }
        }
    }

    // The character a \u escape names, taking the low half of a surrogate pair from the escape
    // after it. A lone surrogate is no character: it reads as U+FFFD, where Qt would keep half a
    // pair in its text.
    char32_t withLowSurrogate(char32_t code)
    {
        if (code >= 0xDC00 && code <= 0xDFFF)
            return 0xFFFD;
        if (code < 0xD800 || code > 0xDBFF)
            return code;
        const char *pair = m_at;
        char32_t low = 0;
        if (takeWord("\\u", 2) && readHex(low) && low >= 0xDC00 && low <= 0xDFFF)
            return 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        m_at = pair;
        return 0xFFFD;
    }

    // `code` must come in as zero, since the digits are shifted into it. The cursor may have moved
    // even when this fails.
    bool readHex(char32_t &code)
    {
        if (m_end - m_at < 4)
            return false;
        for (int digit = 0; digit < 4; ++digit) {
            const int value = JsonSyntax::hexValue(*m_at++);
            if (value < 0)
                return false;
            code = code << 4 | char32_t(value);
        }
        return true;
    }

    // `data` must point into the buffer that `unescaped` selects. Storing an offset instead of the
    // pointer keeps the span right when m_unescaped grows later.
    bool addString(const char *data, qsizetype size, bool unescaped)
    {
        const quint32 index = addNode(Kind::string);
        Node &node = m_tree.m_nodes[index];
        const char *base = unescaped ? m_tree.m_unescaped.constData() : m_begin;
        node.unescaped = unescaped;
        // 32 bits are enough: parse() limits the source text, and no escape decodes to more bytes
        // than it takes up, so the second buffer cannot outgrow the source.
        node.span = {quint32(data - base), quint32(size)};
        close(index);
        return true;
    }

    // A whole number when it has neither a fraction nor an exponent and fits 64 bits, as Qt keeps
    // it; else the nearest double.
    bool parseNumber()
    {
        const char *start = m_at;
        m_at = JsonSyntax::numberEnd(m_at, m_end);
        if (!m_at)
            return false;
        const bool whole = std::none_of(start, m_at, [](char c) { return c == '.' || c == 'e' || c == 'E'; });
        // Starts as an integer and becomes a real below if need be. The reference taken next stays
        // good because this method adds no further node.
        const quint32 index = addNode(Kind::integer);
        Node &node = m_tree.m_nodes[index];
        close(index);
        if (whole) {
            qint64 integer = 0;
            const auto [end, error] = std::from_chars(start, m_at, integer);
            // 9223372036854775807 fits and stays an integer; 9223372036854775808 does not and is
            // read again as a double.
            if (error == std::errc() && end == m_at) {
                node.integer = integer;
                return true;
            }
        }
        double real = 0;
        const auto [end, error] = std::from_chars(start, m_at, real);
        // A number too large for a double, such as `1e400`, refuses the whole text.
        if (error != std::errc() || end != m_at || !std::isfinite(real))
            return false;
        node.kind = Kind::real;
        node.real = real;
        return true;
    }

    JsonTree &m_tree;
    const char *m_begin;
    const char *m_at;
    const char *m_end;
};

// Takes the text by value and moves it into the tree, which then owns the bytes its spans refer
// to. The move has to come before the parser is made, as its constructor takes pointers into that
// text.
std::optional<JsonTree> JsonTree::parse(QByteArray text)
{
    // Offsets and node indexes are 32 bits wide.
    if (text.size() >= std::numeric_limits<qint32>::max())
        return std::nullopt;
    JsonTree tree;
    tree.m_text = std::move(text);
    if (!JsonTreeParser(tree).parseDocument())
        return std::nullopt;
    return tree;
}

// The outermost value is parsed first, so its node has index 0. The handle points at this tree,
// which must stay where it is while the handle is in use.
JsonNode JsonTree::root() const
{
    return {this, 0};
}

// The view points into one of the tree's two buffers and holds decoded UTF-8 without the quotes.
QByteArrayView JsonTree::text(const Node &node) const
{
    const char *base = node.unescaped ? m_unescaped.constData() : m_text.constData();
    return {base + node.span.offset, qsizetype(node.span.size)};
}

// Converts a key to a QString on first use and serves it from m_keys afterwards, so a key that
// recurs in many objects is converted once.
const QString &JsonTree::key(quint32 index) const
{
    const QByteArrayView bytes = text(m_nodes[index]);
    auto found = m_keys.find(bytes);
    if (found == m_keys.end())
        found = m_keys.insert(bytes, QString::fromUtf8(bytes));
    return found.value();
}

// Integers beyond 2^53 in size may be rounded here; toInteger() keeps them exact.
double JsonNode::toDouble(double fallback) const
{
    if (is(JsonTree::Kind::integer))
        return double(node().integer);
    return is(JsonTree::Kind::real) ? node().real : fallback;
}

// A real is accepted when it has no fraction: `1e3` gives 1000, `2.5` gives the fallback. The
// lower bound -2^63 is allowed, as both types hold it exactly.
qint64 JsonNode::toInteger(qint64 fallback) const
{
    if (is(JsonTree::Kind::integer))
        return node().integer;
    if (!is(JsonTree::Kind::real))
        return fallback;
    const double real = node().real;
    // 2^63 itself is out of range; every double below it converts exactly.
    if (std::trunc(real) != real || real < -9223372036854775808.0 || real >= 9223372036854775808.0)
        return fallback;
    return qint64(real);
}

// Searches the members in order and compares UTF-8 bytes, so no QString is made. The key is the
// node just before the value the iterator stands on.
JsonNode JsonNode::member(QByteArrayView key) const
{
    if (!isObject())
        return {};
    for (Iterator it = begin(), last = end(); it != last; ++it) {
        if (m_tree->text(m_tree->m_nodes[it.m_valueIndex - 1]) == key)
            return *it;
    }
    return {};
}

// For an object at index 0 the first key is at 1 and its value at 2, where the iterator starts.
// Scalars get the same position here as in end(), which makes an empty range.
JsonNode::Iterator JsonNode::begin() const
{
    if (isObject())
        return {m_tree, m_index + 2, true};
    if (isArray())
        return {m_tree, m_index + 1, false};
    return {m_tree, 0, false};
}

// An object's iterator stands on values, so its end is where a next value would be, one past the
// next key. `{"a":1}` at index 0 has `end` 3 and stops at 4; an empty object at index 4 begins and
// ends at 6.
JsonNode::Iterator JsonNode::end() const
{
    if (isObject())
        return {m_tree, node().end + 1, true};
    if (isArray())
        return {m_tree, node().end, false};
    return {m_tree, 0, false};
}

// Copies the whole subtree by recursion, which the parser's nesting limit keeps bounded. A handle
// without a tree becomes Undefined, distinct from a JSON null.
QJsonValue JsonNode::toJsonValue() const
{
    if (!m_tree)
        return QJsonValue(QJsonValue::Undefined);
    switch (node().kind) {
    case JsonTree::Kind::null:
        return QJsonValue(QJsonValue::Null);
    case JsonTree::Kind::boolean:
        return node().boolean;
    case JsonTree::Kind::integer:
        return node().integer;
    case JsonTree::Kind::real:
        return node().real;
    case JsonTree::Kind::string:
        return toString();
    case JsonTree::Kind::array: {
        QJsonArray array;
        for (const JsonNode element : *this)
            array.append(element.toJsonValue());
        return array;
    }
    case JsonTree::Kind::object: {
        QJsonObject object;
        // Uses the iterators directly because the key is needed along with the value.
        for (Iterator it = begin(), last = end(); it != last; ++it)
            object.insert(it.key(), it.value().toJsonValue());
        return object;
    }
    }
    return {};
}

} // namespace PelmCore
