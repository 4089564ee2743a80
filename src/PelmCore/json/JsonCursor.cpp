/*
 * Walks JSON text with one forward position, checking the syntax as it goes. The public reads skip
 * leading white space and hand over to private steps: string() scans text runs, escape() resolves
 * what lies between them, and enter() and next() keep a stack with one flag per open container. A
 * failure is sticky, because the reads test the flag that fail() sets, so a caller may make
 * several reads and look at failed() once. After entering a container, the caller reads or skips
 * exactly one value for each nextKey() or nextElement() that answers true.
 */
#include "PelmCore/json/JsonCursor.h"

#include "PelmCore/json/JsonSyntax.h"

#include <QChar>
#include <QStringView>

#include <cstring>
#include <type_traits>
#include <utility>

namespace PelmCore {

namespace {

// The first byte from `at` on that ends a run of plain string text: a quote, a backslash, a control
// character or a byte of a multi-byte UTF-8 sequence. Eight bytes are judged at a time, as most of
// a cache file is long runs of plain ASCII.
const char *plainASCIIEnd(const char *at, const char *end)
{
    // Subtracting one from each byte and keeping high bits that were clear before marks a zero
    // byte. A borrow can also mark the byte above a real zero, but only whether the word holds a
    // stop matters, not where. Among ASCII bytes, the 0x60 mask zeroes exactly those below 0x20:
    // 0x1F gives 0, while 'A' (0x41) gives 0x40.
    constexpr quint64 ones = 0x0101010101010101;
    constexpr quint64 highs = 0x8080808080808080;
    const auto hasZeroByte = [](quint64 word) { return (word - ones) & ~word & highs; };
    while (end - at >= 8) {
        quint64 word = 0;
        std::memcpy(&word, at, sizeof(word));
        // High bits mark bytes of 0x80 or more, bytes below 0x20, quotes and backslashes.
        const quint64 stops = (word & highs) | hasZeroByte(word & ~highs & (0x6060606060606060)) |
                              hasZeroByte(word ^ (ones * '"')) | hasZeroByte(word ^ (ones * '\\'));
        if (stops)
            break;
        at += 8;
    }
    // Finds the exact stop inside the word that ended the loop above, or checks the last bytes
    // when fewer than eight are left.
    while (at != end) {
        const auto c = static_cast<unsigned char>(*at);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
            break;
        ++at;
    }
    return at;
}

} // namespace

bool JsonCursor::fail()
{
    m_failed = true;
    return false;
}

void JsonCursor::skipSpace()
{
    while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
        ++m_at;
}

bool JsonCursor::take(char c)
{
    skipSpace();
    if (m_at == m_end || *m_at != c)
        return false;
    ++m_at;
    return true;
}

JsonCursor::Kind JsonCursor::peek()
{
    skipSpace();
    if (m_failed || m_at == m_end)
        return Kind::none;
    switch (*m_at) {
    case 'n':
        return Kind::null;
    case 't':
    case 'f':
        return Kind::boolean;
    case '"':
        return Kind::string;
    case '[':
        return Kind::array;
    case '{':
        return Kind::object;
    // Every other character counts as a number, even a stray bracket or comma; readNumber() leaves
    // the grammar to JsonSyntax::numberEnd().
    default:
        return Kind::number;
    }
}

bool JsonCursor::literal(QByteArrayView word)
{
    skipSpace();
    // The length is compared first so that the view never reaches past the text. What follows the
    // word is not looked at: in "nullx" the x stays for next() or atEnd() to refuse.
    if (m_failed || m_end - m_at < word.size() || QByteArrayView(m_at, word.size()) != word)
        return fail();
    m_at += word.size();
    return true;
}

bool JsonCursor::readNull()
{
    return literal("null");
}

bool JsonCursor::readBoolean(bool &value)
{
    if (peek() != Kind::boolean)
        return fail();
    value = *m_at == 't';
    return literal(value ? QByteArrayView("true") : QByteArrayView("false"));
}

bool JsonCursor::readNumber(double &value)
{
    skipSpace();
    if (m_failed)
        return false;
    const char *end = JsonSyntax::numberEnd(m_at, m_end);
    if (!end || !JsonSyntax::toDouble(m_at, end, value))
        return fail();
    m_at = end;
    return true;
}

bool JsonCursor::hex4(char16_t &unit)
{
    if (m_end - m_at < 4)
        return false;
    // Each digit shifts the earlier ones up by four bits, so "00e9" grows through 0, 0 and 0xe to
    // 0xe9.
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = JsonSyntax::hexValue(*m_at++);
        if (digit < 0)
            return false;
        unit = static_cast<char16_t>((unit << 4) | digit);
    }
    return true;
}

bool JsonCursor::escape(char32_t &character)
{
    if (m_at == m_end)
        return false;
    switch (*m_at++) {
    case '"':
        character = '"';
        return true;
    case '\\':
        character = '\\';
        return true;
    case '/':
        character = '/';
        return true;
    case 'b':
        character = '\b';
        return true;
    case 'f':
        character = '\f';
        return true;
    case 'n':
        character = '\n';
        return true;
    case 'r':
        character = '\r';
        return true;
    case 't':
        character = '\t';
        return true;
    case 'u': {
        char16_t unit = 0;
        // A low surrogate may only come second, and a high one must be followed at once by an
        // escaped low one. The pair D83D, DE00 becomes the single character U+1F600.
        if (!hex4(unit) || QChar::isLowSurrogate(unit))
            return false;
        if (!QChar::isHighSurrogate(unit)) {
            character = unit;
            return true;
        }
        char16_t low = 0;
        if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u')
            return false;
        m_at += 2;
        if (!hex4(low) || !QChar::isLowSurrogate(low))
            return false;
        character = QChar::surrogateToUcs4(unit, low);
        return true;
    }
    default:
        return false;
    }
}

