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
            {"IBM Plex Mono,6.75,-1,5,400,0,0,0,0,0,0,1,1.79688,0,0,32769", u"PALETTE"},
            {"IBM Plex Sans,9.375,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Untitled Palette"},
            {"IBM Plex Mono,6.75,-1,5,400,0,0,0,0,0,0,1,1.79688,0,0,32769", u"FORMAT"},
            {"IBM Plex Sans,9.375,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"CSS HEX"},
            {"IBM Plex Mono,7.5,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"#"},
            {"IBM Plex Mono,7.125,-1,5,400,0,0,0,0,0,0,1,1.29688,0,0,32769", u"0"},
            {"Zen Old Mincho,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"\u201CColour is the keyboard, the eyes are the hammers, the soul is the"},
            {"Zen Old Mincho,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"piano with many strings.\u201D"},
            {"WenQuanYi Micro Hei,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"\uFF5E"},
            {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Wassily Kandinsky"},
            {"IBM Plex Mono,6.375,-1,5,400,0,0,0,0,0,0,1,1.29688,0,0,32769", u"START FROM"},
            {"IBM Plex Sans,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Sample from screen"},
            {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Pick as many as you like"},
            {"Sans Serif,8.25,-1,5,500,0,0,0,0,0,0,1,1,0,0,1", u"Ctrl+Alt+P"},
            {"Sans Serif,7.875,-1,5,500,0,0,0,0,0,0,0,0,0,0,1", u"Shift-click"},
            {"IBM Plex Sans,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Type or paste values"},
            {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Hex, rgb(), oklch() \u2014 one per line"},
            {"IBM Plex Sans,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Extract from an image"},
            {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Drop a file anywhere, or choose one"},
            {"IBM Plex Sans,9.75,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"Open from the Library"},
            {"IBM Plex Sans,8.25,-1,5,400,0,0,0,0,0,0,0,0,0,0,32769", u"0 palettes across 1 location"},
            {"IBM Plex Mono,7.5,-1,5,400,0,0,0,0,0,0,1,1.39063,0,0,32769", u"PALETTE \u00B7 0 COLOURS"},
            {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"T"},
            {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"avelo"},
            {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"F"},
            {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"ile"},
            {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"E"},
            {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"dit"},
            {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"V"},
            {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"iew"},
            {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"P"},
            {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"alette"},
            {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"C"},
            {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"olour"},
            {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"L"},
            {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"ibrary"},
            {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"C"},
            {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"o"},
            {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"ntrast"},
            {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"B"},
            {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"ench"},
            {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"W"},
            {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"indow"},
            {"IBM Plex Sans,9,-1,5,400,0,1,0,0,0,0,0,0,0,0,1", u"H"},
            {"IBM Plex Sans,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1", u"elp"},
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
