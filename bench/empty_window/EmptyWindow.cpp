// An empty Qt Widgets window at the application's default size: what the start-up bench
// (cold_start.cpp) measures the application's start against.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty"));
    window.resize(1320, 850);
    window.show();
    return application.exec();
}
