// Prints what the program's first window draws as text, one run of text a
// line, as the rows of text_window.cpp's table: its font (QFont::toString) and
// the text. The text yardstick draws that table, so it pays for the same
// strings in the same fonts. Run it with a fresh HOME, offscreen, after the
// first window changes, and paste its lines into the table.
#include "App/Program.h"
#include "App/TaveloApp.h"
#include "Platform/Modules.h"
#include "Settings/Preferences.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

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
        if (text.trimmed().isEmpty())
            return;
        std::string literal;
        for (const char32_t c : text.toUcs4()) {
            if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
                literal += char(c);
            } else {
                char escaped[16];
                std::snprintf(escaped, sizeof escaped, c > 0xffff ? "\\U%08X" : "\\u%04X", unsigned(c));
                literal += escaped;
            }
        }
        std::printf("            {\"%s\", u\"%s\"},\n", qPrintable(item.font().toString()), literal.c_str());
    }
    Type type() const override { return QPaintEngine::User; }
};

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
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    mutable TextRecorder m_engine;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // As the program finds them beside itself.
    Modules::setDirectory(QStringLiteral(TAVELO_MODULE_BUILD_DIR));
    QCoreApplication::setOrganizationName(QStringLiteral("Tavelo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavelo"));
    Preferences::holdSharedListing();
    const std::unique_ptr<TaveloApp> application = Program::makeApplication([] {});
    application->launch({});
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            RecordingDevice device(window->size());
            window->render(&device);
        }
        QCoreApplication::exit(0);
    });
    return app.exec();
}
