#include "Pelmora/design/PelmFonts.h"

#include "PelmCore/platform/AppBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QtEndian>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

// The IBM Plex faces the built-in brand names, each file named after its PostScript name.
constexpr QLatin1String builtInFaces[] = {
    "IBMPlexSans-Regular"_L1, "IBMPlexSans-Medium"_L1, "IBMPlexSans-Bold"_L1,
    "IBMPlexMono-Regular"_L1, "IBMPlexMono-Medium"_L1,
};

// TrueType first: the build unpacks the application's faces from WOFF, which a bundle may still carry.
constexpr QLatin1String builtInExtensions[] = {".ttf"_L1, ".woff"_L1};

// Fonts serve the whole process once registered, so what was registered is process-wide too.
struct Registry {
    bool registered = false;
    QHash<QString, PelmFonts::Face> faces;
};

Registry &registry()
{
    static Registry registry;
    return registry;
}

QStringList brandFontFiles(const QString &resourceFolder)
{
    if (resourceFolder.isEmpty())
        return {};
    const QDir folder(resourceFolder + u"/Brand/Fonts"_s);
    QStringList files;
    const QFileInfoList entries = folder.entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString extension = entry.suffix().toLower();
        if (extension == "ttf"_L1 || extension == "otf"_L1)
            files.append(entry.filePath());
    }
    return files;
}

