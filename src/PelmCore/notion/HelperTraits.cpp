/*
 * Remembers, under a key made from the helper file itself, what its refusals showed. A run's
 * refusal is recorded by learn and read back by the two queries, all under one mutex. A changed
 * file gives another key, so older entries simply stop being found.
 */
#include "PelmCore/notion/HelperTraits.h"

#include <QDateTime>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace PelmCore {

QString HelperTraits::keyOf(const QString &path)
{
    // Links are resolved first, so two paths that lead to the same file share one key.
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty())
        return {};
    const QFileInfo target(resolved);
    return resolved + u'\n' + QString::number(target.size()) + u'\n' +
           QString::number(target.lastModified().toMSecsSinceEpoch());
}

void HelperTraits::learn(const QString &key, const HelperRefusal &refusal)
{
    // An empty key would lump all unreadable helpers together, so nothing is recorded under it.
    if (key.isEmpty())
        return;
    const std::lock_guard lock(m_mutex);
    switch (refusal.kind) {
    case HelperRefusal::Kind::unknownSubcommand:
        m_learnt[key].unknownSubcommands.insert(refusal.subcommand);
        break;
    case HelperRefusal::Kind::needsIntegrationToken:
        m_learnt[key].needsIntegrationToken = true;
        break;
    case HelperRefusal::Kind::rateLimited:
        // A passing state of the account, not a trait of the helper.
        break;
    }
}

bool HelperTraits::lacksSubcommand(const QString &key, const QString &name) const
{
    const std::lock_guard lock(m_mutex);
    // Looking up with constFind adds no entry; a helper not yet learnt of counts as lacking
    // nothing.
    const auto found = m_learnt.constFind(key);
    return found != m_learnt.cend() && found->unknownSubcommands.contains(name);
}

bool HelperTraits::needsIntegrationToken(const QString &key) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_learnt.constFind(key);
    return found != m_learnt.cend() && found->needsIntegrationToken;
}

} // namespace PelmCore
