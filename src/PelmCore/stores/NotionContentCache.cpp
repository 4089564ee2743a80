/*
 * Keeps page contents as JSON files in a folder per Notion identity and reads them back. Loading
 * and saving both derive the path from the parsed UUID and look for links from the data folder
 * down before they touch a file. Loading treats whatever goes wrong as a missing page, while
 * saving reports a folder or file that could not be written.
 */
#include "PelmCore/stores/NotionContentCache.h"

#include "PelmCore/foundation/BoundedFile.h"
#include "PelmCore/foundation/SecureFile.h"
#include "PelmCore/json/JsonReader.h"
#include "PelmCore/json/JsonWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

QString fileName(const QUuid &page)
{
    // The name comes from the parsed UUID, not from the id's own text, so ids that differ only in
    // letter case share one file.
    return page.toString(QUuid::WithoutBraces).toLower() + u".json"_s;
}

std::optional<NotionPageContent> readContent(const QString &path)
{
    const Result<QByteArray, BoundedFile::Error> bytes =
        BoundedFile::read(path, NotionContentCache::largestFile);
    if (!bytes)
        return std::nullopt;
    const std::optional<JsonReader::Result> json = JsonReader::read(*bytes);
    // An unreadable file, malformed JSON and JSON that is no page content all end the same way, as
    // absent.
    return json ? NotionPageContent::fromJson(json->value) : std::nullopt;
}

} // namespace

NotionContentCache::NotionContentCache(QString root)
    : m_root(std::move(root))
{}

QString NotionContentCache::dataFolder() const
{
    // The root's parent: for a root of "/data/app/cache" this is "/data/app", so the link check
    // also covers the root itself.
    return QFileInfo(m_root).path();
}

QString NotionContentCache::accountFolder(const NotionIdentity &identity) const
{
    return QDir(m_root).filePath(u"content/"_s + identity.cacheKey());
}

QHash<QString, NotionPageContent> NotionContentCache::load(const QSet<QString> &pageIDs,
                                                           const NotionIdentity &identity) const
{
    QHash<QString, NotionPageContent> contents;
    const QDir folder(accountFolder(identity));
    if (SecureFile::linkWithin(dataFolder(), folder.path()))
        return contents;

    for (const QString &pageID : pageIDs) {
        const std::optional<QUuid> page = NotionIdentity::parseUuid(pageID);
        if (!page)
            continue;
        // The id inside the file is compared as a UUID, so another spelling of the same id still
        // matches, and one that does not parse never does.
        std::optional<NotionPageContent> content = readContent(folder.filePath(fileName(*page)));
        // A file that holds another page's content is not this page's.
        if (!content || NotionIdentity::parseUuid(content->id) != page)
            continue;
        // Two spellings of one UUID in the request give two entries, both read from the same file.
        contents.insert(pageID, std::move(*content));
    }
    return contents;
}

Result<void, FileError> NotionContentCache::save(const NotionPageContent &content,
                                                 const NotionIdentity &identity) const
{
    const std::optional<QUuid> page = NotionIdentity::parseUuid(content.id);
    if (!page)
        return {};
    const QString folder = accountFolder(identity);
    // A link at any of the folders or the file is refused without a word: the cache is only a
    // convenience. The folders are looked at before any is made, so none is made through a link.
    if (SecureFile::linkWithin(dataFolder(), folder))
        return {};
    if (!SecureFile::ensureFolder(folder))
        return FileError::folderNotCreated(folder);

    const QString path = QDir(folder).filePath(fileName(*page));
    // Only Failed becomes an error; any other result, such as a refused link, counts as success.
    if (SecureFile::write(path, JsonWriter::write(content.toJson())) == SecureFile::Result::Failed)
        return FileError::notSaved(path);
    return {};
}

} // namespace PelmCore