// Calls append(run) for each stretch of checked UTF-8 text and append(character) for each escape.
template <typename Append>
bool JsonCursor::string(Append &&append)
{
    skipSpace();
    if (m_failed || m_at == m_end || *m_at != '"')
        return fail();
    ++m_at;
    // Each round takes one run and the quote or escape that ends it. Multi-byte sequences stop
    // plainASCIIEnd() but stay in the run once their length is checked, so only escapes split the
    // text.
    while (true) {
        const char *run = m_at;
        while (m_at != m_end) {
            m_at = plainASCIIEnd(m_at, m_end);
            if (m_at == m_end)
                break;
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"' || c == '\\' || c < 0x20)
                break;
            const int length = JsonSyntax::utf8Length(reinterpret_cast<const unsigned char *>(m_at),
                                                      reinterpret_cast<const unsigned char *>(m_end));
            if (length == 0)
                return fail();
            m_at += length;
        }
        if (m_at != run)
            append(QByteArrayView(run, m_at - run));
        // Text that ends before the closing quote and a control character written without an
        // escape both fail.
        if (m_at == m_end || static_cast<unsigned char>(*m_at) < 0x20)
            return fail();
        if (*m_at++ == '"')
            return true;
        char32_t character = 0;
        if (!escape(character))
            return fail();
        append(character);
    }
}

bool JsonCursor::readString(QString &text)
{
    QByteArrayView utf8;
    if (!readUtf8(utf8, m_scratch))
        return false;
    // Checked UTF-8 without lone surrogates, so the conversion changes nothing.
    text = QString::fromUtf8(utf8);
    return true;
}

bool JsonCursor::readUtf8(QByteArrayView &text, QByteArray &scratch)
{
    text = {};
    bool escaped = false;
    const bool read = string([&](auto piece) {
        if constexpr (std::is_same_v<decltype(piece), QByteArrayView>) {
            // Runs are split only by escapes, so before the first escape there is one at most.
            if (escaped)
                scratch.append(piece);
            else
                text = piece;
        } else {
            // The first escape moves the text so far into scratch, and later pieces are added
            // there. For ab\ncd, "ab" is a view until the escape copies it; then the line break
            // and "cd" follow, and the result views scratch.
            if (!std::exchange(escaped, true)) {
                scratch.resize(0);
                scratch.append(text);
            }
            JsonSyntax::appendUtf8(scratch, piece);
        }
    });
    if (read && escaped)
        text = scratch;
    return read;
}

bool JsonCursor::skipValue()
{
    switch (peek()) {
    case Kind::none:
        return fail();
    case Kind::null:
        return readNull();
    case Kind::boolean: {
        bool ignored = false;
        return readBoolean(ignored);
    }
    case Kind::number: {
        double ignored = 0;
        return readNumber(ignored);
    }
    case Kind::string:
        return string([](auto) {});
    case Kind::array:
        // Containers recurse through skipValue(), and the depth limit in enter() bounds that
        // recursion too.
        if (!enterArray())
            return false;
        while (nextElement()) {
            if (!skipValue())
                return false;
        }
        return !m_failed;
    case Kind::object: {
        if (!enterObject())
            return false;
        QByteArrayView key;
        while (nextKey(key)) {
            if (!skipValue())
                return false;
        }
        return !m_failed;
    }
    }
    return fail();
}

bool JsonCursor::enter(char open)
{
    if (m_failed || !take(open) || m_firstMember.size() >= JsonSyntax::maximumDepth)
        return fail();
    m_firstMember.append(true);
    return true;
}

bool JsonCursor::next(char close)
{
    if (m_failed || m_firstMember.isEmpty())
        return fail();
    skipSpace();
    if (m_at == m_end)
        return fail();
    if (*m_at == close) {
        ++m_at;
        m_firstMember.removeLast();
        return false;
    }
    // The flag starts true, so the first member needs no comma, and is cleared here so that each
    // later one does. For [1,2] the first call takes nothing, the second takes the comma, and the
    // third meets the bracket above and pops the flag.
    if (!std::exchange(m_firstMember.last(), false) && !take(','))
        return fail();
    return true;
}

bool JsonCursor::enterObject()
{
    return enter('{');
}

bool JsonCursor::nextKey(QByteArrayView &key)
{
    if (!next('}'))
        return false;
    // A trailing comma in an object fails here, since next() has taken the comma and the closing
    // brace is no key. The key may view m_scratch, which the next string with an escape
    // overwrites.
    return readUtf8(key, m_scratch) && (take(':') || fail());
}

bool JsonCursor::enterArray()
{
    return enter('[');
}

bool JsonCursor::nextElement()
{
    return next(']');
}

bool JsonCursor::atEnd()
{
    // Text left over, such as the 2 in "1 2", answers false without marking the cursor failed.
    skipSpace();
    return !m_failed && m_firstMember.isEmpty() && m_at == m_end;
}

} // namespace PelmCore
