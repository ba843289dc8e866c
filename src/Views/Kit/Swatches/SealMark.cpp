/*
 * Paints a square seal in one of three forms, chosen afresh at each paint from the size, the
 * scheme and the pictures and faces at hand. drawing() makes the choice and paintEvent() carries
 * it out, so the two cannot disagree. The setters ignore a value equal to the present one, which
 * keeps needless repaints away.
 */
#include "Views/Kit/Swatches/SealMark.h"

#include "Services/Typeface.h"
#include "Views/Kit/Images/AppGlyph.h"

#include <QPainter>

#include <algorithm>

#include <cmath>

namespace {

const QString sealCharacter = QStringLiteral("\u5370"); // 印

bool hasMincho()
{
    // Each name is copied because remove() edits it; without its spaces, "Zen Old Mincho" matches
    // too.
    for (QString family : Typeface::available()) {
        if (family.remove(u' ') == QStringLiteral("ZenOldMincho"))
            return true;
    }
    return false;
}

const std::optional<SvgImage>& crest(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? AppGlyph::markSumi() : AppGlyph::markWashi();
}

// The largest rectangle of the image's proportions inside `box`, centred.
QRectF fitted(QSizeF image, const QRectF& box)
{
    if (image.isEmpty())
        return box;
    // A 20 × 10 image in a box of side 30 becomes 30 × 15, placed 7.5 below the top.
    image.scale(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(image.width() / 2, image.height() / 2), image);
}

} // namespace

SealMark::SealMark(double size, QWidget* parent) : QWidget(parent), m_size(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Decoration only: nothing for assistive technology to read.
    setAccessibleName(QString());
}

void SealMark::setSize(double size)
{
    if (size == m_size)
        return;
    m_size = size;
    updateGeometry();
    update();
}

void SealMark::setScheme(ColorScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    // Set while painting, before drawing: this paint shows it already.
    if (!testAttribute(Qt::WA_WState_InPaintEvent))
        update();
}

SealMark::Drawing SealMark::drawing() const
{
    if (m_size >= 24 && crest(m_scheme))
        return Drawing::crest;
    if (hasMincho())
        return Drawing::character;
    // With neither face nor typed mark the character is still chosen, so there is something to
    // draw.
    return AppGlyph::markTyped() ? Drawing::typedMark : Drawing::character;
}

QSize SealMark::sizeHint() const
{
    // Rounded up so the seal fits: 18.5 asks for 19. A size that is not finite or not positive
    // asks for no room.
    const int side = std::isfinite(m_size) && m_size > 0 ? int(std::ceil(m_size)) : 0;
    return QSize(side, side);
}

void SealMark::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void SealMark::paintEvent(QPaintEvent*)
{
    // Written as a negation so that a not-a-number opacity also draws nothing.
    if (!(m_opacity > 0))
        return;
    QPainter p(this);
    p.setOpacity(std::min(m_opacity, 1.0));
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, m_size, m_size);
    const Palette& palette = Palette::forScheme(m_scheme);
    switch (drawing()) {
    case Drawing::crest:
        crest(m_scheme)->paint(p, fitted(crest(m_scheme)->size(), box));
        break;
    case Drawing::typedMark:
        AppGlyph::markTyped()->paint(p, fitted(AppGlyph::markTyped()->size(), box), palette.seal);
        break;
    case Drawing::character:
        p.setFont(Typeface::mincho(m_size, QFont::Medium));
        p.setPen(palette.seal);
        p.drawText(rect(), Qt::AlignCenter, sealCharacter);
        break;
    }
}
