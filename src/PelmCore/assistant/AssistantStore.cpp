#include "PelmCore/assistant/AssistantStore.h"

#include "PelmCore/assistant/AssistantLog.h"
#include "PelmCore/foundation/BoundedFile.h"
#include "PelmCore/foundation/SecureFile.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace PelmCore {

AssistantStore::AssistantStore(QString folder)
    : m_folder(std::move(folder))
{}

QString AssistantStore::path() const
{
    return QDir(m_folder).filePath(u"AssistantHistory.json"_s);
}

std::optional<AssistantHistory> AssistantStore::load() const
{
    // A link in place of the file is refused by the read itself.
    const Result<QByteArray, BoundedFile::Error> bytes = BoundedFile::read(path(), largestFile);
    if (!bytes)
        return std::nullopt;
    return AssistantHistory::fromJson(*bytes);
}

void AssistantStore::save(const AssistantHistory &history) const
{
    if (SecureFile::isLink(path()))
        return;
    const QByteArray bytes = history.toJson();
    // An existing folder keeps its permissions; the write makes the file 0600 from its creation.
    SecureFile::ensureFolder(m_folder);
    // The conversation on screen stays whole; only the next start finds the older history.
    switch (SecureFile::write(path(), bytes)) {
    case SecureFile::Result::Written:
        break;
    case SecureFile::Result::LinkRefused:
        qCWarning(assistantLog) << "History not saved: a link stands where the file belongs";
        break;
    case SecureFile::Result::Failed:
        qCWarning(assistantLog) << "History not saved: the file could not be written";
        break;
    }
}

void AssistantStore::clear() const
{
    // unlink removes a link itself, never what it points to.
    ::unlink(QFile::encodeName(path()).constData());
}

} // namespace PelmCore
