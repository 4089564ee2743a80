#include "PelmCore/contributions/EvidenceStore.h"

#include "PelmCore/contributions/ContributionMessages.h"
#include "PelmCore/foundation/SecureFile.h"
#include "PelmCore/json/JsonReader.h"
#include "PelmCore/json/JsonWriter.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <utility>

namespace PelmCore {

namespace {

const QString settingsName = QStringLiteral("settings.json");
const QString snapshotName = QStringLiteral("snapshot.json");

std::optional<QByteArray> readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QJsonValue> readJson(const std::optional<QByteArray> &text)
{
    std::optional<JsonReader::Result> json = text ? JsonReader::read(*text) : std::nullopt;
    if (!json)
        return std::nullopt;
    return json->value;
}

} // namespace

EvidenceStore::EvidenceStore(QString root)
    : m_root(std::move(root))
{}

EvidenceSettings EvidenceStore::read() const
{
    return settingsFrom(settingsText());
}

std::optional<QByteArray> EvidenceStore::settingsText() const
{
    return readText(QDir(m_root).filePath(settingsName));
}

EvidenceSettings EvidenceStore::settingsFrom(const std::optional<QByteArray> &text)
{
    const std::optional<QJsonValue> json = readJson(text);
    std::optional<EvidenceSettings> settings = json ? EvidenceSettings::fromJson(*json) : std::nullopt;
    return settings ? *settings : EvidenceSettings();
}

EvidenceSnapshot EvidenceStore::snapshot() const
{
    const std::optional<QJsonValue> json = readJson(readText(QDir(m_root).filePath(snapshotName)));
    std::optional<EvidenceSnapshot> snapshot = json ? EvidenceSnapshot::fromJson(*json) : std::nullopt;
    if (snapshot)
        return *snapshot;
    return EvidenceSnapshot({}, {}, ContributionMessages::notSynced());
}

std::optional<EvidenceStore::WriteError> EvidenceStore::save(const EvidenceSettings &settings) const
{
    return write(settings.toJson(), settingsName);
}

std::optional<EvidenceStore::WriteError> EvidenceStore::write(const QJsonObject &value,
                                                              const QString &name) const
{
    if (!SecureFile::ensureFolder(m_root))
        return WriteError{ContributionMessages::folderNotCreated(m_root)};

    const QString path = QDir(m_root).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return WriteError{file.errorString()};
    const QByteArray bytes = JsonWriter::write(value);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return WriteError{file.errorString()};

    QFile written(path);
    if (!written.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return WriteError{written.errorString()};
    return std::nullopt;
}

} // namespace PelmCore
