#pragma once

#include "PelmCore/assistant/AIConfiguration.h"
#include "PelmCore/assistant/AssistantStore.h"
#include "PelmCore/stores/AppSecrets.h"
#include "PelmCore/stores/SecureStore.h"
#include "Pelmora/assistant/AssistantModel.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/MemorySecretBackend.h"
#include "support/ScriptedModelServer.h"
#include "support/TaskWaiter.h"
#include "support/UserFolders.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The assistant over a workspace, talking to a scripted model server, with its history file and
// settings in a temporary folder and its keys in memory.
namespace PelmTest::AssistantFixture {

using namespace PelmCore;
using namespace Pelmora;
using namespace Qt::StringLiterals;

// Each line as "role: text".
inline QStringList lines(const AssistantModel &assistant)
{
    QStringList shown;
    for (const AssistantMessage &message : assistant.messages())
        shown.append(AssistantMessage::rawValue(message.role) + u": "_s + message.text);
    return shown;
}

// Each turn's kind, with the number of calls of an assistant turn that asked for tools.
inline QStringList turnKinds(const QList<AITurn> &turns)
{
    static const QStringList kinds{u"user"_s, u"assistant"_s, u"tool"_s};
    QStringList found;
    for (const AITurn &turn : turns) {
        QString kind = kinds.at(int(turn.kind));
        if (!turn.toolCalls.isEmpty())
            kind += u"+%1"_s.arg(turn.toolCalls.size());
        found.append(kind);
    }
    return found;
}

class AssistantTest : public QObject {
protected:
    void setUpFolders()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        keepUserFoldersIn(*m_folder);
        // The settings of this test's own folder: QtTest's test mode would otherwise share one
        // file between every run of the tests at the same time.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder->filePath(u"config"_s));
        QCoreApplication::setOrganizationName(u"com.example.assistant-tests"_s);
        QCoreApplication::setApplicationName(u"com.example.assistant-tests"_s);
        QSettings().clear();
        m_server = std::make_unique<ScriptedModelServer>();
        m_secrets = std::make_shared<MemorySecretBackend>();
        useProvider(AIProvider::openAI, u"sk-test"_s);
    }
    void tearDownFolders()
    {
        m_server.reset();
        QSettings().clear();
    }

    // The provider at the scripted server, with `key` stored for it (none: no key).
    void useProvider(AIProvider provider, const std::optional<QString> &key)
    {
        AIConfiguration{provider, u"model-x"_s, m_server->base(), 2500}.save();
        if (key)
            (void)AppSecrets::saveAIKey(SecureStore(m_secrets), *key, provider.rawValue());
    }

    AssistantStore store() const { return AssistantStore(m_folder->filePath(u"data/assistant"_s)); }

    std::unique_ptr<WorkspaceModel> previewWorkspace() const
    {
        auto workspace = std::make_unique<WorkspaceModel>(
            NotionService(std::nullopt), m_folder->filePath(u"cache"_s), QStringList{u"--demo"_s});
        awaitTask(finished(workspace->refresh()));
        return workspace;
    }

    // An assistant whose stored conversation is in place.
    std::unique_ptr<AssistantModel> makeAssistant(WorkspaceModel &workspace)
    {
        auto assistant =
            std::make_unique<AssistantModel>(workspace, m_network, SecureStore(m_secrets), store());
        if (!QTest::qWaitFor([&assistant] { return !assistant->restoring(); }, 10000))
            qWarning("The assistant did not restore its conversation.");
        return assistant;
    }

    // Asks and waits until the run has ended; false when it did not.
    static bool ask(AssistantModel &assistant, const QString &question)
    {
        assistant.send(question);
        return QTest::qWaitFor([&assistant] { return !assistant.busy(); }, 20000);
    }

    // Waits until the history file holds what the assistant last asked to write.
    static bool settled(AssistantModel &assistant)
    {
        return QTest::qWaitFor([&assistant] { return assistant.historyFile().idle(); }, 10000);
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ScriptedModelServer> m_server;
    std::shared_ptr<MemorySecretBackend> m_secrets;
    QNetworkAccessManager m_network;
};

} // namespace PelmTest::AssistantFixture
