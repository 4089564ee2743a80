/*
 * Holds the emulated workspace in memory: it loads a fixture, answers reads and applies writes.
 * Pages live in m_pages under their normalized id; a data source keeps its schema and the ordered
 * keys of its rows, and index maps lead from an id or a page to its data source. Fixture loading,
 * update and create all pass through writeProperties, which changes page and schema together or
 * not at all. Reads return copies, with long lists cut by page but whole from property. Loading
 * has to come first, since it empties the store.
 */
#include "support/NotionWorkspaceStore.h"

#include "support/NotionPropertyValues.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace PelmTest {

namespace {

QString notionTime(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// Notion's short property ids: a few characters, some of them outside the URL-safe set, sent
// percent-encoded. Derived from the name so that a fixture reads the same in every run.
QString propertyID(const QString &name)
{
    static const QByteArray alphabet =
        QByteArrayLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                          "0123456789:;<=>?@[]^`{|}~");
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    QByteArray raw;
    // The cast matters: a char above 127 can be negative, and a negative remainder would index
    // before the alphabet's start. Four characters are picked before encoding, so the id can be
    // longer: a picked ":" is sent as "%3A".
    for (int index = 0; index < 4; ++index)
        raw.append(alphabet.at(static_cast<unsigned char>(digest.at(index)) % alphabet.size()));
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(raw)));
}

// Expands a fixture's short schema entry, where options are plain names, into the full form.
// Option ids are random and differ from run to run, unlike the property ids.
QJsonObject schemaEntry(const QString &name, const QJsonObject &entry)
{
    const QString type = entry.value(key("type")).toString();
    QJsonObject configuration;
    if (type == key("select") || type == key("status") || type == key("multi_select")) {
        QJsonArray options;
        for (const QJsonValue &option : entry.value(key("options")).toArray()) {
            options.append(QJsonObject{{key("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                       {key("name"), option},
                                       {key("color"), key("default")}});
        }
        configuration.insert(key("options"), options);
    } else if (type == key("relation")) {
        configuration = {{key("data_source_id"), entry.value(key("data_source_id"))},
                         {key("type"), key("dual_property")},
                         {key("dual_property"), QJsonObject()}};
    }
    const QString id = type == key("title") ? key("title") : propertyID(name);
    // An id given in the fixture wins; toString falls back to the other one only when the entry
    // has none. The title property's fallback is the fixed id "title" and not one derived from its
    // name.
    return {{key("id"), entry.value(key("id")).toString(id)},
            {key("name"), name},
            {key("type"), type},
            {type, configuration}};
}

QString pageURL(const QString &title, const QString &id)
{
    QString slug = title;
    // The title "Fix: login page" gives "Fix-login-page-" in front of the id without dashes; an
    // empty title gives the id alone, as for data sources.
    slug.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    const QString bare = QString(id).remove(QLatin1Char('-'));
    return QStringLiteral("https://www.notion.so/") % (slug.isEmpty() ? QString() : slug % QLatin1Char('-')) %
           bare;
}

// Joins the plain text of the title's pieces, since a title may be stored as several. The property
// is found by type because its name can differ between data sources.
QString titleOf(const QJsonObject &properties)
{
    for (const QJsonValue &property : properties) {
        if (property.toObject().value(key("type")).toString() == key("title")) {
            QString text;
            for (const QJsonValue &item : property.toObject().value(key("title")).toArray())
                text += item.toObject().value(key("plain_text")).toString();
            return text;
        }
    }
    return {};
}

NotionReply notFound(const QString &id)
{
    return NotionReply::error(
        404, QStringLiteral("object_not_found"),
        QStringLiteral("Could not find page with ID: ") % id %
            QStringLiteral(". Make sure the relevant pages and databases are shared with "
                           "your integration."));
}

} // namespace

// Makes the dashed and undashed, upper- and lower-case spellings of an id equal, so that they
// reach the same map entry. An empty result means the text is no id; pages and data sources are
// never stored under an empty key, so looking them up with it finds nothing. Applying it twice
// changes nothing, which lets stored keys be passed where an id is expected.
QString NotionWorkspaceStore::normalizedID(const QString &id)
{
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
    const QString bare = QString(id).remove(QLatin1Char('-')).toLower();
    return hex32.match(bare).hasMatch() ? bare : QString();
}

bool NotionWorkspaceStore::loadFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the workspace fixture ") % path;
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("The workspace fixture is not a JSON object: ") % parseError.errorString();
        return false;
    }
    return load(document.object(), error);
}

