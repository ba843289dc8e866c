// Build step: takes the shapes the SVG renderer hands a painter when it draws
// the brush mark over its view box, so that drawing the mark neither parses
// its SVG nor loads the SVG module.
//
//   TraceMark MARK.svg OUTPUT.cpp
//
// The output defines the table Views/Workspace/Frame/MarkShapes.h declares:
// each shape's path (or ellipse), fill and painter state as they reached the
// paint engine. Anything the table cannot say (a pen, a gradient, a clip, an
// image, text, a transform inside the view box) stops the build.

#include <QByteArray>
#include <QFile>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr int viewBox = 256;

QByteArray exact(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// Records what reaches the engine, in the painter's own coordinates.
class Recorder final : public QPaintEngine {
public:
    Recorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        const auto dirty = state.state();
        if (dirty & DirtyPen)
            m_pen = state.pen();
        if (dirty & DirtyBrush)
            m_brush = state.brush();
        if (dirty & DirtyTransform)
            m_transform = state.transform();
        if (dirty & DirtyOpacity)
            m_opacity = state.opacity();
        if (dirty & DirtyHints)
            m_hints = state.renderHints();
        if (dirty & DirtyCompositionMode)
            m_composition = state.compositionMode();
        if (dirty & DirtyBrushOrigin)
            m_brushOrigin = state.brushOrigin();
        if ((dirty & (DirtyClipEnabled | DirtyClipPath | DirtyClipRegion)) && state.isClipEnabled() &&
            state.clipOperation() != Qt::NoClip)
            refuse("a clip");
    }

    void drawPath(const QPainterPath& path) override { add(false, path, {}); }
    void drawEllipse(const QRectF& box) override { add(true, {}, box); }
    void drawEllipse(const QRect& box) override { add(true, {}, QRectF(box)); }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { refuse("a polygon"); }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { refuse("a polygon"); }
    void drawRects(const QRectF*, int) override { refuse("a rectangle"); }
    void drawRects(const QRect*, int) override { refuse("a rectangle"); }
    void drawLines(const QLineF*, int) override { refuse("a line"); }
    void drawLines(const QLine*, int) override { refuse("a line"); }
    void drawPoints(const QPointF*, int) override { refuse("a point"); }
    void drawPoints(const QPoint*, int) override { refuse("a point"); }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { refuse("a pixmap"); }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        refuse("an image");
    }
    void drawTextItem(const QPointF&, const QTextItem&) override { refuse("text"); }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { refuse("a tiled pixmap"); }

    QByteArray shapes;
    QByteArray points;
    QByteArray types;
    int count = 0;
    QString refused;

private:
    void refuse(const char* what)
    {
        if (refused.isEmpty())
            refused = QString::fromLatin1(what);
    }

    void add(bool ellipse, const QPainterPath& path, const QRectF& box)
    {
        if (m_pen.style() != Qt::NoPen)
            refuse("a pen");
        if (m_brush.style() != Qt::SolidPattern)
            refuse("a brush other than a plain colour");
        if (!m_transform.isIdentity())
            refuse("a transform inside the view box");
        if (m_composition != QPainter::CompositionMode_SourceOver)
            refuse("a composition mode");
        if (!m_brushOrigin.isNull())
            refuse("a brush origin");
        const int first = count;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            points += "    " + exact(e.x) + ", " + exact(e.y) + ",\n";
            types += ' ' + QByteArray::number(int(e.type)) + ',';
            ++count;
        }
        shapes += "    {" + QByteArray(ellipse ? "true" : "false") + ", " +
                  QByteArray::number(quint64(m_brush.color().rgba64()), 16).prepend("0x") + "ull, " +
                  exact(m_opacity) + ", " + QByteArray::number(int(m_hints)) + ", " +
                  QByteArray::number(int(path.fillRule())) + ", " + QByteArray::number(first) + ", " +
                  QByteArray::number(count - first) + ", {" + exact(box.x()) + ", " + exact(box.y()) + ", " +
                  exact(box.width()) + ", " + exact(box.height()) + "}},\n";
    }

    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    qreal m_opacity = 1;
    QPainter::RenderHints m_hints;
    QPainter::CompositionMode m_composition = QPainter::CompositionMode_SourceOver;
    QPointF m_brushOrigin;
};

// A square of the view box's size that paints nowhere but into the recorder.
class Canvas final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &recorder; }
    mutable Recorder recorder;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return viewBox;
        case PdmWidthMM:
        case PdmHeightMM:
            return viewBox * 254 / 960;
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }
};

int fail(const QString& why)
{
    std::fprintf(stderr, "TraceMark: %s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail(QStringLiteral("usage: TraceMark MARK.svg OUTPUT.cpp"));
    QFile svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + svg.fileName());
    QSvgRenderer renderer(svg.readAll());
    if (!renderer.isValid())
        return fail(svg.fileName() + QStringLiteral(" is not a readable image"));
    if (renderer.viewBoxF() != QRectF(0, 0, viewBox, viewBox))
        return fail(svg.fileName() + QStringLiteral("'s view box is not 0 0 256 256"));

    Canvas canvas;
    QPainter painter(&canvas);
    // As the watermark renders it.
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, viewBox, viewBox));
    painter.end();
    const Recorder& r = canvas.recorder;
    if (!r.refused.isEmpty())
        return fail(svg.fileName() + QStringLiteral(" draws ") + r.refused);
    if (r.shapes.isEmpty())
        return fail(svg.fileName() + QStringLiteral(" draws nothing"));

    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write ") + out.fileName());
    const QByteArray text = "// Made by tools/TraceMark.cpp at build time; do not edit.\n"
                            "#include \"Views/Workspace/Frame/MarkShapes.h\"\n\n"
                            "namespace {\n\n"
                            "const double points[] = {\n" +
                            r.points +
                            "};\n\n"
                            "const unsigned char types[] = {" +
                            r.types +
                            "};\n\n"
                            "const MarkShapes::Shape table[] = {\n" +
                            r.shapes +
                            "};\n\n"
                            "} // namespace\n\n"
                            "std::span<const MarkShapes::Shape> MarkShapes::shapes()\n{\n"
                            "    return table;\n}\n\n"
                            "const double* MarkShapes::Shape::points() const\n{\n"
                            "    return ::points + 2 * first;\n}\n\n"
                            "const unsigned char* MarkShapes::Shape::types() const\n{\n"
                            "    return ::types + first;\n}\n";
    out.write(text);
    return out.commit() ? 0 : fail(QStringLiteral("cannot write ") + out.fileName());
}
