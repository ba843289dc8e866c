// The widget yardstick of start-up: the text of the program's first window
// (FirstWindowText.h) shown by stock widgets, a QMenuBar with the same titles
// and a QLabel for each other run, in the same faces, after registering the
// same six bundled faces. What it costs is what Qt's own widgets cost for that
// text.
#include "FirstWindowText.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    for (const char* file : {"IBMPlexSans-Variable.ttf", "IBMPlexSans-Medium.ttf", "IBMPlexMono-Regular.ttf",
                             "IBMPlexMono-Medium.ttf", "IBMPlexMono-SemiBold.ttf", "ZenOldMincho-Regular.ttf"})
        QFontDatabase::addApplicationFont(QStringLiteral(TAVELO_FONT_DIR "/") + QLatin1StringView(file));
    QMainWindow window;
    auto* bar = new QMenuBar(&window);
    auto* content = new QWidget(&window);
    // Labels in two columns, so that every one of them is on screen.
    int placed = 0;
    for (const FirstWindowText::Run& run : FirstWindowText::runs) {
        QFont font;
        font.fromString(QLatin1StringView(run.font));
        if (run.inMenuBar) {
            // The titles take the menu bar's face; the underline marks their keys.
            font.setUnderline(false);
            bar->setFont(font);
            continue;
        }
        auto* label = new QLabel(QString::fromUtf16(run.text), content);
        label->setFont(font);
        label->move(12 + placed / 20 * 250, 6 + placed % 20 * 22);
        ++placed;
    }
    for (const char16_t* title : FirstWindowText::menuTitles)
        bar->addMenu(QString::fromUtf16(title));
    window.setMenuBar(bar);
    window.setCentralWidget(content);
    window.resize(517, 498);
    window.show();
    return app.exec();
}
