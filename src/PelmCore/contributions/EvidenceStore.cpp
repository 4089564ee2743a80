/*
 * Keeps the evidence settings and the last snapshot as JSON files in one root folder. A read
 * passes a link test, a size limit, the strict JSON reader and the type's own fromJson, in that
 * order. For settings there are two ways in: read() answers a failure with defaults, while
 * readChecked() reports what is wrong and gives defaults only for a missing file. Saving repeats
 * the link test before it makes the folder and writes the file.
 */
#include "PelmCore/contributions/EvidenceStore.h"

#include "PelmCore/contributions/ContributionMessages.h"
#include "PelmCore/foundation/BoundedFile.h"
#include "PelmCore/foundation/FileError.h"
#include "PelmCore/foundation/SecureFile.h"
#include "PelmCore/json/JsonReader.h"
#include "PelmCore/json/JsonWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cctype>
#include <utility>

namespace PelmCore {

namespace {

const QString settingsName = QStringLiteral("settings.json");
const QString snapshotName = QStringLiteral("snapshot.json");

// Takes an optional text so that a failed file read and a refused text both end as an absent
// value.
std::optional<QJsonValue> readJson(const std::optional<QByteArray> &text)
{
    std::optional<JsonReader::Result> json = text ? JsonReader::read(*text) : std::nullopt;
    if (!json)
        return std::nullopt;
    return json->value;
}

using SettingsError = EvidenceStore::SettingsError;

// Maps a failed file read to the store's own error kind and message; a folder in place of the file
// counts as not regular.
SettingsError unusable(const QString &path, const BoundedFile::Error &error)
{
    using Kind = BoundedFile::Error::Kind;
    switch (error.kind) {
    case Kind::link:
        return {SettingsError::Kind::linked, ContributionMessages::settingsLinked(path)};
    case Kind::folder:
    case Kind::notRegular:
        return {SettingsError::Kind::notRegular, ContributionMessages::settingsNotRegular(path)};
    case Kind::tooLarge:
        return {SettingsError::Kind::tooLarge,
                ContributionMessages::settingsTooLarge(path, EvidenceStore::largestSettingsFile)};
    // A missing file is answered by readChecked() before it gets here, so this case only completes
    // the switch.
    case Kind::missing:
    case Kind::unreadable:
        break;
    }
    return {SettingsError::Kind::unreadable,
            ContributionMessages::settingsUnreadable(path, error.systemDescription())};
}

// Whether JSON whose parser stopped at `offset` was merely cut short: the fault lies at its very
// end, or the end is the start of a word JSON knows (Qt stops one byte into a cut "tr").
bool cutShort(const QByteArray &content, qsizetype offset)
{
    // The parser ran out of text, as with an object that is never closed.
    if (offset >= content.size())
        return true;
    qsizetype start = content.size();
    // The cast matters: std::islower is undefined for a negative char, which a byte of non-ASCII
    // text can be.
    while (start > 0 && std::islower(static_cast<unsigned char>(content.at(start - 1))))
        --start;
    const QByteArray tail = content.mid(start);
    // A fault before the last word was there whether or not the text was cut.
    if (tail.isEmpty() || offset < start)
        return false;
    // For {"a":tr the size is 7, the tail "tr" starts at 5 and the parser stops at 6, so "true"
    // matches and the text counts as cut. A complete "true" does not, since the word must be
    // longer than the tail.
    for (const QByteArrayView word : {"true", "false", "null"}) {
        if (word.size() > tail.size() && word.startsWith(tail))
            return true;
    }
    return false;
}

// What is wrong with a text the strict reader refused, in the words of Qt's own parser where it
// finds the fault too. A fault found only at the end of the text is a text cut short.
SettingsError notJSON(const QString &path, const QByteArray &text)
{
    const QByteArray content = text.trimmed();
    if (content.isEmpty())
        return {SettingsError::Kind::empty, ContributionMessages::settingsEmpty(path)};
    QJsonParseError error;
    QJsonDocument::fromJson(text, &error);
    // Qt accepts what the strict reader refused, so there is no reason or offset to quote.
    if (error.error == QJsonParseError::NoError)
        return {SettingsError::Kind::notJSON, ContributionMessages::settingsNotJSON(path, QString(), 0)};
    // Qt counts from the start of the untrimmed text, so the leading white space is subtracted:
    // with two spaces in front, offset 8 becomes 6 in the content.
    if (cutShort(content, error.offset - text.indexOf(content)))
        return {SettingsError::Kind::truncated, ContributionMessages::settingsTruncated(path)};
    // The offset stays as Qt gave it, so it points into the file as it is on disk.
    return {SettingsError::Kind::notJSON,
            ContributionMessages::settingsNotJSON(path, error.errorString(), error.offset)};
}

} // namespace

EvidenceStore::EvidenceStore(QString root)
    : m_root(std::move(root))
{}

bool EvidenceStore::linked() const
{
    // Looked up afresh at each call, so a folder replaced by a link after construction is still
    // noticed.
    return SecureFile::linkWithin(QFileInfo(m_root).path(), m_root);
}

EvidenceSettings EvidenceStore::read() const
{
    // Whatever fails on the way ends in default settings, which carry a new device id each time.
    // Use readChecked() where a damaged file must be told from one never saved.
    return settingsFrom(settingsText());
}

Result<EvidenceSettings, EvidenceStore::SettingsError> EvidenceStore::readChecked() const
{
    const QString path = QDir(m_root).filePath(settingsName);
    // Tested before the file is opened, since the link may be in the folder rather than the file.
    if (linked())
        return SettingsError{SettingsError::Kind::linked, ContributionMessages::settingsLinked(path)};
    const Result<QByteArray, BoundedFile::Error> bytes = BoundedFile::read(path, largestSettingsFile);
    if (!bytes) {
        // A Mac whose settings were never saved has none: nothing is wrong.
        if (bytes.error().kind == BoundedFile::Error::Kind::missing)
            return EvidenceSettings();
        return unusable(path, bytes.error());
    }
    const std::optional<JsonReader::Result> json = JsonReader::read(*bytes);
    if (!json)
        return notJSON(path, *bytes);
    // Filled by fromJson with the field at fault, and then made part of the message.
    QString reason;
    std::optional<EvidenceSettings> settings = EvidenceSettings::fromJson(json->value, &reason);
    if (!settings)
        return SettingsError{SettingsError::Kind::notSettings,
                             ContributionMessages::settingsNotSettings(path, reason)};
    return std::move(*settings);
}

std::optional<QByteArray> EvidenceStore::settingsText() const
{
    if (linked())
        return std::nullopt;
    Result<QByteArray, BoundedFile::Error> bytes =
        BoundedFile::read(QDir(m_root).filePath(settingsName), largestSettingsFile);
    // The kind of failure is dropped here; an absent text is all that settingsFrom() needs.
    if (!bytes)
        return std::nullopt;
    return std::move(bytes).value();
}

EvidenceSettings EvidenceStore::settingsFrom(const std::optional<QByteArray> &text)
{
    // Works on a text already in hand, so the file need not be read again to get the settings from
    // it.
    const std::optional<QJsonValue> json = readJson(text);
    std::optional<EvidenceSettings> settings = json ? EvidenceSettings::fromJson(*json) : std::nullopt;
    return settings ? *settings : EvidenceSettings();
}

EvidenceSnapshot EvidenceStore::snapshot() const
{
    std::optional<EvidenceSnapshot> snapshot;
    // A linked folder, an unreadable file and a snapshot with one bad row all leave the result
    // absent and share the fallback below.
    if (!linked()) {
        Result<QByteArray, BoundedFile::Error> bytes =
            BoundedFile::read(QDir(m_root).filePath(snapshotName), largestSnapshotFile);
        const std::optional<QJsonValue> json =
            bytes ? readJson(std::move(bytes).value()) : std::optional<QJsonValue>();
        snapshot = json ? EvidenceSnapshot::fromJson(*json) : std::nullopt;
    }
    if (snapshot)
        return *snapshot;
    // This constructor stamps the current time, so two calls without a usable file differ in
    // checkedAt.
    return EvidenceSnapshot({}, {}, ContributionMessages::notSynced());
}

std::optional<EvidenceStore::WriteError> EvidenceStore::save(const EvidenceSettings &settings) const
{
    // Settings are stored without asking valid(), so a state with no partner chosen yet can be
    // saved.
    return write(settings.toJson(), settingsName);
}

std::optional<EvidenceStore::WriteError> EvidenceStore::write(const QJsonObject &value,
                                                              const QString &name) const
{
    const QString path = QDir(m_root).filePath(name);
    // The folders are looked at before any is made, so none is made through a link.
    if (linked())
        return WriteError{FileError::noPermission(path).message};
    // Made on demand, as the first save may come before the folder exists.
    if (!SecureFile::ensureFolder(m_root))
        return WriteError{ContributionMessages::folderNotCreated(m_root)};

    switch (SecureFile::write(path, JsonWriter::write(value))) {
    case SecureFile::Result::Written:
        return std::nullopt;
    case SecureFile::Result::LinkRefused:
        // A link met during the write itself gives the same message as one found by the test
        // above.
        return WriteError{FileError::noPermission(path).message};
    case SecureFile::Result::Failed:
        break;
    }
    return WriteError{FileError::notSaved(path).message};
}

} // namespace PelmCore
