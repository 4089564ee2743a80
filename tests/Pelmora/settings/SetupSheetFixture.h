#pragma once

#include "PelmCore/records/NotionIdentity.h"
#include "PelmCore/stores/AppSecrets.h"
#include "PelmCore/stores/SecureStore.h"
#include "PelmCore/stores/WorkspaceBindingStore.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/settings/WorkspaceSetupView.h"
#include "support/FakeNotionTransport.h"
#include "support/MemorySecretBackend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// A connection sheet over a model on a fake transport, an in-memory keychain and a binding folder
// of its own; the sheet's loads go to a fake of their own, as its own service's would.
namespace PelmTest::SetupSheet {

inline QStringList searchArguments()
{
    return {QStringLiteral("api"), QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("v1/search")};
}

// Notion ids for fixtures: the data source's and its database's, by number.
inline QString sourceID(int number)
{
    return QStringLiteral("2d000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0'));
}
inline QString databaseID(int number)
{
    return QStringLiteral("3e000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0'));
}

// A search answer listing data sources titled as given, numbered from 1.
inline QByteArray searchAnswer(const QStringList &titles)
{
    QJsonArray results;
    for (qsizetype index = 0; index < titles.size(); ++index) {
        const int number = int(index) + 1;
        results.append(QJsonObject{
            {QStringLiteral("object"), QStringLiteral("data_source")},
            {QStringLiteral("id"), sourceID(number)},
            {QStringLiteral("title"),
             QJsonArray{QJsonObject{{QStringLiteral("plain_text"), titles.at(index)}}}},
            {QStringLiteral("parent"), QJsonObject{{QStringLiteral("type"), QStringLiteral("database_id")},
                                                   {QStringLiteral("database_id"), databaseID(number)}}},
        });
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("object"), QStringLiteral("list")},
                                     {QStringLiteral("results"), results}})
        .toJson(QJsonDocument::Compact);
}

inline PelmCore::NotionIdentity person()
{
    return *PelmCore::NotionIdentity::fromID(u"1c000000-0000-4000-8000-000000000001", QStringLiteral("Alex"));
}

struct Fixture {
    QTemporaryDir folder;
    std::shared_ptr<FakeNotionTransport> modelTransport = std::make_shared<FakeNotionTransport>();
    std::shared_ptr<FakeNotionTransport> sheetTransport = std::make_shared<FakeNotionTransport>();
    std::shared_ptr<MemorySecretBackend> secrets = std::make_shared<MemorySecretBackend>();
    QList<QUrl> opened;
    std::unique_ptr<Pelmora::WorkspaceModel> model;
    // The credentials each of the sheet's loads was made with.
    QList<std::optional<QString>> loadTokens;

    Fixture() { remakeModel(PelmCore::NotionService(modelTransport, false)); }

    // A model of `service`, started with `arguments` ("--demo"), whose sign-in finds no helper.
    void remakeModel(PelmCore::NotionService service, const QStringList &arguments = {})
    {
        model = std::make_unique<Pelmora::WorkspaceModel>(
            std::move(service), folder.filePath(QStringLiteral("cache")), arguments);
        Pelmora::ConnectionManager::Connector connector;
        connector.helperCandidates = {folder.filePath(QStringLiteral("missing/ntn"))};
        connector.secrets = PelmCore::SecureStore(secrets);
        connector.openURL = [this](const QUrl &url) { opened.append(url); };
        model->connection().setConnector(std::move(connector));
    }

    PelmCore::WorkspaceBindingStore bindings() const
    {
        return PelmCore::WorkspaceBindingStore(folder.filePath(QStringLiteral("support")));
    }

    Pelmora::WorkspaceSetupView::Services services()
    {
        return {
            .secrets = PelmCore::SecureStore(secrets),
            .bindings = bindings(),
            .makeService =
                [this](const PelmCore::SecureStore &store) {
                    loadTokens.append(PelmCore::AppSecrets::notionToken(store));
                    return PelmCore::NotionService(sheetTransport, false);
                },
        };
    }

    std::unique_ptr<Pelmora::WorkspaceSetupView> makeSheet()
    {
        return std::make_unique<Pelmora::WorkspaceSetupView>(*model, services());
    }
};

template <typename T = QWidget>
T *child(const QWidget &sheet, const QString &name)
{
    return sheet.findChild<T *>(name);
}

inline QString text(const QWidget &sheet, const QString &name)
{
    const auto *label = child<Pelmora::PelmLabel>(sheet, name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// Shown here means the sheet would show it on screen.
inline bool shown(const QWidget &sheet, const QString &name)
{
    const QWidget *widget = child(sheet, name);
    return widget && widget->isVisibleTo(&sheet);
}

} // namespace PelmTest::SetupSheet