// Starts from an empty store, so a failed load leaves neither the old content nor a complete new
// one. The order of the steps counts: people values are looked up in m_users, pages name the
// signed-in user as their creator, and page texts are accepted only for pages already loaded.
bool NotionWorkspaceStore::load(const QJsonObject &fixture, QString *error)
{
    *this = NotionWorkspaceStore();
    // The epoch is a floor that loadPage raises to the latest edit time in the fixture;
    // nextEditTime continues from there.
    m_lastEdit = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    for (const QJsonValue &user : fixture.value(key("users")).toArray())
        m_users.insert(user.toObject().value(key("id")).toString(), user.toObject());
    const QJsonObject identities = fixture.value(key("identities")).toObject();
    for (auto it = identities.begin(); it != identities.end(); ++it)
        m_identities.insert(it.key(), it.value().toObject());
    if (!setSignedIn(fixture.value(key("signedIn")).toString())) {
        *error = QStringLiteral("The fixture's signedIn names no identity.");
        return false;
    }
    for (const QJsonValue &entry : fixture.value(key("dataSources")).toArray()) {
        if (!loadDataSource(entry.toObject(), error))
            return false;
    }
    for (const QJsonValue &entry : fixture.value(key("pages")).toArray()) {
        if (!loadPage(entry.toObject(), QString(), error))
            return false;
    }
    const QJsonObject texts = fixture.value(key("markdown")).toObject();
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        const QJsonObject text = it.value().toObject();
        QStringList unknown;
        for (const QJsonValue &id : text.value(key("unknown_block_ids")).toArray())
            unknown.append(id.toString());
        if (!m_pages.contains(normalizedID(it.key()))) {
            *error = QStringLiteral("Page text for an unknown page ") % it.key();
            return false;
        }
        setMarkdown(it.key(), text.value(key("markdown")).toString(), text.value(key("truncated")).toBool(),
                    unknown);
    }
    return true;
}

bool NotionWorkspaceStore::loadDataSource(const QJsonObject &entry, QString *error)
{
    const QString id = entry.value(key("id")).toString();
    const QString databaseID = entry.value(key("database_id")).toString();
    const QString dataSourceKey = normalizedID(id);
    if (dataSourceKey.isEmpty() || normalizedID(databaseID).isEmpty()) {
        *error = QStringLiteral("A fixture data source has no valid id or database id.");
        return false;
    }
    QJsonObject schema;
    const QJsonObject properties = entry.value(key("properties")).toObject();
    for (auto it = properties.begin(); it != properties.end(); ++it)
        schema.insert(it.key(), schemaEntry(it.key(), it.value().toObject()));
    const QString title = entry.value(key("title")).toString();
    const QString time =
        entry.value(key("created_time")).toString(QStringLiteral("2025-01-06T09:00:00.000Z"));
    const QJsonObject object{
        {key("object"), key("data_source")},
        {key("id"), id},
        {key("created_time"), time},
        {key("last_edited_time"), time},
        {key("title"), QJsonArray{NotionPropertyValues::richTextItem(title)}},
        {key("description"), QJsonArray()},
        {key("parent"), QJsonObject{{key("type"), key("database_id")}, {key("database_id"), databaseID}}},
        {key("database_parent"),
         entry.value(key("database_parent"))
             .toObject(QJsonObject{{key("type"), key("workspace")}, {key("workspace"), true}})},
        {key("properties"), schema},
        {key("url"), pageURL(QString(), databaseID)},
        {key("archived"), false},
        {key("in_trash"), false},
        {key("is_inline"), false}};
    // The index is taken before the append, when the size is the position the new entry will get.
    // Both lines come before the rows, because loadPage finds the schema through this index.
    m_dataSourceIndex.insert(dataSourceKey, m_dataSources.size());
    m_dataSources.append({object, {}});
    for (const QJsonValue &row : entry.value(key("pages")).toArray()) {
        if (!loadPage(row.toObject(), dataSourceKey, error))
            return false;
    }
    return true;
}

