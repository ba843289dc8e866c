// Prints bench/FirstWindowText.h: what the program's first window draws as
// text, one run of text a row with its font (QFont::toString) and whether the
// menu bar draws it, and the menu bar's titles. The text and widget yardsticks
// draw that table, so they pay for the same strings in the same fonts. Run it
// with a fresh HOME, offscreen, after the first window changes:
//   QT_QPA_PLATFORM=offscreen HOME=$(mktemp -d) build-rel/bench/first_window_text > bench/FirstWindowText.h
#include "App/Program.h"
#include "App/TaveloApp.h"
#include "Platform/Modules.h"
#include "Settings/Preferences.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

// The widget whose paint event is running.
QWidget* s_painting = nullptr;

// Installed on the application, it sees an event before the widget that receives it, so s_painting
// already names the widget when its text reaches TextRecorder. The pointer is not cleared
// afterwards and means something only during a render.
class PaintWatch final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            s_painting = static_cast<QWidget*>(watched);
        // False passes the event on; true would swallow the paint event, and no text would be
        // drawn.
        return false;
    }
};

std::string literal(const QString& text)
{
    std::string out;
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += char(c);
        } else {
            // The longest escape, \U0010FFFF, is 10 characters and a terminator.
            char escaped[16];
            std::snprintf(escaped, sizeof escaped, c > 0xffff ? "\\U%08X" : "\\u%04X", unsigned(c));
            out += escaped;
        }
    }
    return out;
}

// Paints nothing: the shape and image calls are empty, and drawTextItem prints a table row at
// once, so the rows come in drawing order. Claiming all features leaves QPainter nothing to
// emulate by other calls.
class TextRecorder final : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override
    {
        const QString text = item.text();
        // Runs of nothing but white space leave no mark, so they get no row.
        if (text.trimmed().isEmpty())
            return;
        // The cast gives null for any other widget, and for no widget at all.
        const bool inMenuBar = qobject_cast<QMenuBar*>(s_painting) != nullptr;
        // The fields follow the order of the Run struct that main prints; change both together.
        std::printf("    {\"%s\", u\"%s\", %s},\n", qPrintable(item.font().toString()), literal(text).c_str(),
                    inMenuBar ? "true" : "false");
    }
    Type type() const override { return QPaintEngine::User; }
};

// A device without pixels that sends what a widget paints to the recorder. Its fixed 96 dpi and
// ratio of 1 keep the screen's own values out of the drawing.
class RecordingDevice final : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        // Qt divides this value by the same scale to get the fractional ratio, so it stands for
        // 1.0; a bare 1 would read as almost zero.
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    // Mutable because paintEngine is const yet must hand out a pointer to a non-const engine.
    mutable TextRecorder m_engine;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // As the program finds them beside itself.
    Modules::setDirectory(QStringLiteral(TAVELO_MODULE_BUILD_DIR));
    // Set before the application is made, since Qt derives default settings and data paths from
    // these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Tavelo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavelo"));
    Preferences::holdSharedListing();
    const std::unique_ptr<TaveloApp> application = Program::makeApplication([] {});
    application->launch({});
    // Fires once exec runs the event loop, after launch has returned; the exit call below needs
    // that running loop.
    QTimer::singleShot(0, [] {
        std::printf("// What the program's first window draws as text, in the order it draws it:\n"
                    "// each run of text in its font (QFont::toString), and whether the window's\n"
                    "// menu bar draws it; then the menu bar's titles. bench/first_window_text\n"
                    "// writes this file; the text and widget yardsticks draw it.\n"
                    "#pragma once\n\nnamespace FirstWindowText {\n\n"
                    "struct Run {\n    const char* font;\n    const char16_t* text;\n    bool inMenuBar;\n};\n\n"
                    "inline constexpr Run runs[] = {\n");
        PaintWatch watch;
        qApp->installEventFilter(&watch);
        // Collected while rendering and printed later, because the titles go in a second array
        // after the runs are closed.
        QList<QMenuBar*> bars;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            RecordingDevice device(window->size());
            // Paints the window and its children before returning, so its rows are all printed by
            // then.
            window->render(&device);
            bars += window->findChildren<QMenuBar*>();
        }
        qApp->removeEventFilter(&watch);
        std::printf("};\n\ninline constexpr const char16_t* menuTitles[] = {\n");
        for (const QMenuBar* bar : bars) {
            for (const QAction* action : bar->actions()) {
                // The text keeps its & key marks, which widget_window's addMenu reads again.
                if (action->isVisible() && !action->isSeparator())
                    std::printf("    u\"%s\",\n", literal(action->text()).c_str());
            }
        }
        std::printf("};\n\n} // namespace FirstWindowText\n");
        QCoreApplication::exit(0);
    });
    return app.exec();
}
