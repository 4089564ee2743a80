#include "PelmCore/foundation/TextFolding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace PelmCore::TextFolding {

namespace {

struct Expansion {
    char32_t codePoint;
    std::u16string_view folded;
};

// Full case folding where it maps one character to several; every other character has a
// single-character folding that QChar knows. Only characters that survive canonical
// decomposition appear here (the others decompose into letters and dropped marks first).
constexpr std::array<Expansion, 17> expansions{{
    {0x00DF, u"ss"},           // ß
    {0x0149, u"\u02BCn"},      // ŉ
    {0x0587, u"\u0565\u0582"}, // և
    {0x1E9A, u"a\u02BE"},      // ẚ
    {0x1E9E, u"ss"},           // ẞ
    {0xFB00, u"ff"},
    {0xFB01, u"fi"},
    {0xFB02, u"fl"},
    {0xFB03, u"ffi"},
    {0xFB04, u"ffl"},
    {0xFB05, u"st"},
    {0xFB06, u"st"},
    {0xFB13, u"\u0574\u0576"},
    {0xFB14, u"\u0574\u0565"},
    {0xFB15, u"\u0574\u056B"},
    {0xFB16, u"\u057E\u0576"},
    {0xFB17, u"\u0574\u056D"},
}};

// Writes the folding of one code point at `write`, at most three code units, and returns the
// position after it.
char16_t *writeFolded(char16_t *write, char32_t codePoint)
{
    if (codePoint >= expansions.front().codePoint && codePoint <= expansions.back().codePoint) {
        const auto found = std::lower_bound(expansions.begin(), expansions.end(), codePoint,
                                            [](const Expansion &e, char32_t c) { return e.codePoint < c; });
        if (found != expansions.end() && found->codePoint == codePoint)
            return std::copy(found->folded.begin(), found->folded.end(), write);
    }
    const char32_t folded = QChar::toCaseFolded(codePoint);
    if (QChar::requiresSurrogates(folded)) {
        *write++ = QChar::highSurrogate(folded);
        *write++ = QChar::lowSurrogate(folded);
    } else {
        *write++ = static_cast<char16_t>(folded);
    }
    return write;
}

constexpr char16_t lowerASCII(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
}

constexpr std::size_t asciiBlock = 16;

// Longest folding of one code unit of decomposed text: the three-letter ligatures.
constexpr qsizetype maxFoldedUnits = 3;

// Folds decomposed text at `write`, at most maxFoldedUnits per code unit, and returns the position
// after it.
char16_t *writeFoldedDecomposed(char16_t *write, QStringView decomposed)
{
    const char16_t *const units = decomposed.utf16();
    const qsizetype count = decomposed.size();
    for (qsizetype i = 0; i < count; ++i) {
        char32_t codePoint = units[i];
        if (QChar::isHighSurrogate(codePoint) && i + 1 < count && QChar::isLowSurrogate(units[i + 1])) {
            codePoint = QChar::surrogateToUcs4(units[i], units[i + 1]);
            ++i;
        }
        if (codePoint < 0x80) {
            *write++ = lowerASCII(char16_t(codePoint));
            continue;
        }
        // The Greek iota subscript is a mark whose case folding is a letter (ᾳ folds as αι,
        // like its capital ΑΙ), so it stays, as that letter.
        if (codePoint == 0x0345) {
            *write++ = u'\u03B9';
            continue;
        }
        if (QChar::category(codePoint) == QChar::Mark_NonSpacing)
            continue;
        write = writeFolded(write, codePoint);
    }
    return write;
}

// Latin-1 and Latin Extended letters are starters that decompose into a starter and marks, so
// a stretch of them decomposes character by character (no marks to reorder across them): each
// one's folding is worked out once.
constexpr char16_t latinFirst = 0x0080;
constexpr char16_t latinLast = 0x024F;

struct LatinFoldings {
    std::array<QString, latinLast - latinFirst + 1> folded;
    qsizetype longest = 0;
};

const LatinFoldings &latinFoldings()
{
    static const LatinFoldings foldings = [] {
        LatinFoldings built;
        for (char16_t unit = latinFirst; unit <= latinLast; ++unit) {
            const QString decomposed = QString(QChar(unit)).normalized(QString::NormalizationForm_D);
            QString &folded = built.folded[unit - latinFirst];
            folded.resize(decomposed.size() * maxFoldedUnits);
            char16_t *const begin = reinterpret_cast<char16_t *>(folded.data());
            folded.truncate(writeFoldedDecomposed(begin, decomposed) - begin);
            folded.squeeze();
            built.longest = std::max(built.longest, folded.size());
        }
        return built;
    }();
    return foldings;
}

// Writes the folding of `text` into `out` from `written` on, with `out` at least that much longer
// than `text`, and cuts `out` to the end of the folding.
void foldInto(QString &out, qsizetype written, QStringView text)
{
    // Most text is ASCII, folded by lower-casing alone. ASCII characters never combine with
    // what follows nor reorder with marks, so decomposing each non-ASCII stretch on its own
    // gives the decomposition of the whole text; a mark after an ASCII letter forms a stretch
    // of its own and is dropped there.
    const char16_t *const source = text.utf16();
    const qsizetype size = text.size();
    char16_t *write = reinterpret_cast<char16_t *>(out.data()) + written;
    // Makes room for `units` more code units of folding and the rest of the text from `next` on,
    // at one code unit each.
    const auto reserve = [&](qsizetype units, qsizetype next) {
        const qsizetype done = write - reinterpret_cast<const char16_t *>(out.constData());
        const qsizetype needed = done + units + (size - next);
        if (needed > out.size()) {
            out.resize(std::max(needed, out.size() * 2));
            write = reinterpret_cast<char16_t *>(out.data()) + done;
        }
    };

    qsizetype i = 0;
    while (i < size) {
        // Whole blocks of ASCII first, copied through a local block so that the compiler can
        // vectorise the loops.
        while (size - i >= qsizetype(asciiBlock)) {
            std::array<char16_t, asciiBlock> block;
            std::memcpy(block.data(), source + i, sizeof block);
            char16_t any = 0;
            for (const char16_t unit : block)
                any |= unit;
            if (any >= 0x80)
                break;
            for (char16_t &unit : block)
                unit = lowerASCII(unit);
            std::memcpy(write, block.data(), sizeof block);
            write += asciiBlock;
            i += asciiBlock;
        }
        for (; i < size && source[i] < 0x80; ++i)
            *write++ = lowerASCII(source[i]);
        if (i == size)
            break;

        const qsizetype start = i;
        bool latin = true;
        for (; i < size && source[i] >= 0x80; ++i)
            latin = latin && source[i] <= latinLast;

        if (latin) {
            const LatinFoldings &foldings = latinFoldings();
            reserve((i - start) * foldings.longest, i);
            for (qsizetype j = start; j < i; ++j) {
                const QString &folded = foldings.folded[source[j] - latinFirst];
                write =
                    std::copy_n(reinterpret_cast<const char16_t *>(folded.constData()), folded.size(), write);
            }
            continue;
        }
        const QString decomposed =
            QString::fromRawData(reinterpret_cast<const QChar *>(source + start), i - start)
                .normalized(QString::NormalizationForm_D);
        reserve(decomposed.size() * maxFoldedUnits, i);
        write = writeFoldedDecomposed(write, decomposed);
    }
    out.truncate(write - reinterpret_cast<const char16_t *>(out.constData()));
}

} // namespace

QString folded(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    foldInto(out, 0, text);
    return out;
}

void appendFolded(QString &out, QStringView text)
{
    const qsizetype written = out.size();
    out.resize(written + text.size());
    foldInto(out, written, text);
}

QString trimmed(QStringView text)
{
    // QChar::isSpace is Unicode White_Space: the separators (Z*), tab, line feed to carriage
    // return and U+0085, the set of white space and line breaks.
    return text.trimmed().toString();
}

} // namespace PelmCore::TextFolding
