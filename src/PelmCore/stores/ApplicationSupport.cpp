#include "PelmCore/stores/ApplicationSupport.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/platform/AppBundle.h"

#include <QStandardPaths>

namespace PelmCore::ApplicationSupport {

QString folder()
{
    const QString identifier = AppBundle::main().identifier().value_or(Brand::current().bundleIdentifier);
    // The generic data location is $XDG_DATA_HOME (or ~/.local/share) on Linux and
    // ~/Library/Application Support on macOS.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           identifier;
}

} // namespace PelmCore::ApplicationSupport
