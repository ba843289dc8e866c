// The text yardstick of start-up: a Qt Widgets program that registers the six
// faces the program bundles and shows one window drawing the text of the
// program's first window: the same strings in the same fonts
// (FirstWindowText.h). What it costs is the cost of that text; what the
// program costs beyond it is its own.
#include "FirstWindowText.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QWidget>

namespace {

class TextWindow final : public QWidget {
public:
    TextWindow()
    {
        for (const char* file : {"IBMPlexSans-Variable.ttf", "IBMPlexSans-Medium.ttf", "IBMPlexMono-Regular.ttf",
                                 "IBMPlexMono-Medium.ttf", "IBMPlexMono-SemiBold.ttf", "ZenOldMincho-Regular.ttf"})
            QFontDatabase::addApplicationFont(QStringLiteral(TAVELO_FONT_DIR "/") + QLatin1StringView(file));
        resize(517, 498);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(250, 247, 240));
        painter.setPen(QColor(25, 23, 19));
        int y = 14;
        for (const FirstWindowText::Run& run : FirstWindowText::runs) {
            QFont font;
            font.fromString(QLatin1StringView(run.font));
            painter.setFont(font);
            painter.drawText(QPoint(12, y), QString::fromUtf16(run.text));
            y += 14;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TextWindow window;
    window.show();
    return app.exec();
}
