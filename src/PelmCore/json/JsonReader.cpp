/*
 * Reads a byte buffer by recursive descent into a QJsonValue and, alongside it, a map from JSON
 * Pointer to the source text of the numbers. value() looks at one byte and hands over to the
 * method for that kind of value; object() and array() call it back for their contents. They share
 * the cursor m_at and the path m_path, which number() turns into the map's key. A false from a
 * method ends the whole read, so neither cursor nor path is restored on failure.
 */
#include "PelmCore/json/JsonReader.h"

#include "PelmCore/json/JsonSyntax.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace PelmCore {

namespace {

using JsonSyntax::maximumDepth;

// Made for one read: document() moves the collected number texts out, and a failed read leaves the
// cursor wherever it stopped. The cursor points into the caller's bytes, which must outlive the
// parser.
class Parser final {
public:
    explicit Parser(const QByteArray &bytes)
        : m_at(bytes.constData())
        , m_end(bytes.constData() + bytes.size())
    {}

    std::optional<JsonReader::Result> document()
    {
        skipSpace();
        QJsonValue root;
        if (!value(root, 0))
            return std::nullopt;
        skipSpace();
        // One value must use up the input: for `1 2` the cursor stands at `2` here and the read is
        // refused.
        if (m_at != m_end)
            return std::nullopt;
        return JsonReader::Result{std::move(root), std::move(m_numberTexts)};
    }

private:
    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    // Moves the cursor only on a full match. The length test comes first so that the comparison
    // stays inside the buffer: `nul` leaves 3 bytes where `null` needs 4.
    bool literal(QByteArrayView word)
    {
        if (m_end - m_at < word.size() || QByteArrayView(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    // `depth` is the number of containers around this value. `out` may already be set when the
    // result is false, as with `trux`, so callers must drop it then.
    bool value(QJsonValue &out, int depth)
    {
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '{':
            return object(out, depth + 1);
        case '[':
            return array(out, depth + 1);
        case '"': {
            QString text;
            if (!string(text))
                return false;
            out = text;
            return true;
        }
        case 't':
            out = true;
            return literal("true");
        case 'f':
            out = false;
            return literal("false");
        case 'n':
            out = QJsonValue(QJsonValue::Null);
            return literal("null");
        default:
            return number(out);
        }
    }

    bool object(QJsonValue &out, int depth)
    {
        // The outermost container arrives with depth 1, so 512 levels pass and the 513th is
        // refused before it is entered.
        if (depth > maximumDepth)
            return false;
        ++m_at; // '{'
        QJsonObject object;
        skipSpace();
        if (m_at != m_end && *m_at == '}') {
            ++m_at;
            out = object;
            return true;
        }
        // Pushed after the empty case has returned, so that the early return has nothing to pop.
        // The successful exit below pops it again.
        m_path.append(PathStep{});
        while (true) {
            skipSpace();
            QString key;
            // A key must follow a comma as well, which refuses `{"a":1,}`: the brace is not a
            // quote.
            if (m_at == m_end || *m_at != '"' || !string(key))
                return false;
            skipSpace();
            if (m_at == m_end || *m_at != ':')
                return false;
            ++m_at;
            skipSpace();
            // Set before the value is read, because number() builds its pointer from this step.
            m_path.last().key = key;
            // Must run before the new value is read, or it would drop the new texts as well. For
            // `{"a":[1,2],"a":3}` it removes `/a/0` and `/a/1`, then reading the 3 adds `/a`.
            if (!m_numberTexts.isEmpty() && object.contains(key))
                forgetNumbersUnder(pointer());
            QJsonValue member;
            if (!value(member, depth))
                return false;
            object.insert(key, member);
            skipSpace();
            if (m_at == m_end)
                return false;
            if (*m_at == '}')
                break;
            if (*m_at != ',')
                return false;
            ++m_at;
        }
        ++m_at; // '}'
        m_path.removeLast();
        out = object;
        return true;
    }

    bool array(QJsonValue &out, int depth)
    {
        if (depth > maximumDepth)
            return false;
        ++m_at; // '['
        QJsonArray array;
        skipSpace();
        if (m_at != m_end && *m_at == ']') {
            ++m_at;
            out = array;
            return true;
        }
        m_path.append(PathStep{});
        while (true) {
            skipSpace();
            // The number of elements stored so far is the zero-based index of the one about to be
            // read.
            m_path.last().index = array.size();
            QJsonValue element;
            if (!value(element, depth))
                return false;
            array.append(element);
            skipSpace();
            if (m_at == m_end)
                return false;
            if (*m_at == ']')
                break;
            if (*m_at != ',')
                return false;
            ++m_at;
        }
        ++m_at; // ']'
        m_path.removeLast();
        out = array;
        return true;
    }

    // The JSON Pointer of the value being read, built only when a number text needs it.
    QString pointer() const
    {
        QString text;
        for (const PathStep &step : m_path) {
            text += u'/';
            if (step.index >= 0) {
                text += QString::number(step.index);
                continue;
            }
            // The slash separates steps and the tilde starts an escape, so both are replaced
            // inside a key: `a/b~c` becomes `/a~1b~0c`.
            for (const QChar c : step.key) {
                if (c == u'~')
                    text += u"~0";
                else if (c == u'/')
                    text += u"~1";
                else
                    text += c;
            }
        }
        return text;
    }

    // A repeated key replaces the earlier member, so the texts of the numbers it held go too.
    void forgetNumbersUnder(const QString &pointer)
    {
        // With the slash added, `/a` covers `/a/0` but leaves `/ab` alone.
        const QString below = pointer + u'/';
        for (auto it = m_numberTexts.begin(); it != m_numberTexts.end();) {
            if (it.key() == pointer || it.key().startsWith(below))
                it = m_numberTexts.erase(it);
            else
                ++it;
        }
    }

    // Keeps two forms of the number: the nearest double in `out` and the source text in the map,
    // where `1.10` stays `1.10`.
    bool number(QJsonValue &out)
    {
        const char *start = m_at;
        m_at = JsonSyntax::numberEnd(m_at, m_end);
        // numberEnd() gives null when no number starts here, which leaves the cursor null; callers
        // must return without using it again.
        if (!m_at)
            return false;
        double number = 0;
        // `1e400` fails here and with it the whole read, while `1e-400` gives zero and still keeps
        // its text.
        if (!JsonSyntax::toDouble(start, m_at, number))
            return false;
        m_numberTexts.insert(pointer(), QString::fromLatin1(start, m_at - start));
        out = number;
        return true;
    }

    // Takes the digits from left to right, four bits each: `00e9` gives 0x00E9.
    bool hex4(char16_t &unit)
    {
        if (m_end - m_at < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = JsonSyntax::hexValue(*m_at++);
            if (digit < 0)
                return false;
            unit = static_cast<char16_t>((unit << 4) | digit);
        }
        return true;
    }

    // Called with the cursor just past the backslash.
    bool escape(QString &text)
    {
        if (m_at == m_end)
            return false;
        switch (*m_at++) {
        case '"':
            text += u'"';
            return true;
        case '\\':
            text += u'\\';
            return true;
        case '/':
            text += u'/';
            return true;
        case 'b':
            text += u'\b';
            return true;
        case 'f':
            text += u'\f';
            return true;
        case 'n':
            text += u'\n';
            return true;
        case 'r':
            text += u'\r';
            return true;
        case 't':
            text += u'\t';
            return true;
        case 'u': {
            char16_t unit = 0;
            if (!hex4(unit))
                return false;
            if (QChar::isLowSurrogate(unit))
                return false;
            if (QChar::isHighSurrogate(unit)) {
                char16_t low = 0;
                if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u')
                    return false;
                m_at += 2;
                if (!hex4(low) || !QChar::isLowSurrogate(low))
                    return false;
                text += QChar(unit);
                text += QChar(low);
                return true;
            }
            text += QChar(unit);
            return true;
        }
        default:
            return false;
        }
    }

    // One UTF-8 sequence (RFC 3629: shortest form, no surrogates, at most U+10FFFF).
    bool utf8(QString &text)
    {
        // utf8Length() reads the first byte unchecked, so the cursor must not be at the end;
        // string() tests that before calling.
        const int length = JsonSyntax::utf8Length(reinterpret_cast<const unsigned char *>(m_at),
                                                  reinterpret_cast<const unsigned char *>(m_end));
        if (length == 0)
            return false;
        text += QString::fromUtf8(m_at, length);
        m_at += length;
        return true;
    }

    // Expects the cursor on the opening quote and appends to `text`, so callers pass it in empty.
    // A round takes a plain run, if there is one, and then a closing quote, an escape or a
    // multi-byte character.
    bool string(QString &text)
    {
        ++m_at; // opening quote
        while (true) {
            // Plain ASCII runs are the common case: take them in one piece.
            const char *run = m_at;
            while (m_at != m_end) {
                const auto c = static_cast<unsigned char>(*m_at);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                    break;
                ++m_at;
            }
            if (m_at != run)
                text += QLatin1StringView(run, m_at - run);
            if (m_at == m_end)
                return false;
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                ++m_at;
                if (!escape(text))
                    return false;
            } else if (!utf8(text)) {
                return false;
            }
        }
    }

    const char *m_at;
    const char *const m_end;
    // One step per open object (the key being read) or array (the index being read).
    struct PathStep {
        QString key;
        // Stays -1 for an object's step, which is how pointer() tells a key from an index.
        qsizetype index = -1;
    };
    QList<PathStep> m_path;
    QHash<QString, QString> m_numberTexts;
};

} // namespace

// The result owns its value and strings, so the bytes may go once this returns.
std::optional<JsonReader::Result> JsonReader::read(const QByteArray &bytes)
{
    return Parser(bytes).document();
}

} // namespace PelmCore