// Adds one page, as a row when dataSourceKey is set and as a standalone page when it is empty. The
// page is built with empty values first and then filled through writeProperties, so fixture values
// meet the same checks as a client's; it enters the store only after they pass.
bool NotionWorkspaceStore::loadPage(const QJsonObject &entry, const QString &dataSourceKey, QString *error)
{
    const QString id = entry.value(key("id")).toString();
    const QString pageKey = normalizedID(id);
    // m_pages covers rows and standalone pages alike, so an id may occur just once in the whole
    // fixture, in whatever spelling.
    if (pageKey.isEmpty() || m_pages.contains(pageKey)) {
        *error = QStringLiteral("A fixture page has an invalid or repeated id: ") % id;
        return false;
    }
    const QString time =
        entry.value(key("last_edited_time")).toString(QStringLiteral("2025-01-06T09:00:00.000Z"));
    const QJsonObject creator{{key("object"), key("user")}, {key("id"), signedInUser().value(key("id"))}};
    QJsonObject page{{key("object"), key("page")},
                     {key("id"), id},
                     {key("created_time"), entry.value(key("created_time")).toString(time)},
                     {key("last_edited_time"), time},
                     {key("created_by"), creator},
                     {key("last_edited_by"), creator},
                     {key("cover"), QJsonValue()},
                     {key("icon"), QJsonValue()},
                     {key("archived"), false},
                     {key("in_trash"), false},
                     {key("is_locked"), false},
                     {key("public_url"), QJsonValue()}};
    const QDateTime edited = QDateTime::fromString(time, Qt::ISODateWithMs);
    if (edited > m_lastEdit)
        m_lastEdit = edited;

    QJsonObject written = entry.value(key("properties")).toObject();
    if (dataSourceKey.isEmpty()) {
        page.insert(key("parent"), entry.value(key("parent")));
        page.insert(key("properties"),
                    QJsonObject{{key("title"), QJsonObject{{key("id"), key("title")},
                                                           {key("type"), key("title")},
                                                           {key("title"), QJsonArray()}}}});
        written = {{key("title"), entry.value(key("title"))}};
    } else {
        const QJsonObject dataSource = m_dataSources.at(m_dataSourceIndex.value(dataSourceKey)).object;
        page.insert(key("parent"),
                    QJsonObject{{key("type"), key("data_source_id")},
                                {key("data_source_id"), dataSource.value(key("id"))},
                                {key("database_id"),
                                 dataSource.value(key("parent")).toObject().value(key("database_id"))}});
        // Each schema property gets an empty value, so a row also lists what the fixture or client
        // left out.
        QJsonObject properties;
        const QJsonObject schema = dataSource.value(key("properties")).toObject();
        for (const QJsonValue &entryValue : schema)
            properties.insert(entryValue.toObject().value(key("name")).toString(),
                              NotionPropertyValues::empty(entryValue.toObject()));
        page.insert(key("properties"), properties);
    }
    QJsonObject fullForm;
    const QJsonObject properties = page.value(key("properties")).toObject();
    for (auto it = written.begin(); it != written.end(); ++it) {
        // A name the page does not have gives an empty type here and is refused by writeProperties
        // afterwards.
        const QString type = properties.value(it.key()).toObject().value(key("type")).toString();
        fullForm.insert(it.key(), NotionPropertyValues::writtenFromShortForm(type, it.value()));
    }
    // This may add options to the data source's schema: a select value the fixture did not declare
    // becomes one.
    if (const std::optional<NotionReply> refused = writeProperties(page, dataSourceKey, fullForm)) {
        *error =
            QStringLiteral("Fixture page ") % id % QStringLiteral(": ") % QString::fromUtf8(refused->body);
        return false;
    }
    page.insert(key("url"), pageURL(titleOf(page.value(key("properties")).toObject()), id));
    m_pages.insert(pageKey, page);
    if (!dataSourceKey.isEmpty()) {
        m_pageDataSource.insert(pageKey, dataSourceKey);
        DataSource &dataSource = m_dataSources[m_dataSourceIndex.value(dataSourceKey)];
        // Before the append, the number of keys is the new row's position: the first row gets 0.
        // rowPositions and rowKeys must change together, since rowPosition reads the one and rows
        // the other.
        dataSource.rowPositions.insert(pageKey, dataSource.rowKeys.size());
        dataSource.rowKeys.append(pageKey);
    }
    return true;
}