std::optional<QString> builtInFontFile(const PelmCore::AppBundle &bundle, QLatin1String name)
{
    for (const QString &folder : bundle.builtInFolders("Fonts"_L1)) {
        for (const QLatin1String extension : builtInExtensions) {
            const QString candidate = folder + name + extension;
            if (QFileInfo::exists(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

// The tables of the first font in an sfnt file (TrueType, OpenType or a collection), read in
// place from `data`: big-endian words, offsets checked against the size.
class SfntTables final {
public:
    explicit SfntTables(QByteArrayView data)
        : m_data(data)
    {
        // A collection's first font is the one the font database and FreeType take.
        m_directory = word32(0) == 0x74746366 /* ttcf */ ? word32(12) : 0;
    }

    QByteArrayView table(quint32 tag) const
    {
        const quint16 count = word16(m_directory + 4);
        for (quint16 index = 0; index < count; ++index) {
            const qsizetype record = m_directory + 12 + qsizetype(index) * 16;
            if (word32(record) != tag)
                continue;
            const qsizetype offset = word32(record + 8);
            const qsizetype length = word32(record + 12);
            if (offset > m_data.size() || length > m_data.size() - offset)
                return {};
            return m_data.sliced(offset, length);
        }
        return {};
    }

    static quint16 word16(QByteArrayView data, qsizetype at)
    {
        return at >= 0 && at + 2 <= data.size() ? qFromBigEndian<quint16>(data.data() + at) : 0;
    }

private:
    quint16 word16(qsizetype at) const { return word16(m_data, at); }
    quint32 word32(qsizetype at) const
    {
        return at >= 0 && at + 4 <= m_data.size() ? qFromBigEndian<quint32>(m_data.data() + at) : 0;
    }

    QByteArrayView m_data;
    qsizetype m_directory = 0;
};

constexpr quint32 tag(const char (&name)[5])
{
    return quint32(uchar(name[0])) << 24 | quint32(uchar(name[1])) << 16 | quint32(uchar(name[2])) << 8 |
           quint32(uchar(name[3]));
}

// Entry `nameID` of a naming table, in the order FreeType takes them: the Windows entry in US
// English, else the first Unicode or Windows one, else a Macintosh one.
QString nameEntry(QByteArrayView table, quint16 nameID)
{
    const auto word = [table](qsizetype at) { return SfntTables::word16(table, at); };
    const quint16 count = word(2);
    const quint16 storage = word(4);
    const auto bytesOf = [&](qsizetype record) {
        const qsizetype at = qsizetype(storage) + word(record + 10);
        if (at > table.size())
            return QByteArrayView();
        return table.sliced(at, std::min<qsizetype>(word(record + 8), table.size() - at));
    };
    const auto utf16 = [](QByteArrayView bytes) {
        QString text(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype at = 0; at < text.size(); ++at)
            text[at] = QChar(qFromBigEndian<quint16>(bytes.data() + at * 2));
        return text;
    };
    std::optional<QString> unicode;
    QString macName;
    for (quint16 index = 0; index < count; ++index) {
        const qsizetype record = 6 + qsizetype(index) * 12;
        if (record + 12 > table.size() || word(record + 6) != nameID)
            continue;
        const quint16 platform = word(record);
        if (platform == 3 && word(record + 4) == 0x0409)
            return utf16(bytesOf(record));
        if ((platform == 0 || platform == 3) && !unicode)
            unicode = utf16(bytesOf(record));
        if (platform == 1 && macName.isEmpty())
            macName = QString::fromLatin1(bytesOf(record));
    }
    return unicode.value_or(macName);
}

// The names a face is known by, read from its naming table the way FreeType reads them: the
// weight-width-slope names when the face says it has them, else the typographic names, else the
// legacy ones.
struct FaceNames {
    QString postScriptName;
    QString family;
    QString styleName;

    static FaceNames of(QByteArrayView data)
    {
        const SfntTables tables(data);
        const QByteArrayView names = tables.table(tag("name"));
        const QByteArrayView os2 = tables.table(tag("OS/2"));
        // fsSelection bit 8 (WWS) of an OS/2 table whose version is known.
        const bool wws = os2.size() >= 64 && SfntTables::word16(os2, 0) != 0xFFFF &&
                         (SfntTables::word16(os2, 62) & 0x100) != 0;
        const auto first = [names](std::initializer_list<quint16> ids) {
            for (const quint16 id : ids) {
                if (QString name = nameEntry(names, id); !name.isEmpty())
                    return name;
            }
            return QString();
        };
        return {nameEntry(names, 6), wws ? first({21, 16, 1}) : first({16, 1}),
                wws ? first({22, 17, 2}) : first({17, 2})};
    }
};

// Registers one file and notes its face under the PostScript name inside it and under
// `faceName`, when given. The font database is given the path, so FreeType maps the file itself;
// the names inside are read from a mapping of it, never from a copy, and without loading the face
// a second time.
void registerFile(const QString &path, const std::optional<QString> &faceName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const qint64 size = file.size();
    uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
    if (!mapped)
        return;
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return;
    const FaceNames names = FaceNames::of(QByteArrayView(mapped, size));
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0, names.family);
    if (family.isEmpty())
        return;
    const PelmFonts::Face face{family, names.styleName};
    if (!names.postScriptName.isEmpty())
        registry().faces.insert(names.postScriptName, face);
    if (faceName)
        registry().faces.insert(*faceName, face);
}

struct FontFile {
    QString path;
    // The face name the file is known by besides the PostScript name inside it.
    std::optional<QString> faceName;
};

QList<FontFile> fontFilesOf(const PelmCore::AppBundle &bundle)
{
    QList<FontFile> files;
    for (const QString &path : brandFontFiles(bundle.resourceFolder()))
        files.append({path, std::nullopt});
    for (const QLatin1String name : builtInFaces) {
        // The web packages' files carry shortened names inside ("IBMPlexSans-Medm"); the
        // built-in brand asks for each face by the name its file is given.
        if (const std::optional<QString> path = builtInFontFile(bundle, name))
            files.append({*path, QString(name)});
    }
    return files;
}

} // namespace

QStringList PelmFonts::registerFonts()
{
    return registerFonts(PelmCore::AppBundle::main());
}

QStringList PelmFonts::registerFonts(const PelmCore::AppBundle &bundle)
{
    if (registry().registered)
        return {};
    registry().registered = true;
    QStringList registered;
    for (const FontFile &file : fontFilesOf(bundle)) {
        registerFile(file.path, file.faceName);
        registered.append(file.path);
    }
    return registered;
}

QStringList PelmFonts::fontFiles(const PelmCore::AppBundle &bundle)
{
    QStringList files;
    for (const FontFile &file : fontFilesOf(bundle))
        files.append(file.path);
    return files;
}

std::optional<PelmFonts::Face> PelmFonts::face(const QString &postScriptName)
{
    const auto found = registry().faces.constFind(postScriptName);
    if (found == registry().faces.cend())
        return std::nullopt;
    return *found;
}

} // namespace Pelmora
