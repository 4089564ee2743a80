#include "Pelmora/design/PelmFonts.h"

#include "PelmCore/platform/AppBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
#include <QtEndian>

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

// Name 6 of the font's naming table; Qt has no public query for it.
QString postScriptName(const QByteArray &table)
{
    const auto word = [&table](qsizetype at) -> quint16 {
        return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : 0;
    };
    const quint16 count = word(2);
    const quint16 storage = word(4);
    QString macName;
    for (quint16 index = 0; index < count; ++index) {
        const qsizetype record = 6 + qsizetype(index) * 12;
        if (record + 12 > table.size() || word(record + 6) != 6)
            continue;
        const quint16 platform = word(record);
        const QByteArray bytes = table.mid(storage + word(record + 10), word(record + 8));
        if (platform == 0 || platform == 3) {
            QString text(bytes.size() / 2, Qt::Uninitialized);
            for (qsizetype at = 0; at < text.size(); ++at)
                text[at] = QChar(qFromBigEndian<quint16>(bytes.constData() + at * 2));
            return text;
        }
        if (platform == 1 && macName.isEmpty())
            macName = QString::fromLatin1(bytes);
    }
    return macName;
}

// Registers one file and notes its face under the PostScript name inside it and under
// `faceName`, when given. The font database is given the path, so FreeType maps the file itself;
// the names inside are read from a mapping of it, never from a copy.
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
    // Let go before the file is unmapped, when this function returns.
    const QRawFont raw(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size), 12);
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0, raw.familyName());
    if (family.isEmpty())
        return;
    const PelmFonts::Face face{family, raw.styleName()};
    const QString name = postScriptName(raw.fontTable("name"));
    if (!name.isEmpty())
        registry().faces.insert(name, face);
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
