// The yardstick of start-up: a Qt Widgets program that shows one empty window
// of the workspace window's size, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(464, 290);
    window.show();
    return app.exec();
}
