#pragma once

// Whether a view's text and controls are whole: every shown line of text
// either fits its width or is cut with "…", and every shown part lies inside
// the view. Returns one line per fault, empty when all is well.
#include "Views/Kit/Text/TextLine.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace TextFit {

inline QString where(const QWidget* w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (const auto* line = qobject_cast<const TextLine*>(w))
        name += QStringLiteral(" \"") + line->text() + u'"';
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        name += QStringLiteral(" \"") + button->text() + u'"';
    else if (const auto* label = qobject_cast<const QLabel*>(w))
        name += QStringLiteral(" \"") + label->text() + u'"';
    if (!w->objectName().isEmpty())
        name += QStringLiteral(" #") + w->objectName();
    return name;
}

// A text drawn whole in `width`, or cut and marked.
inline bool fitsOrElided(const QString& text, const QString& shown, double natural, double width)
{
    if (shown == text)
        return natural <= width + 0.5;
    return shown.contains(QChar(0x2026));
}

inline QStringList faults(const QWidget* root)
{
    QStringList out;
    const QRect inside = root->rect();
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(root) || w->width() <= 0)
            continue;
        const QRect g(w->mapTo(root, QPoint(0, 0)), w->size());
        if (!inside.contains(g))
            out << where(w) + QStringLiteral(" lies outside the view");
        if (const auto* line = qobject_cast<const TextLine*>(w)) {
            if (!fitsOrElided(line->text(), line->shownText(), line->naturalWidth(), line->width()))
                out << where(w) + QStringLiteral(" is cut with no \"…\"");
        }
        if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->wordWrap() && label->pixmap().isNull() &&
                                                       label->textFormat() == Qt::PlainText) {
            const double natural = QFontMetricsF(label->font()).horizontalAdvance(label->text());
            if (natural > label->contentsRect().width() + 0.5)
                out << where(w) + QStringLiteral(" is cut");
        }
    }
    return out;
}

// The part of `w` that its parents up to its window let show, in w's own
// coordinates: a ring or a control cut by a parent's edge shows less than
// its rect.
inline QRect seenRect(const QWidget* w)
{
    QRect seen = w->rect();
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        seen &= QRect(w->mapFrom(p, QPoint(0, 0)), p->size());
        if (p->isWindow())
            break;
    }
    return seen;
}

// What `w` draws by itself (its own ground and children left out), on a
// clear image of its size.
inline QImage drawnAlone(QWidget* w)
{
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The pixels that `after` draws over `before` (a ring that focus adds).
inline QImage addedInk(const QImage& before, const QImage& after)
{
    QImage out(after.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (qAlpha(after.pixel(x, y)) - qAlpha(before.pixel(x, y)) > 48)
                out.setPixel(x, y, after.pixel(x, y));
    return out;
}

// Whether two drawings, `a` placed at `aAt` and `b` at `bAt` in one frame,
// touch: fewer than `clear` unmarked pixels lie between a pixel of one (more
// than faintly inked) and a pixel of the other. One clear pixel between a
// ring and a letter still reads as touching.
inline bool inkTouches(const QImage& a, QPoint aAt, const QImage& b, QPoint bAt, int clear = 2)
{
    const auto inked = [](const QImage& image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qAlpha(image.pixel(x, y)) > 48;
    };
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!inked(a, x, y))
                continue;
            const QPoint inB = QPoint(x, y) + aAt - bAt;
            for (int dy = -clear; dy <= clear; ++dy)
                for (int dx = -clear; dx <= clear; ++dx)
                    if (inked(b, inB.x() + dx, inB.y() + dy))
                        return true;
        }
    return false;
}

// Whether `image` holds any more than faint ink.
inline bool hasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 48)
                return true;
    return false;
}

} // namespace TextFit
