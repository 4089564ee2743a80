#include "Brand.h"
#include "BrandLoader.h"
#include "PelmFonts.h"

#include <QApplication>
#include <QMainWindow>

namespace {

// The exit status of a build whose brand file is present but unusable (EX_CONFIG).
constexpr int invalidBrandStatus = 78;

} // namespace

int main(int argc, char **argv)
{
    // The brand comes first, before any application object or display connection exists.
    if (!Pelmora::BrandLoader::load())
        return invalidBrandStatus;

    QApplication application(argc, argv);
    Pelmora::PelmFonts::registerFonts();
    QMainWindow window;
    window.setWindowTitle(PelmCore::Brand::current().appName);
    window.resize(1200, 800);
    window.show();
    return application.exec();
}
