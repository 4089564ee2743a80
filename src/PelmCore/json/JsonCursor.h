#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

namespace PelmCore {

// Reads strict JSON text (RFC 8259) front to back, one value at a time, without building a tree:
// a reader of a known form walks the text and keeps only what it decodes. It refuses exactly what
// JsonReader refuses (invalid UTF-8, lone surrogate escapes, numbers too large for a double, nesting
// deeper than JsonReader allows); a number too small for a double reads as zero, as it does there.
//
// Every call answers false on a syntax error and the cursor stays failed from then on; the text
// read so far is then of no use. The text must outlive the cursor.
class JsonCursor final {
public:
    enum class Kind { none, null, boolean, number, string, array, object };

    explicit JsonCursor(QByteArrayView text)
        : m_at(text.data())
        , m_end(text.data() + text.size())
    {}

    bool failed() const { return m_failed; }

    // The kind of the next value, judged by its first character; `none` at the end of the text.
    Kind peek();

    bool readNull();
    bool readBoolean(bool &value);
    bool readNumber(double &value);
    bool readString(QString &text);
    // A string's checked UTF-8 text: a view into the JSON text itself when the string holds no
    // escape (the common case, which copies nothing), else `scratch` with the escapes resolved.
    bool readUtf8(QByteArrayView &text, QByteArray &scratch);
    // Reads past the next value, whatever it is, checking it as strictly as the rest.
    bool skipValue();

    // Enters an object or array; then each nextKey() or nextElement() moves to the next member
    // and answers false once the container has closed (or on a syntax error: see failed()).
    bool enterObject();
    // The key stays valid until the cursor reads on.
    bool nextKey(QByteArrayView &key);
    bool enterArray();
    bool nextElement();

    // True when only white space is left after the one value the text holds.
    bool atEnd();

private:
    bool fail();
    void skipSpace();
    bool take(char c);
    bool enter(char open);
    bool next(char close);
    bool literal(QByteArrayView word);
    template <typename Append>
    bool string(Append &&append);
    bool escape(char32_t &character);
    bool hex4(char16_t &unit);

    const char *m_at;
    const char *m_end;
    // Keys and strings with escapes are resolved here, reusing its memory.
    QByteArray m_scratch;
    // Per open container: whether its first member is still to come.
    QVarLengthArray<bool, 16> m_firstMember;
    bool m_failed = false;
};

} // namespace PelmCore
