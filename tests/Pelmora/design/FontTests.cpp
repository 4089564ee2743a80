/*
 * Follows the fonts from files in a bundle to the faces text is drawn with. The built-in fonts are
 * registered once, before the first test, and the resulting file list is shared by the tests that
 * compare shipped files, their inner names and their WOFF sources. Other tests ask for fonts by
 * size and weight under different brands, and the brand is put back after each of them. The lookup
 * tests work on throwaway bundles of empty files and register nothing.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/platform/AppBundle.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmFonts.h"
#include "support/BrandFixture.h"
#include "support/DesignSystemFixture.h"
#include "support/TestPaths.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace Pelmora;

namespace {

// A bundle in a temporary folder holding empty files at the given relative paths.
class FontBundle {
public:
    // The files have no content, so the lookups tested with them can only go by folder, name and
    // extension.
    explicit FontBundle(const QStringList &files)
    {
        for (const QString &file : files) {
            const QString path = m_top.filePath(file);
            // Opening a file for writing does not create its folders, so they are made first.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile(path).open(QIODevice::WriteOnly);
        }
    }

    // The bundle points into the temporary folder, which is deleted with this object, so it may be
    // used only while this object lives.
    PelmCore::AppBundle bundle() const { return PelmCore::AppBundle(m_top.path()); }

    // `files` relative to the bundle's top-level folder.
    QStringList relative(const QStringList &files) const
    {
        // The temporary folder's name differs on every run; relative paths can be compared with
        // literals. The order of the input is kept.
        QStringList result;
        for (const QString &file : files)
            result.append(QDir(m_top.path()).relativeFilePath(file));
        return result;
    }

private:
    QTemporaryDir m_top;
};

// Reads four bytes, most significant first: 00 01 00 00 gives 0x00010000. There is no bounds
// check, so the caller has to make sure that at + 4 does not pass the end.
quint32 word32(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

// The tables of a TrueType or OpenType file by tag, as its table directory places them; empty when
// the directory or a table lies outside the file.
QHash<QByteArray, QByteArray> sfntTables(const QByteArray &font)
{
    // The header takes 12 bytes, with the table count in bytes 4 and 5; the directory follows it.
    if (font.size() < 12)
        return {};
    const int count = qFromBigEndian<quint16>(font.constData() + 4);
    QHash<QByteArray, QByteArray> tables;
    for (int index = 0; index < count; ++index) {
        // Records are 16 bytes each, so record 2 starts at 12 + 32 = 44 and must end by byte 60.
        const qsizetype record = 12 + qsizetype(index) * 16;
        if (record + 16 > font.size())
            return {};
        // Within a record the tag is at 0, a checksum at 4, the offset at 8 and the length at 12.
        // The offset counts from the start of the file.
        const quint32 offset = word32(font, record + 8);
        const quint32 length = word32(font, record + 12);
        // The sum is made in 64 bits because 32 would wrap: offset 0xFFFFFFFC with length 8 would
        // come out as 4 and pass. Tables also have to start on a four-byte boundary.
        if (offset % 4 != 0 || quint64(offset) + length > quint64(font.size()))
            return {};
        // A repeated tag replaces the earlier entry, so the map then holds fewer tables than the
        // directory counts.
        tables.insert(font.mid(record, 4), font.mid(offset, length));
    }
    return tables;
}

// The sum of a font's 32-bit words, which a whole font's head table makes 0xB1B0AFBA.
quint32 fontChecksum(const QByteArray &font)
{
    // Unsigned, so the sum wraps modulo 2^32 as the format's checksum requires. One to three bytes
    // after the last full word are not counted.
    quint32 sum = 0;
    for (qsizetype at = 0; at + 4 <= font.size(); at += 4)
        sum += word32(font, at);
    return sum;
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as a file with no content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class FontTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup() { PelmCore::Brand::use(PelmCore::BrandConfig::pelm()); }

    void registrationHappensOnce();
    void builtInFacesShipUnpacked_data();
    void builtInFacesShipUnpacked();
    void registeredFacesCarryTheNamesInsideTheirFiles_data();
    void registeredFacesCarryTheNamesInsideTheirFiles();
    void builtInFacesServeTheBuiltInBrand_data();
    void builtInFacesServeTheBuiltInBrand();
    void unnamedFacesUseTheFamilyAtTheWeight();
    void brandFontFilesAreTheFolderOwnTrueTypeAndOpenTypeFiles();
    void builtInFaceLookup_data();
    void builtInFaceLookup();

private:
    // The registered files in the order registerFonts returned them, set once in initTestCase.
    QStringList m_registered;
};

// Qt Test calls this once, before any data function, so the data functions can build rows from the
// list. It has to be kept, because a later registration of the same bundle returns nothing.
void FontTests::initTestCase()
{
    m_registered = PelmFonts::registerFonts(PelmTest::DesignSystem::builtBundle());
}

void FontTests::registrationHappensOnce()
{
    QStringList names;
    // Drops only the last extension, so the comparison checks the faces and their order but not
    // the file type.
    for (const QString &file : std::as_const(m_registered))
        names.append(QFileInfo(file).completeBaseName());
    QCOMPARE(names, (QStringList{u"IBMPlexSans-Regular"_s, u"IBMPlexSans-Medium"_s, u"IBMPlexSans-Bold"_s,
                                 u"IBMPlexMono-Regular"_s, u"IBMPlexMono-Medium"_s}));
    const QStringList families = QFontDatabase::families();
    QVERIFY(families.contains(u"IBM Plex Sans"_s));
    QVERIFY(families.contains(u"IBM Plex Mono"_s));

    // The fonts are already in the process's font database, so a second call has no new file to
    // report.
    QCOMPARE(PelmFonts::registerFonts(PelmTest::DesignSystem::builtBundle()), QStringList());
}

void FontTests::builtInFacesShipUnpacked_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("package");

    for (const char *face : {"IBMPlexSans-Regular", "IBMPlexSans-Medium", "IBMPlexSans-Bold"})
        QTest::newRow(face) << QString::fromLatin1(face) << u"plex-sans"_s;
    // The package is the folder below the font packages where the face's WOFF source is found, and
    // it differs between the sans and mono families.
    for (const char *face : {"IBMPlexMono-Regular", "IBMPlexMono-Medium"})
        QTest::newRow(face) << QString::fromLatin1(face) << u"plex-mono"_s;
}

// The build ships each face as the TrueType file its WOFF was made from: every table the same,
// the head table's whole-font checksum true of the new layout, and no WOFF left beside it.
void FontTests::builtInFacesShipUnpacked()
{
    QFETCH(QString, face);
    QFETCH(QString, package);

    // Has no extension yet: .ttf and .woff are added in turn to check that one is there and the
    // other is not.
    const QString shipped = PelmTest::DesignSystem::builtBundle().resourceFolder() + u"/Fonts/"_s + face;
    // QFileInfo compares the files themselves, so two spellings of one path still match.
    QVERIFY(std::any_of(m_registered.cbegin(), m_registered.cend(), [&shipped](const QString &file) {
        return QFileInfo(file) == QFileInfo(shipped + u".ttf"_s);
    }));
    QVERIFY(!QFileInfo::exists(shipped + u".woff"_s));
    const QByteArray font = fileContents(shipped + u".ttf"_s);
    // The version word of a font with TrueType outlines. One with CFF outlines starts with "OTTO"
    // instead.
    QCOMPARE(word32(font, 0), quint32(0x00010000));
    QCOMPARE(fontChecksum(font), quint32(0xB1B0AFBA));

    const QByteArray woff = fileContents(QString::fromUtf8(PelmTest::BuildPaths::fontPackages) + u'/' +
                                         package + u"/fonts/complete/woff/"_s + face + u".woff"_s);
    QVERIFY(woff.startsWith("wOFF"));
    // Qt unpacks the WOFF here, which gives the expected tables without a second decoder in the
    // test. The pixel size is needed to load a font but has no influence on its tables.
    const QRawFont source(woff, 12);
    QVERIFY(source.isValid());
    const QHash<QByteArray, QByteArray> tables = sfntTables(font);
    // The WOFF header keeps its table count at byte 12. The loop below walks only the shipped
    // tables, so without this check a table lost in unpacking would go unnoticed.
    QCOMPARE(tables.size(), qsizetype(qFromBigEndian<quint16>(woff.constData() + 12)));
    for (auto table = tables.cbegin(); table != tables.cend(); ++table) {
        QByteArray expected = source.fontTable(table.key().constData());
        QByteArray unpacked = table.value();
        // The checksum adjustment (bytes 8 to 11 of head) belongs to the file it sits in.
        if (table.key() == "head") {
            expected.replace(8, 4, QByteArray(4, '\0'));
            unpacked.replace(8, 4, QByteArray(4, '\0'));
        }
        // The message is the table's tag, such as "head", so a failure names the table that
        // differs.
        QVERIFY2(unpacked == expected, table.key().constData());
    }
    // Equal tables should give equal names; this confirms it through the loaded font.
    const QRawFont registered(font, 12);
    QCOMPARE(registered.familyName(), source.familyName());
    QCOMPARE(registered.styleName(), source.styleName());
}

// Makes one row per registered file, which works because initTestCase has filled the list by then.
void FontTests::registeredFacesCarryTheNamesInsideTheirFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("postScriptName");

    // Each built-in face is known by its file's name besides the PostScript name inside.
    for (const QString &file : std::as_const(m_registered))
        QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file << QFileInfo(file).completeBaseName();
}

// The names are read from the file's naming table without loading the face again: they must be
// the ones the face itself gives once loaded.
void FontTests::registeredFacesCarryTheNamesInsideTheirFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, postScriptName);

    // A raw font is loaded from the bytes alone, so its names come from this file and not from
    // another font in the database with the same family.
    const QRawFont loaded(fileContents(file), 12);
    QVERIFY(loaded.isValid());
    const std::optional<PelmFonts::Face> face = PelmFonts::face(postScriptName);
    // The optional has to be checked first, since the comparisons below dereference it.
    QVERIFY(face);
    QCOMPARE(face->family, loaded.familyName());
    QCOMPARE(face->styleName, loaded.styleName());
}

void FontTests::builtInFacesServeTheBuiltInBrand_data()
{
    QTest::addColumn<bool>("mono");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("pixelSize");

    const QString sans = u"IBM Plex Sans"_s;
    const QString mono = u"IBM Plex Mono"_s;
    QTest::newRow("sans regular") << false << 12.0 << int(QFont::Normal) << sans << u"Regular"_s << 12;
    QTest::newRow("sans light uses regular")
        << false << 20.0 << int(QFont::Light) << sans << u"Regular"_s << 20;
    QTest::newRow("sans medium") << false << 14.0 << int(QFont::Medium) << sans << u"Medium"_s << 14;
    QTest::newRow("sans semibold uses medium")
        << false << 13.0 << int(QFont::DemiBold) << sans << u"Medium"_s << 13;
    QTest::newRow("sans bold") << false << 25.0 << int(QFont::Bold) << sans << u"Bold"_s << 25;
    QTest::newRow("sans black uses bold") << false << 34.0 << int(QFont::Black) << sans << u"Bold"_s << 34;
    QTest::newRow("half-point size rounds up")
        << false << 10.5 << int(QFont::Normal) << sans << u"Regular"_s << 11;
    QTest::newRow("mono regular") << true << 7.5 << int(QFont::Normal) << mono << u"Regular"_s << 8;
    QTest::newRow("mono medium") << true << 9.5 << int(QFont::Medium) << mono << u"Medium"_s << 10;
    QTest::newRow("mono bold uses regular") << true << 11.0 << int(QFont::Bold) << mono << u"Regular"_s << 11;
}

void FontTests::builtInFacesServeTheBuiltInBrand()
{
    QFETCH(bool, mono);
    QFETCH(qreal, size);
    QFETCH(int, weight);
    QFETCH(QString, family);
    QFETCH(QString, style);
    QFETCH(int, pixelSize);

    const QFont font =
        mono ? PelmFont::mono(size, QFont::Weight(weight)) : PelmFont::sans(size, QFont::Weight(weight));
    // QFontInfo reports the font that was actually matched, while QFont only repeats the request.
    // A face that failed to load would show up here as a substitute.
    const QFontInfo shown(font);
    QCOMPARE(shown.family(), family);
    QCOMPARE(shown.styleName(), style);
    QCOMPARE(font.pixelSize(), pixelSize);
    // The face is used as it is: no weight is applied on top of it.
    QVERIFY(font.weight() <= QFont::Normal);
}

// Takes away the faces that semibold, bold and mono bold would otherwise use, so the request has
// to fall back to the family together with the real weight.
void FontTests::unnamedFacesUseTheFamilyAtTheWeight()
{
    PelmCore::BrandConfig brand = PelmCore::BrandConfig::pelm();
    // This name is present but has no text, while the two below are absent; both kinds are
    // expected to lead to the family.
    brand.theme.fonts.sansMedium = QString();
    brand.theme.fonts.sansBold = std::nullopt;
    brand.theme.fonts.monoRegular = std::nullopt;
    PelmCore::Brand::use(brand);

    // With the built-in brand the same request gives the Medium face. Here the weight stays at
    // semibold so that Qt can choose or synthesize it.
    const QFont semibold = PelmFont::sans(13, QFont::DemiBold);
    QCOMPARE(semibold.family(), u"IBM Plex Sans"_s);
    QCOMPARE(semibold.weight(), QFont::DemiBold);
    QCOMPARE(semibold.pixelSize(), 13);
    QCOMPARE(PelmFont::sans(25, QFont::Bold).weight(), QFont::Bold);
    // Mono bold normally goes to the Regular mono face, so leaving that one out is what brings
    // back the weight.
    QCOMPARE(PelmFont::mono(11, QFont::Bold).family(), u"IBM Plex Mono"_s);
    QCOMPARE(PelmFont::mono(11, QFont::Bold).weight(), QFont::Bold);
    // A named face stays in use for the weights it serves.
    QCOMPARE(QFontInfo(PelmFont::sans(12, QFont::Normal)).styleName(), u"Regular"_s);

    // A face no registered file carries is asked for by its name all the same.
    PelmCore::Brand::use(PelmTest::BrandFixture::validConfig());
    // The requested family is read from QFont itself, because QFontInfo would report whatever font
    // stands in for one that is not installed. The named Regular is asked for by its own name, the
    // Medium weights by their family.
    QCOMPARE(PelmFont::sans(12, QFont::Normal).family(), u"AcmeSans-Regular"_s);
    QCOMPARE(PelmFont::sans(12, QFont::Medium).family(), u"Acme Sans"_s);
    QCOMPARE(PelmFont::mono(9, QFont::Medium).family(), u"Acme Mono"_s);
}

void FontTests::brandFontFilesAreTheFolderOwnTrueTypeAndOpenTypeFiles()
{
    // Upper-case extensions and hidden files count. A WOFF, a text file, a file merely called
    // "ttf" and a font in a subfolder do not.
    const QString folder = u"share/pelmora/Brand/Fonts/"_s;
    const FontBundle fonts({folder + u"Acme-Regular.ttf"_s, folder + u"Acme-Bold.OTF"_s,
                            folder + u".Acme-Hidden.otf"_s, folder + u"Acme-Web.woff"_s,
                            folder + u"README.txt"_s, folder + u"ttf"_s,
                            folder + u"Nested/Acme-Nested.ttf"_s});

    QStringList found = fonts.relative(PelmFonts::fontFiles(fonts.bundle()));
    // Registered in the folder's listing order, which is not sorted.
    std::sort(found.begin(), found.end());
    // Sorting goes by character code, which puts the dot of the hidden file before the letter A.
    QCOMPARE(found, (QStringList{folder + u".Acme-Hidden.otf"_s, folder + u"Acme-Bold.OTF"_s,
                                 folder + u"Acme-Regular.ttf"_s}));
}

// Each row lists the files to create and the files expected back. Where a face exists in several
// places or formats, a single one is expected for it.
void FontTests::builtInFaceLookup_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected");

    const QString resources = u"share/pelmora/"_s;
    const QString resourceBundle = resources + u"Pelmora_Pelmora.bundle/Fonts/"_s;
    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("Fonts folder of the resources without the resource bundle")
        << QStringList{resources + u"Fonts/IBMPlexSans-Regular.ttf"_s}
        << QStringList{resources + u"Fonts/IBMPlexSans-Regular.ttf"_s};
    // The order of the input does not matter: the losing file is created first here, and the
    // resource bundle still wins.
    QTest::newRow("resource bundle before the Fonts folder")
        << QStringList{resources + u"Fonts/IBMPlexSans-Medium.ttf"_s,
                       resourceBundle + u"IBMPlexSans-Medium.ttf"_s}
        << QStringList{resourceBundle + u"IBMPlexSans-Medium.ttf"_s};
    QTest::newRow("resources before the top-level folder")
        << QStringList{u"Fonts/IBMPlexSans-Bold.ttf"_s, resources + u"Fonts/IBMPlexSans-Bold.ttf"_s}
        << QStringList{resources + u"Fonts/IBMPlexSans-Bold.ttf"_s};
    QTest::newRow("top-level folder")
        << QStringList{u"Pelmora_Pelmora.bundle/Fonts/IBMPlexMono-Regular.ttf"_s}
        << QStringList{u"Pelmora_Pelmora.bundle/Fonts/IBMPlexMono-Regular.ttf"_s};
    QTest::newRow("TrueType before WOFF") << QStringList{resources + u"Fonts/IBMPlexMono-Medium.woff"_s,
                                                         resources + u"Fonts/IBMPlexMono-Medium.ttf"_s}
                                          << QStringList{resources + u"Fonts/IBMPlexMono-Medium.ttf"_s};
    // Italic is not among the known faces, and Medium is known but present only as .otf, which is
    // not looked for. The three that remain come back as Regular, Bold and mono Medium, not in the
    // order they were created.
    QTest::newRow("faces in their fixed order, unknown names left")
        << QStringList{resources + u"Fonts/IBMPlexMono-Medium.woff"_s,
                       resources + u"Fonts/IBMPlexSans-Bold.woff"_s,
                       resources + u"Fonts/IBMPlexSans-Regular.woff"_s,
                       resources + u"Fonts/IBMPlexSans-Italic.ttf"_s,
                       resources + u"Fonts/IBMPlexSans-Medium.otf"_s}
        << QStringList{resources + u"Fonts/IBMPlexSans-Regular.woff"_s,
                       resources + u"Fonts/IBMPlexSans-Bold.woff"_s,
                       resources + u"Fonts/IBMPlexMono-Medium.woff"_s};
}

void FontTests::builtInFaceLookup()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);

    // Kept in a named variable so the folder still exists while the lookup runs and its results
    // are made relative.
    const FontBundle fonts(files);
    // Compared unsorted, unlike the brand's own files, because the order of the built-in faces is
    // part of what is checked.
    QCOMPARE(fonts.relative(PelmFonts::fontFiles(fonts.bundle())), expected);
}

PELM_TEST_CLASS(FontTests)

#include "FontTests.moc"