// Looked up at each call, so a switch by setSignedIn shows in the next edit.
QJsonObject NotionWorkspaceStore::signedInUser() const
{
    return m_identities.value(m_signedIn);
}

bool NotionWorkspaceStore::setSignedIn(const QString &identityName)
{
    if (!m_identities.contains(identityName))
        return false;
    m_signedIn = identityName;
    return true;
}

QList<QJsonObject> NotionWorkspaceStore::dataSources() const
{
    QList<QJsonObject> result;
    for (const DataSource &dataSource : m_dataSources)
        result.append(dataSource.object);
    return result;
}

std::optional<QJsonObject> NotionWorkspaceStore::dataSource(const QString &id) const
{
    const auto found = m_dataSourceIndex.constFind(normalizedID(id));
    if (found == m_dataSourceIndex.constEnd())
        return std::nullopt;
    return m_dataSources.at(*found).object;
}

// The pointer leads into m_dataSources and must not be kept past a change to that list.
const NotionWorkspaceStore::DataSource *NotionWorkspaceStore::findDataSource(const QString &id) const
{
    const auto found = m_dataSourceIndex.constFind(normalizedID(id));
    return found == m_dataSourceIndex.constEnd() ? nullptr : &m_dataSources.at(*found);
}

// Absent for an unknown data source, whereas one without rows gives an empty list.
std::optional<QList<QJsonObject>> NotionWorkspaceStore::rows(const QString &dataSourceID) const
{
    const DataSource *dataSource = findDataSource(dataSourceID);
    if (!dataSource)
        return std::nullopt;
    return rows(dataSourceID, 0, dataSource->rowKeys.size());
}

QList<QJsonObject> NotionWorkspaceStore::rows(const QString &dataSourceID, qsizetype first,
                                              qsizetype count) const
{
    const DataSource *dataSource = findDataSource(dataSourceID);
    if (!dataSource || first < 0 || count <= 0)
        return {};
    // With 120 rows, first 100 and count 50 give end 120 and so the last 20 rows. A first beyond
    // the end makes end - first negative, hence the qMax below, and the loop adds nothing.
    const qsizetype end = qMin(dataSource->rowKeys.size(), first + count);
    QList<QJsonObject> result;
    result.reserve(qMax<qsizetype>(end - first, 0));
    for (qsizetype position = first; position < end; ++position)
        result.append(*page(dataSource->rowKeys.at(position)));
    return result;
}

std::optional<qsizetype> NotionWorkspaceStore::rowPosition(const QString &dataSourceID,
                                                           const QString &rowID) const
{
    const DataSource *dataSource = findDataSource(dataSourceID);
    if (!dataSource)
        return std::nullopt;
    const QString pageKey = normalizedID(rowID);
    const auto position = dataSource->rowPositions.constFind(pageKey);
    // The row id must be spelled as the page's stored id: the same id with dashes added or removed
    // passes the map lookup but is still reported absent.
    if (position == dataSource->rowPositions.constEnd() ||
        m_pages.value(pageKey).value(key("id")).toString() != rowID)
        return std::nullopt;
    return *position;
}

