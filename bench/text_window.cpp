// The text yardstick of start-up: a Qt Widgets program that registers the six
// faces the program bundles and shows one window of the workspace window's
// size drawing the text of the program's first window: the same strings in
// the same fonts, as first_window_text prints them. What it costs is the cost
// of that text; what the program costs beyond it is its own.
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
        struct Run {
            const char* font; // QFont::toString()
            const char16_t* text;
        };
        // What the first window draws with an empty library, in the order it draws it.
        static const Run runs[] = {
            {"Sans Serif,8.25,-1,5,600,0,0,0,0,0,0,0,0,0,0,1", u"\u21E5"},
            {"Zen Old Mincho,9,-1,5,500,0,0,0,0,0,0,0,0,0,0,1", u"\u5370"},
            {"IBM Plex Mono,7.5,-1,5,400,0,0,0,0,0,0,1,2,0,0,1", u"PALETTE "},
            {"Sans Serif,11.25,-1,5,600,0,0,0,0,0,0,1,2,0,0,1", u"\u2304"},
            {"IBM Plex Mono,6.75,-1,5,400,0,0,0,0,0,0,1,1.79688,0,0,1", u"PALETTE"},
            {"IBM Plex Sans,9.375,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Untitled Palette"},
            {"IBM Plex Mono,6.75,-1,5,400,0,0,0,0,0,0,1,1.79688,0,0,1", u"FORMAT"},
            {"IBM Plex Sans,9.375,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"CSS HEX"},
            {"IBM Plex Mono,7.5,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"#"},
            {"IBM Plex Mono,7.125,-1,5,400,0,0,0,0,0,0,1,1.29688,0,0,1", u"0"},
            {"Zen Old Mincho,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"\u201CColour is the keyboard, the eyes are the hammers, the soul is the"},
            {"Zen Old Mincho,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"piano with many strings.\u201D"},
            {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"\u301C"},
            {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Wassily Kandinsky"},
            {"IBM Plex Mono,6.375,-1,5,400,0,0,0,0,0,0,1,1.29688,0,0,1", u"START FROM"},
            {"IBM Plex Sans,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Sample from screen"},
            {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Pick as many as you like"},
            {"Sans Serif,8.25,-1,5,500,0,0,0,0,0,0,1,1,0,0,1", u"Ctrl+Alt+P"},
            {"Sans Serif,7.875,-1,5,500,0,0,0,0,0,0,0,0,0,0,1", u"Shift-click"},
            {"IBM Plex Sans,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Type or paste values"},
            {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Hex, rgb(), oklch() \u2014 one per line"},
            {"IBM Plex Sans,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Extract from an image"},
            {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Drop a file anywhere, or choose one"},
            {"IBM Plex Sans,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Open from the Library"},
            {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"0 palettes across 1 location"},
            {"IBM Plex Mono,7.5,-1,5,400,0,0,0,0,0,0,1,1.39063,0,0,1", u"PALETTE \u00B7 0 COLOURS"},
            {"Sans Serif,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Tavelo"},
            {"Sans Serif,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"File"},
            {"Sans Serif,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Edit"},
            {"Sans Serif,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"View"},
            {"Sans Serif,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Palette"},
            {"Sans Serif,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Colour"},
            {"Sans Serif,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Library"},
            {"Sans Serif,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Contrast"},
            {"Sans Serif,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"Bench"},
        };
        int y = 14;
        for (const Run& run : runs) {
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
