/*
 * Keeps the workspace binding as one JSON file in the folder given at construction. A load passes
 * through a chain of checks (link, size, JSON, stored form, version, required collections), and a
 * refusal at any of them looks the same to the caller as a missing file. Saving checks for links
 * but not the binding's content, so a binding that was saved can still be refused by the next
 * load.
 */
#include "PelmCore/stores/WorkspaceBindingStore.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/foundation/BoundedFile.h"
#include "PelmCore/foundation/SecureFile.h"
#include "PelmCore/json/JsonReader.h"
#include "PelmCore/json/JsonWriter.h"

#include <QDir>
#include <QFile>

#include <utility>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// Looks only for the keys, not at what they map to.
bool mapsRequiredCollections(const WorkspaceBinding &binding)
{
    for (const PelmCollection collection :
         {PelmCollection::projects, PelmCollection::tasks, PelmCollection::clients, PelmCollection::people}) {
        if (!binding.collections.contains(collection.rawValue()))
            return false;
    }
    return true;
}

} // namespace

WorkspaceBindingStore::WorkspaceBindingStore(QString directory)
    : m_directory(std::move(directory))
{}

QString WorkspaceBindingStore::fileURL() const
{
    return QDir(m_directory).filePath(u"WorkspaceBinding.json"_s);
}

std::optional<WorkspaceBinding> WorkspaceBindingStore::load() const
{
    // A link at the file or its folder could hand the app a mapping it never wrote; the read itself
    // refuses one at the file.
    if (SecureFile::isLink(m_directory))
        return std::nullopt;
    const Result<QByteArray, BoundedFile::Error> bytes = BoundedFile::read(fileURL(), largestFile);
    if (!bytes)
        return std::nullopt;
    const std::optional<JsonReader::Result> json = JsonReader::read(*bytes);
    if (!json)
        return std::nullopt;
    std::optional<WorkspaceBinding> binding = WorkspaceBinding::fromJson(json->value);
    // The version is compared exactly, so a file of version 2 counts as no binding.
    if (!binding || binding->schemaVersion != 1 || !mapsRequiredCollections(*binding))
        return std::nullopt;
    return binding;
}

Result<void, FileError> WorkspaceBindingStore::save(const WorkspaceBinding &binding) const
{
    const QString path = fileURL();
    if (!SecureFile::ensureFolder(m_directory))
        return FileError::folderNotCreated(m_directory);
    if (SecureFile::isLink(m_directory) || SecureFile::isLink(path))
        return FileError::noPermission(path);

    switch (SecureFile::write(path, JsonWriter::write(binding.toJson()))) {
    case SecureFile::Result::Written:
        return {};
    // The writer can refuse a link as well; the caller gets the same error as from the check
    // above.
    case SecureFile::Result::LinkRefused:
        return FileError::noPermission(path);
    case SecureFile::Result::Failed:
        break;
    }
    return FileError::notSaved(path);
}

void WorkspaceBindingStore::clear() const
{
    QFile::remove(fileURL());
}

// Without a usable binding the brand stays as it was. The file is read again on each call.
void WorkspaceBindingStore::applySavedBinding() const
{
    if (const std::optional<WorkspaceBinding> binding = load())
        Brand::apply(*binding);
}

} // namespace PelmCore
