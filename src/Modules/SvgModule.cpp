// The SVG module: everything of the program that needs QtSvg.
#include "Views/Kit/Images/SvgDrawing.h"

#include <QByteArray>
#include <QSvgRenderer>

namespace {

class QtSvgDrawing final : public SvgDrawing {
public:
    // The bytes are parsed here, so isValid has its answer as soon as the object exists.
    explicit QtSvgDrawing(const QByteArray& svg) : m_renderer(svg) {}

    bool isValid() const override { return m_renderer.isValid(); }
    QSize defaultSize() const override { return m_renderer.defaultSize(); }
    QRectF viewBox() const override { return m_renderer.viewBoxF(); }
    void render(QPainter* painter, const QRectF& bounds) override { m_renderer.render(painter, bounds); }

private:
    QSvgRenderer m_renderer;
};

} // namespace

// The caller owns the result. It is returned even for bytes that do not parse, so ask isValid
// before drawing; `svg` is dereferenced and must not be null.
extern "C" Q_DECL_EXPORT SvgDrawing* tavelo_read_svg(const QByteArray* svg)
{
    return new QtSvgDrawing(*svg);
}