std::optional<QJsonObject> NotionWorkspaceStore::page(const QString &id) const
{
    const auto found = m_pages.constFind(normalizedID(id));
    if (found == m_pages.constEnd())
        return std::nullopt;
    // Only this copy is cut; m_pages keeps the full lists, which property returns.
    QJsonObject served = *found;
    QJsonObject properties = served.value(key("properties")).toObject();
    for (auto it = properties.begin(); it != properties.end(); ++it)
        it.value() = NotionPropertyValues::served(it.value().toObject());
    served.insert(key("properties"), properties);
    return served;
}

std::optional<QJsonObject> NotionWorkspaceStore::property(const QString &pageID,
                                                          const QString &propertyID) const
{
    const auto found = m_pages.constFind(normalizedID(pageID));
    if (found == m_pages.constEnd())
        return std::nullopt;
    // Both sides are decoded, so "%3A" and ":" name the same property. Derived ids contain no
    // percent sign once decoded, so decoding a plain one again leaves it as it is.
    const QString wanted = QUrl::fromPercentEncoding(propertyID.toUtf8());
    for (const QJsonValue &property : found->value(key("properties")).toObject()) {
        if (QUrl::fromPercentEncoding(property.toObject().value(key("id")).toString().toUtf8()) == wanted)
            return property.toObject();
    }
    return std::nullopt;
}

std::optional<QJsonObject> NotionWorkspaceStore::markdown(const QString &pageID) const
{
    const QString pageKey = normalizedID(pageID);
    if (!m_pages.contains(pageKey))
        return std::nullopt;
    // A page without saved text still answers, with empty text that is not truncated. The id comes
    // from the page, so the answer shows the stored spelling and not the requested one.
    QJsonObject text = m_markdown.value(
        pageKey,
        {{key("markdown"), QString()}, {key("truncated"), false}, {key("unknown_block_ids"), QJsonArray()}});
    text.insert(key("object"), key("page_markdown"));
    text.insert(key("id"), m_pages.value(pageKey).value(key("id")));
    return text;
}

void NotionWorkspaceStore::setMarkdown(const QString &pageID, const QString &markdown, bool truncated,
                                       const QStringList &unknownBlockIDs)
{
    m_markdown.insert(normalizedID(pageID),
                      {{key("markdown"), markdown},
                       {key("truncated"), truncated},
                       {key("unknown_block_ids"), QJsonArray::fromStringList(unknownBlockIDs)}});
}

// An absent result means success; a reply is the refusal to send. The edit is made on a copy, so a
// refused update leaves the page, its time and its editor as they were.
std::optional<NotionReply> NotionWorkspaceStore::update(const QString &pageID, const QJsonObject &properties)
{
    const QString pageKey = normalizedID(pageID);
    if (!m_pages.contains(pageKey))
        return notFound(pageID);
    QJsonObject page = m_pages.value(pageKey);
    // A standalone page has no entry in m_pageDataSource, so the key is empty and writeProperties
    // takes the title-only schema.
    if (const std::optional<NotionReply> refused =
            writeProperties(page, m_pageDataSource.value(pageKey), properties))
        return refused;
    page.insert(key("last_edited_time"), nextEditTime());
    page.insert(key("last_edited_by"), editor());
    m_pages.insert(pageKey, page);
    return std::nullopt;
}

