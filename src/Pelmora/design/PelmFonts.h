#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace PelmCore {
class AppBundle;
}

namespace Pelmora {

// Registration of the brand's and the built-in font files with the process's font database, and
// the faces they brought, found by PostScript name.
class PelmFonts final {
public:
    PelmFonts() = delete;

    // A registered face as Qt's font database knows it.
    struct Face {
        QString family;
        QString styleName;
    };

    // Registers the font files of the running bundle once per process, before any window exists;
    // later calls register nothing. Returns the files it tried, in order.
    static QStringList registerFonts();
    static QStringList registerFonts(const PelmCore::AppBundle &bundle);

    // The files registration takes from `bundle`: the brand's TrueType and OpenType files directly
    // in Brand/Fonts of the resource folder (in listing order), then each built-in face found.
    static QStringList fontFiles(const PelmCore::AppBundle &bundle);

    // The registered face whose PostScript name is `postScriptName`.
    static std::optional<Face> face(const QString &postScriptName);
};

} // namespace Pelmora
