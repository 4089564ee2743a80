// An empty Qt Widgets window at the application's default size: what the start-up bench
// (cold_start.cpp) measures the application's start against. With `--label` the window shows one
// line of text, so the font database is set up before its first paint, as any window with text
// must.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty"));
    window.resize(1320, 850);
    if (QApplication::arguments().contains(QStringLiteral("--label")))
        (new QLabel(QStringLiteral("A line of text"), &window))->move(20, 20);
    window.show();
    return application.exec();
}
