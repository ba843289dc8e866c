// The text yardstick of start-up: a Qt Widgets program that registers the six
// faces the program bundles and shows one window of the workspace window's
// size drawing the strings of its first window, in those faces and the
// system face at their sizes. What it costs is the cost of text; what the
// program costs beyond it is its own.
#include <QApplication>
#include <QDir>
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
        struct Line {
            const char* family;
            double points;
            int weight;
            const char* text;
        };
        static const Line lines[] = {
            {"IBM Plex Sans", 9, 500, "PALETTE"},
            {"IBM Plex Sans", 12.5, 400, "Untitled Palette"},
            {"IBM Plex Sans", 9, 500, "FORMAT"},
            {"IBM Plex Mono", 12, 500, "HEX"},
            {"IBM Plex Sans", 9, 500, "SPACE"},
            {"IBM Plex Sans", 12.5, 400, "sRGB"},
            {"IBM Plex Sans", 9, 500, "STEPS"},
            {"IBM Plex Mono", 12, 600, "5"},
            {"Zen Old Mincho", 22, 400, "Tavelo"},
            {"IBM Plex Sans", 13, 400, "Pick a colour, paste one, or drop a picture here"},
            {"IBM Plex Mono", 11, 400, "#3A7BD5  rgb(58 123 213)"},
            {"", 10, 400, "Add Colour   Pick   Paste"},
        };
        int y = 24;
        for (const Line& line : lines) {
            QFont font = *line.family ? QFont(QLatin1StringView(line.family)) : QFont();
            font.setPointSizeF(line.points);
            font.setWeight(QFont::Weight(line.weight));
            painter.setFont(font);
            painter.drawText(QPoint(18, y), QLatin1StringView(line.text));
            y += 36;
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
