/*
 * Decides whether a build may run with its brand file: finds it in the bundle, reads and decodes
 * it, checks it against numbered rules and puts it in force through Brand::use. Control runs from
 * load() to the overload taking a bundle, then through brandURL, readBrand and validate. The brand
 * in force is shared state and is touched last, so a refused file leaves it as it was. Decoding
 * and rule failures both end as one text and one written line.
 */
#include "PelmCore/brand/BrandLoader.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/brand/BrandConfig.h"
#include "PelmCore/brand/BrandMessages.h"
#include "PelmCore/foundation/BoundedFile.h"
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/records/PelmCollection.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;
using PelmCore::BrandConfig;

namespace PelmCore {

namespace {

// Far above any real brand, and small enough that a hostile file cannot exhaust memory.
constexpr qint64 largestBrandFile = 1'048'576;

// Why the brand file could not be read, in the loader's words.
QString unreadable(const PelmCore::BoundedFile::Error &error)
{
    using Kind = PelmCore::BoundedFile::Error::Kind;
    switch (error.kind) {
    case Kind::notRegular:
        return BrandMessages::notARegularFile();
    case Kind::tooLarge:
        return BrandMessages::tooLarge();
    case Kind::missing:
    case Kind::link:
    case Kind::folder:
    case Kind::unreadable:
        break;
    }
    return BrandMessages::unreadable(error.systemDescription());
}

// Reads and decodes the brand file; on failure `error` says what went wrong. Only a regular file
// is read (through a link, as a bundle may hold one), and never more than the cap: a device would
// give bytes without end and a pipe could hold start-up.
std::optional<BrandConfig> readBrand(const QString &path, QString *error)
{
    const PelmCore::Result<QByteArray, PelmCore::BoundedFile::Error> bytes =
        PelmCore::BoundedFile::read(path, largestBrandFile, PelmCore::BoundedFile::Links::follow);
    if (!bytes) {
        *error = unreadable(bytes.error());
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = BrandMessages::notJSON(parseError.errorString(), parseError.offset);
        return std::nullopt;
    }
    // Valid JSON may still be an array at the top, such as [1, 2]. That gets its own message,
    // since there is no parse error or offset to report.
    if (!document.isObject()) {
        *error = BrandMessages::notAnObject();
        return std::nullopt;
    }
    // A failed decode puts its own reason in `error`, so the caller handles it like the failures
    // above.
    return BrandConfig::fromJson(document.object(), error);
}

} // namespace

bool BrandLoader::load()
{
    QFile errors;
    // Standard error cannot fail to open in a running process; were it closed, the line is lost
    // and the result still stands.
    errors.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    return load(PelmCore::AppBundle::main(), errors);
}

bool BrandLoader::load(const PelmCore::AppBundle &bundle, QIODevice &errors)
{
    const std::optional<QString> path = brandURL(bundle);
    if (!path)
        return true;

    QString reason;
    if (const std::optional<BrandConfig> brand = readBrand(*path, &reason)) {
        const std::optional<BrandError> error = validate(*brand, bundle.identifier());
        if (!error) {
            PelmCore::Brand::use(*brand);
            return true;
        }
        reason = error->message;
    }
    errors.write(BrandMessages::invalidConfiguration(reason).toUtf8());
    return false;
}

std::optional<BrandError> BrandLoader::validate(const BrandConfig &brand,
                                                const std::optional<QString> &bundleIdentifier)
{
    // The rules run in order and the first one broken is returned: version 2 with an empty id
    // gives code 1, not 2.
    if (brand.schemaVersion != 1)
        return BrandError{1, BrandMessages::unsupportedSchemaVersion(brand.schemaVersion)};

    if (brand.id.isEmpty() || brand.appName.isEmpty() || brand.companyName.isEmpty() ||
        brand.bundleIdentifier.isEmpty())
        return BrandError{2, BrandMessages::identityMissing()};

    const auto &collections = brand.notion.collections;
    // This asks for the keys alone; a tasks entry with an empty databaseID passes here and is
    // caught by code 5 below.
    for (const PelmCore::PelmCollection required :
         {PelmCore::PelmCollection::projects, PelmCore::PelmCollection::tasks,
          PelmCore::PelmCollection::clients, PelmCore::PelmCollection::people}) {
        if (!collections.contains(required.rawValue()))
            return BrandError{3, BrandMessages::coreCollectionsMissing()};
    }

    // An absent identifier skips this rule. With "org.example.app" in the brand, a running
    // "org.example.app.preview" also matches, while "org.example.app.beta" gives code 4.
    if (bundleIdentifier) {
        const QString &running = *bundleIdentifier;
        const bool matches =
            running == brand.bundleIdentifier ||
            (running.endsWith(u".preview"_s) && running == brand.bundleIdentifier + u".preview"_s);
        if (!matches)
            return BrandError{4, BrandMessages::bundleIdentifierMismatch(running)};
    }

    // Covers keys that name no known collection too. The map runs in key order, so of two
    // incomplete entries the one with the lower key is reported.
    for (auto it = collections.begin(); it != collections.end(); ++it) {
        if (it->dataSourceID.isEmpty() || it->databaseID.isEmpty())
            return BrandError{5, BrandMessages::collectionWithoutID(it.key())};
    }

    const PelmCore::BrandFeatures &features = brand.features;
    // The switches that need a collection of their own; a new one must be added here to be
    // checked. The order decides what is reported: with meetings and finance both unconfigured, it
    // is meetings.
    const std::pair<bool, PelmCore::PelmCollection> switched[] = {
        {features.meetings, PelmCore::PelmCollection::meetings},
        {features.decisions, PelmCore::PelmCollection::decisions},
        {features.knowledge, PelmCore::PelmCollection::knowledge},
        {features.documents, PelmCore::PelmCollection::documents},
        {features.migration, PelmCore::PelmCollection::migration},
        {features.finance, PelmCore::PelmCollection::finance},
    };
    for (const auto &[on, collection] : switched) {
        const QString rawValue = collection.rawValue();
        if (on && !collections.contains(rawValue)) {
            // The name opens the message's sentence, hence the capital: "tasks" would become
            // "Tasks".
            const QString name = rawValue.left(1).toUpper() + rawValue.mid(1);
            return BrandError{6, BrandMessages::featureNotConfigured(name)};
        }
    }

    if (features.automation && !features.contributions)
        return BrandError{7, BrandMessages::automationWithoutContributions()};

    // Code 6 has already tied an enabled decisions switch to its collection, so passing here means
    // meetings has both collections configured.
    if (features.meetings && !features.decisions)
        return BrandError{8, BrandMessages::meetingsWithoutDecisions()};

    return std::nullopt;
}

std::optional<QString> BrandLoader::brandURL(const PelmCore::AppBundle &bundle)
{
    // The resource folder comes first, and a file found there is final: if it turns out invalid,
    // the top-level folder is not tried.
    for (const QString &folder : {bundle.resourceFolder(), bundle.topLevelFolder()}) {
        // An empty folder would turn the path into "/Brand/Brand.json", at the root of the file
        // system.
        if (folder.isEmpty())
            continue;
        const QString path = folder + u"/Brand/Brand.json"_s;
        if (QFileInfo::exists(path))
            return path;
    }
    return std::nullopt;
}

} // namespace PelmCore
