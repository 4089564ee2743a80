#pragma once

#include "PelmCore/brand/Brand.h"
#include "PelmCore/stores/SecureStore.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/TokenField.h"
#include "Pelmora/settings/WorkspaceSetupView.h"
#include "SetupSheetFixture.h"
#include "support/KeyringSession.h"

#include <QDirIterator>
#include <QFile>

#include <memory>

// The connection sheet on the system keychain, in a process whose session is the test's own.
namespace PelmTest::KeychainSheet {

using namespace Qt::StringLiterals;
using namespace PelmTest::SetupSheet;

// Runs the process on the folders of `root` (and the bus at `busAddress`) from here on: the
// keychain connects to the session bus once, at its first use.
inline void useIsolatedSession(const QString &root, const QString &busAddress)
{
    const QProcessEnvironment environment = isolatedEnvironment(root);
    for (const QString &name :
         {u"HOME"_s, u"XDG_DATA_HOME"_s, u"XDG_CONFIG_HOME"_s, u"XDG_CACHE_HOME"_s, u"XDG_RUNTIME_DIR"_s})
        qputenv(name.toUtf8().constData(), environment.value(name).toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8());
}

// Every file under `root` whose bytes hold `text`.
inline QStringList filesHolding(const QString &root, const QByteArray &text)
{
    QStringList found;
    QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found.append(file.fileName());
    }
    return found;
}

inline std::unique_ptr<Pelmora::WorkspaceSetupView> sheetOnTheSystemKeychain(Fixture &fixture)
{
    Pelmora::WorkspaceSetupView::Services services = fixture.services();
    services.secrets = PelmCore::SecureStore();
    auto sheet = std::make_unique<Pelmora::WorkspaceSetupView>(*fixture.model, std::move(services));
    sheet->show();
    return sheet;
}

inline void saveToken(Pelmora::WorkspaceSetupView &sheet, const QString &token)
{
    sheet.findChild<Pelmora::TokenField *>(u"notion-token"_s)->setText(token);
    sheet.findChild<Pelmora::PelmButton *>(u"save-token"_s)->click();
}

} // namespace PelmTest::KeychainSheet
