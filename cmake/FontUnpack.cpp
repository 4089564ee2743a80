// Unpacks a WOFF 1.0 font into the TrueType or OpenType file it was made from, at build time, so
// the application registers plain faces and never inflates a compressed one while it starts.
//   pelm-font-unpack <font.woff> <font.ttf>
// Every table is kept byte for byte; the table records follow the WOFF directory (sorted by tag)
// and the tables lie in their original order, each on a four-byte boundary. Exits 1 on any fault,
// writing nothing.
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QtEndian>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

struct Table {
    quint32 tag = 0;
    quint32 offset = 0;
    quint32 compressedLength = 0;
    quint32 length = 0;
    quint32 checksum = 0;
};

constexpr qsizetype headerSize = 44;
constexpr qsizetype entrySize = 20;
constexpr quint32 headTag = 0x68656164; // 'head'

quint32 word32(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

quint16 word16(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

void put32(QByteArray &data, qsizetype at, quint32 value)
{
    qToBigEndian(value, data.data() + at);
}

void put16(QByteArray &data, qsizetype at, quint16 value)
{
    qToBigEndian(value, data.data() + at);
}

quint32 paddedLength(quint32 length)
{
    return (length + 3) & ~quint32(3);
}

quint32 sfntChecksum(const QByteArray &data)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at + 4 <= data.size(); at += 4)
        sum += word32(data, at);
    return sum;
}

std::optional<QByteArray> tableData(const QByteArray &woff, const Table &table)
{
    if (quint64(table.offset) + table.compressedLength > quint64(woff.size()) ||
        table.compressedLength > table.length)
        return std::nullopt;
    const QByteArray stored = woff.mid(table.offset, table.compressedLength);
    if (table.compressedLength == table.length)
        return stored;
    // qUncompress takes zlib data behind the expected length, as four big-endian bytes.
    QByteArray prefixed(4, '\0');
    put32(prefixed, 0, table.length);
    prefixed.append(stored);
    QByteArray inflated = qUncompress(prefixed);
    if (inflated.size() != qsizetype(table.length))
        return std::nullopt;
    return inflated;
}

std::optional<QByteArray> unpack(const QByteArray &woff)
{
    if (woff.size() < headerSize || word32(woff, 0) != 0x774F4646) // 'wOFF'
        return std::nullopt;
    const quint32 flavor = word32(woff, 4);
    const quint16 count = word16(woff, 12);
    if (count == 0 || headerSize + qsizetype(count) * entrySize > woff.size())
        return std::nullopt;

    std::vector<Table> tables(count);
    for (quint16 index = 0; index < count; ++index) {
        const qsizetype at = headerSize + qsizetype(index) * entrySize;
        tables[index] = {word32(woff, at), word32(woff, at + 4), word32(woff, at + 8), word32(woff, at + 12),
                         word32(woff, at + 16)};
    }

    quint16 power = 1;
    quint16 exponent = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++exponent;
    }
    QByteArray font(12 + qsizetype(count) * 16, '\0');
    put32(font, 0, flavor);
    put16(font, 4, count);
    put16(font, 6, quint16(power * 16));
    put16(font, 8, exponent);
    put16(font, 10, quint16(count * 16 - power * 16));

    // The tables go in the order they are stored, which is the original font's.
    std::vector<quint16> stored(count);
    for (quint16 index = 0; index < count; ++index)
        stored[index] = index;
    std::sort(stored.begin(), stored.end(),
              [&tables](quint16 a, quint16 b) { return tables[a].offset < tables[b].offset; });
    std::optional<qsizetype> headAt;
    for (const quint16 index : stored) {
        const Table &table = tables[index];
        const std::optional<QByteArray> data = tableData(woff, table);
        if (!data)
            return std::nullopt;
        const qsizetype record = 12 + qsizetype(index) * 16;
        put32(font, record, table.tag);
        put32(font, record + 4, table.checksum);
        put32(font, record + 8, quint32(font.size()));
        put32(font, record + 12, table.length);
        if (table.tag == headTag && table.length >= 12)
            headAt = font.size();
        font.append(*data);
        font.append(QByteArray(paddedLength(table.length) - table.length, '\0'));
    }
    // The whole-file checksum the head table carries is the one of this layout.
    if (headAt) {
        put32(font, *headAt + 8, 0);
        put32(font, *headAt + 8, 0xB1B0AFBA - sfntChecksum(font));
    }
    return font;
}

} // namespace

int main(int argc, char **argv)
{
    QTextStream errors(stderr);
    if (argc != 3) {
        errors << "usage: pelm-font-unpack <font.woff> <font.ttf>\n";
        return 1;
    }
    QFile input(QFile::decodeName(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        errors << input.fileName() << ": " << input.errorString() << '\n';
        return 1;
    }
    const std::optional<QByteArray> font = unpack(input.readAll());
    if (!font) {
        errors << input.fileName() << ": not a well-formed WOFF 1.0 font\n";
        return 1;
    }
    QSaveFile output(QFile::decodeName(argv[2]));
    if (!output.open(QIODevice::WriteOnly) || output.write(*font) != font->size() || !output.commit()) {
        errors << output.fileName() << ": " << output.errorString() << '\n';
        return 1;
    }
    return 0;
}