// Creates the row in two steps: loadPage adds an empty one to the store, then the client's
// properties are written onto a copy that replaces it. They are not handed to loadPage, which
// would read them as short forms and prefix its errors with the fixture wording. createdPage is
// set only on success, to the page as a read would serve it.
std::optional<NotionReply> NotionWorkspaceStore::create(const QJsonObject &body, QJsonObject *createdPage)
{
    const QString dataSourceID = body.value(key("parent")).toObject().value(key("data_source_id")).toString();
    const QString dataSourceKey = normalizedID(dataSourceID);
    if (!m_dataSourceIndex.contains(dataSourceKey))
        return NotionReply::error(404, QStringLiteral("object_not_found"),
                                  QStringLiteral("Could not find data_source with ID: ") % dataSourceID %
                                      QLatin1Char('.'));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    if (!loadPage({{key("id"), id}, {key("last_edited_time"), nextEditTime()}}, dataSourceKey, &error))
        return NotionReply::validationError(error);
    const QString pageKey = normalizedID(id);
    QJsonObject page = m_pages.value(pageKey);
    if (const std::optional<NotionReply> refused =
            writeProperties(page, dataSourceKey, body.value(key("properties")).toObject())) {
        // Takes back the page and row entries loadPage stored. removeLast hits the right key
        // because the new row was appended in this call and nothing has been added after it.
        m_pages.remove(pageKey);
        m_pageDataSource.remove(pageKey);
        DataSource &dataSource = m_dataSources[m_dataSourceIndex.value(dataSourceKey)];
        dataSource.rowPositions.remove(pageKey);
        dataSource.rowKeys.removeLast();
        return refused;
    }
    // loadPage built the URL while the title was still empty.
    page.insert(key("url"), pageURL(titleOf(page.value(key("properties")).toObject()), id));
    m_pages.insert(pageKey, page);
    *createdPage = *this->page(id);
    return std::nullopt;
}

// Writes the named properties and leaves the others alone. The page's values and the schema are
// both copies until the loop has finished: if the first property adds a select option and the
// second is refused, neither the option nor the first value remains.
std::optional<NotionReply> NotionWorkspaceStore::writeProperties(QJsonObject &page,
                                                                 const QString &dataSourceKey,
                                                                 const QJsonObject &properties)
{
    QJsonObject current = page.value(key("properties")).toObject();
    QJsonObject schema;
    if (!dataSourceKey.isEmpty())
        schema = m_dataSources.at(m_dataSourceIndex.value(dataSourceKey))
                     .object.value(key("properties"))
                     .toObject();
    else
        schema = {{key("title"), QJsonObject{{key("id"), key("title")},
                                             {key("name"), key("title")},
                                             {key("type"), key("title")},
                                             {key("title"), QJsonObject()}}}};
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (!schema.contains(it.key()))
            return NotionReply::validationError(it.key() % QStringLiteral(" is not a property that exists."));
        QJsonObject entry = schema.value(it.key()).toObject();
        QString error;
        const std::optional<QJsonObject> value =
            NotionPropertyValues::stored(entry, it.value(), m_users, &error);
        if (!value)
            return NotionReply::validationError(error);
        // The call may have added an option to entry, which is itself a copy; putting it back
        // keeps the option for the save after the loop.
        schema.insert(it.key(), entry);
        current.insert(it.key(), *value);
    }
    // Without this test an empty key would yield index 0 and overwrite the schema of the first
    // data source.
    if (!dataSourceKey.isEmpty()) {
        QJsonObject &dataSource = m_dataSources[m_dataSourceIndex.value(dataSourceKey)].object;
        dataSource.insert(key("properties"), schema);
    }
    page.insert(key("properties"), current);
    return std::nullopt;
}

// Notion keeps edit times to the minute; the emulator moves a written page at least one minute past
// every time it has handed out, so that each write is visible to a conflict check.
QString NotionWorkspaceStore::nextEditTime()
{
    QDateTime now = QDateTime::currentDateTimeUtc();
    // With the last edit at 10:04, a write at 10:05:42 gets 10:05. A second one at 10:05:50 is
    // again cut to 10:05, which is not later, so it gets 10:06, ahead of the clock.
    now.setTime(QTime(now.time().hour(), now.time().minute()));
    m_lastEdit = now > m_lastEdit ? now : m_lastEdit.addSecs(60);
    return notionTime(m_lastEdit);
}

// A page names its editor by object type and id alone; the rest of the identity is left out.
QJsonObject NotionWorkspaceStore::editor() const
{
    return {{key("object"), key("user")}, {key("id"), signedInUser().value(key("id"))}};
}

} // namespace PelmTest
