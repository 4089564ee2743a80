#pragma once

#include "PelmCore/platform/AppBundle.h"
#include "Pelmora/design/PelmFonts.h"

#include <QApplication>
#include <QString>

// The widget application of a bench that lays views out: made on first use, on the offscreen
// platform, with the brand's faces registered so text measures as in the app. Never destroyed, so
// no bench pays for tearing down the font database.
namespace PelmBench {

inline QApplication &widgetApplication()
{
    static int argc = 1;
    static char name[] = "pelm_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto *created = new QApplication(argc, argv);
        Pelmora::PelmFonts::registerFonts(PelmCore::AppBundle(QStringLiteral(PELM_BENCH_BUNDLE_DIR)));
        return created;
    }();
    return *app;
}

} // namespace PelmBench
